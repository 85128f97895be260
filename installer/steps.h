#pragma once

// The installation steps that adapt the installed DIR.LST and write the
// files built from it. Each shows its progress and messages and gives the
// installation's exit code.

#include <cstdint>

#include "installer/exit_codes.h"

/// Rewrites the installed targetPath + "DIR.LST" for the target and the
/// CD-ROM drive (see rewriteListRecords), showing each new listing path as a
/// progress line. kInstalled, or kListNotOpened, kListRecordNotRead,
/// kListRecordNotWritten or kTooManyListRecords; the last two with their
/// message.
ExitCode rewriteListPaths(const char* targetPath, char cdDriveLetter,
                          bool directAccess);

/// Writes targetPath + "DLPATH.LST" (see writeDownloadPaths), with a progress
/// line per record in direct access. kInstalled, or kDownloadPathsNotCreated,
/// kDownloadListNotOpened, kDownloadListNotRead, or kDownloadPathsNotWritten
/// with its message. What was written before a failure stays; both files are
/// closed.
ExitCode writeDownloadPathList(const char* targetPath, bool directAccess);

/// Creates targetPath + "DIR.", builds the guide into it with a progress
/// line per page, closes it and ends the progress line. kInstalled, or
/// kGuideNotCreated, kGuideListNotOpened or kGuideNotWritten, each with its
/// message.
ExitCode writeGuide(const char* targetPath);
