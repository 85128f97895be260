#include "lists/list_paths.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "lists/conference_files.h"
#include "lists/record_store.h"
#include "platform/file_system.h"
#include "platform/names/dos_path_parts.h"
#include "platform/stream.h"

namespace {

// Room for the longest text built here: the drive letter, a colon and a whole
// download path, or targetPath and a file name.
constexpr size_t kWorkPathSize = 64;

// One record as an installation leaves it; its new listing path also as
// text in listingPath (kWorkPathSize bytes).
void rewriteListRecord(ListRecord& record, uint16_t number,
                       const char* targetPath, char cdDriveLetter,
                       bool directAccess, char* listingPath) {
  std::snprintf(listingPath, kWorkPathSize, "%sDIR%03u", targetPath,
                static_cast<unsigned>(number));
  char field[kWorkPathSize];
  std::snprintf(field, sizeof field, "%s", listingPath);
  padWithSpaces(field, sizeof record.listingPath);
  std::memcpy(record.listingPath, field, sizeof record.listingPath);
  if (directAccess) {
    // The drive letter and colon push the last two bytes of the old
    // download path out of the field.
    field[0] = cdDriveLetter;
    field[1] = ':';
    std::memcpy(field + 2, record.downloadPath, sizeof record.downloadPath);
    std::memcpy(record.downloadPath, field, sizeof record.downloadPath);
  } else {
    std::memset(record.downloadPath, ' ', sizeof record.downloadPath);
  }
}

}  // namespace

std::string downloadPathLine(const ListRecord& record) {
  char line[kWorkPathSize];
  std::memcpy(line, record.downloadPath, sizeof record.downloadPath);
  line[sizeof record.downloadPath] = '\0';
  cutAtFirstSpace(line);
  return line;
}

std::string indexPathLine(const char* targetPath) {
  return std::string("%") + targetPath + kIndexName;
}

ListRewriteResult rewriteListRecords(const char* targetPath, char cdDriveLetter,
                                     bool directAccess, Progress& progress) {
  char workPath[kWorkPathSize];
  std::snprintf(workPath, sizeof workPath, "%s%s", targetPath, kListName);
  if (!openList(workPath, "r+b")) {
    return {ListRewriteEnd::listNotOpened, 0};
  }
  // Taken from the full count, so that a list of 65,536 records or more
  // cannot wrap below the limit.
  if (wholeRecordCount > kMaxListRecords) {
    const uint32_t count = wholeRecordCount;
    closeList();
    return {ListRewriteEnd::tooManyRecords, count};
  }
  bool read = true;
  uint16_t unwritten = 0;
  uint16_t lastWritten = 0;
  for (uint16_t n = 1; n <= recordCount; ++n) {
    if (!readRecord(n)) {
      read = false;
      break;
    }
    rewriteListRecord(currentRecord, n, targetPath, cdDriveLetter, directAccess,
                      workPath);
    progress.reached(n, workPath);
    if (!writeRecord(n)) {
      unwritten = n;
      break;
    }
    lastWritten = n;
  }
  progress.ended();
  const bool closed = closeList();
  if (!read) {
    return {ListRewriteEnd::recordNotRead, 0};
  }
  // Records are flushed as they are written, so a failed close can only have
  // lost the last one.
  if (unwritten == 0 && !closed && lastWritten > 0) {
    unwritten = lastWritten;
  }
  if (unwritten != 0) {
    return {ListRewriteEnd::recordNotWritten, unwritten};
  }
  return {ListRewriteEnd::done, 0};
}

DownloadPathsEnd writeDownloadPaths(Stream& downloadPaths,
                                    const char* targetPath, bool directAccess,
                                    Progress& progress) {
  if (!directAccess) {
    return downloadPaths.print("%s\n", indexPathLine(targetPath).c_str()) >= 0
               ? DownloadPathsEnd::done
               : DownloadPathsEnd::lineNotWritten;
  }
  char workPath[kWorkPathSize];
  std::snprintf(workPath, sizeof workPath, "%s%s", targetPath, kListName);
  if (!openList(workPath, "rb")) {
    return DownloadPathsEnd::listNotOpened;
  }
  DownloadPathsEnd end = DownloadPathsEnd::done;
  // Counted in full width, so that a list of 65535 records ends.
  for (unsigned n = 1; n <= recordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      end = DownloadPathsEnd::recordNotRead;
      break;
    }
    const std::string line = downloadPathLine(currentRecord);
    progress.reached(n, line.c_str());
    if (downloadPaths.print("%s\n", line.c_str()) < 0) {
      end = DownloadPathsEnd::lineNotWritten;
      break;
    }
  }
  progress.ended();
  closeList();
  return end;
}

std::string indexNamedBesideList(const std::string& listPath) {
  const std::string path =
      std::string(dosPathParts(listPath).folder) + kDownloadPathList;
  if (!fileSystem().isReadable(path.c_str())) {
    return "";
  }
  std::unique_ptr<Stream> stream = openStream(path.c_str(), "rt");
  if (!stream) {
    return "";
  }
  std::string found;
  std::string line;
  int c;
  bool more = true;
  while (more && found.empty()) {
    line.clear();
    while ((c = stream->getc()) >= 0 && c != '\n') {
      line += static_cast<char>(c);
    }
    more = c >= 0;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (line.size() > 1 && line[0] == '%') {
      found = line.substr(1);
    }
  }
  stream->close();
  return found;
}
