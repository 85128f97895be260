#pragma once

// Installation steps that adapt the installed DIR.LST to the system it now
// lives on, and write the download path list beside it.

#include <cstdint>

/// Rewrites every record of targetPath + "DIR.LST" (targetPath ends with a
/// backslash, at most 24 characters): the listing path becomes targetPath,
/// "DIR" and the three-digit record number; the download path is blanked,
/// or with directAccess becomes cdDriveLetter, a colon and the first 28 bytes
/// of the old one. Shows each new listing path as a progress line. The
/// installation's exit code: 0; 12 a record not read; 13 the list not
/// opened; 14 a record (or the list's close) not written, with its message;
/// 15 more than 999 records, refused before any is rewritten, with its
/// message. Records rewritten before a failure stay rewritten.
uint16_t rewriteListPaths(const char* targetPath, char cdDriveLetter,
                          bool directAccess);

/// Writes targetPath + "DLPATH.LST": with directAccess the download path of
/// every record of the installed DIR.LST up to its first space, one a line,
/// with a progress line each; otherwise the one line "%" targetPath
/// "QUORIN02.IDX". The installation's exit code: 0; 41 DLPATH.LST not
/// created; 43 the list not opened; 42 a record not read; 44 a line or the
/// close not written, with its message. What was written before a failure
/// stays; both files are closed.
uint16_t writeDownloadPathList(const char* targetPath, bool directAccess);
