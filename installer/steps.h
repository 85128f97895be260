#pragma once

// The installation's steps, in the order they run, and the passes that
// adapt the installed DIR.LST and write the files built from it. Each shows
// its progress, shows its failure's message (see showFailure) and gives the
// installation's exit code.

#include <cstdint>
#include <string>

#include "installer/exit_codes.h"

/// What the steps of one installation work from.
struct Installation {
  /// The target directory with a trailing backslash, as the steps name
  /// files.
  std::string targetPath;
  /// The target directory without its trailing backslash: the COPY
  /// destination.
  std::string targetDir;
  /// The CD-ROM drive letter, the first character of argument 2 as typed.
  char cdDriveLetter = 0;
  /// True when option /D asked for direct access to the CD.
  bool directAccess = false;
  /// The pages of the guide, once the guide step has written it.
  unsigned guidePages = 0;
};

/// The listings the listings step copies from the CD, as COPY takes them.
constexpr char kListingSources[] = "DIR???.";

/// One step of the installation.
struct Step {
  /// What the step does, in a word or two.
  const char* name;
  /// The code of the step's first failure; its tens digit names the step,
  /// and the step's later failures give codes after it.
  ExitCode exitCode;
  /// The files the step copies from the CD into the target, as COPY takes
  /// them (DIR.LST, DIR???.), or null for a step that copies none.
  const char* copies;
  /// The file the step writes into the target itself (DLPATH.LST, DIR.), or
  /// null.
  const char* writes;
  /// Runs the step: kInstalled, or the code of the failure that ended it.
  ExitCode (*run)(Installation& installation, const Step& step);
};

/// The steps in the order an installation runs them, and their number.
extern const Step kInstallationSteps[];
extern const size_t kInstallationStepCount;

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
/// message. With pages, the pages begun are counted there.
ExitCode writeGuide(const char* targetPath, unsigned* pages = nullptr);
