#pragma once

// Adapting the installed DIR.LST to the system it now lives on, and the
// contents of the download path list beside it.

#include <cstdint>
#include <string>

#include "lists/progress.h"
#include "lists/record_store.h"
#include "platform/stream.h"

/// The most records an installed list may hold: its listing files are named
/// DIR001 to DIR999.
constexpr uint32_t kMaxListRecords = 999;

/// The line of DLPATH.LST for a record in direct access, without its line
/// feed: the download path up to its first space.
std::string downloadPathLine(const ListRecord& record);

/// The one line of DLPATH.LST of an installation without direct access,
/// without its line feed: "%", targetPath and "QUORIN02.IDX".
std::string indexPathLine(const char* targetPath);

/// How a rewrite of the installed list ended.
enum class ListRewriteEnd {
  done,              ///< every record rewritten and the list closed
  listNotOpened,     ///< the list could not be opened for reading and writing
  tooManyRecords,    ///< more than 999 records; none was rewritten
  recordNotRead,     ///< a record could not be read
  recordNotWritten,  ///< a record, or the list's close, was not written
};

/// What a rewrite of the installed list did.
struct ListRewriteResult {
  ListRewriteEnd end;
  /// With recordNotWritten the record that was not written (the last one
  /// written when the close failed); with tooManyRecords the number of
  /// records the list holds; otherwise 0.
  uint32_t record;
};

/// Rewrites every record of targetPath + "DIR.LST" (targetPath ends with a
/// backslash, at most 24 characters): the listing path becomes targetPath,
/// "DIR" and the three-digit record number; the download path is blanked,
/// or with directAccess becomes cdDriveLetter, a colon and the first 28 bytes
/// of the old one. Tells `progress` of each record with its new listing path,
/// and ends it once the list was opened and not refused. Records rewritten
/// before a failure stay rewritten; the list is closed in every case in which
/// it was opened.
ListRewriteResult rewriteListRecords(const char* targetPath, char cdDriveLetter,
                                     bool directAccess, Progress& progress);

/// How writing the download path list ended.
enum class DownloadPathsEnd {
  done,            ///< every line handed to the stream
  listNotOpened,   ///< direct access: DIR.LST could not be opened
  recordNotRead,   ///< direct access: a record of DIR.LST could not be read
  lineNotWritten,  ///< a line could not be written
};

/// Writes the lines of DLPATH.LST to an open text stream: with directAccess
/// the download path of every record of targetPath + "DIR.LST" up to its
/// first space, one a line, telling `progress` of each record with that path
/// and ending it once the list was opened; otherwise the one line "%"
/// targetPath "QUORIN02.IDX". Stops at the first failure, leaving the lines
/// written so far; the list is closed in every case in which it was opened.
/// The stream is left open.
DownloadPathsEnd writeDownloadPaths(Stream& downloadPaths,
                                    const char* targetPath, bool directAccess,
                                    Progress& progress);

/// The index that the first `%` line of DLPATH.LST beside a directory list
/// names, as an installation writes it for indirect access; empty when
/// there is none or DLPATH.LST cannot be read.
std::string indexNamedBesideList(const std::string& listPath);
