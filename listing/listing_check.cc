#include "listing/listing_check.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "index/index_check.h"
#include "index/index_file.h"
#include "index/lookup.h"
#include "listing/listing_line.h"
#include "lists/list_paths.h"
#include "lists/record_store.h"
#include "platform/file_system.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"

namespace {

// What the check has found so far; the handler has no arguments.
struct CheckState {
  ListingCheckRequest request;
  ListingCheckReport* report = nullptr;
  ListingCheckCounts counts;
  bool indexTried = false;
  bool indexOpen = false;
  bool indexRefused = false;   // named, but not one the toolkit can read
  bool listingChecked = true;  // false: the listing's files are not looked for
  unsigned long lineNumber = 0;  // of the listing walked, in full width
  // A directory or drive that cannot be reached is said once and fails the
  // run; its files are unchecked, not missing.
  std::unordered_map<std::string, bool> reachable;
  // The directories looked in for the listing walked, each looked at once
  // for all of its files.
  std::unordered_map<std::string, std::unique_ptr<DirectoryFiles>> looks;
  bool unreachable = false;
};
CheckState check;

// Opens the index for records without a download path the first time one
// is met; false when none can be had.
bool ensureIndex() {
  if (check.indexTried) {
    return check.indexOpen;
  }
  check.indexTried = true;
  ListingCheckRequest& request = check.request;
  if (request.indexPath.empty()) {
    request.indexPath = indexNamedBesideList(request.listPath);
    request.indexShown = request.indexPath;
  }
  if (request.indexPath.empty()) {
    return false;
  }
  std::string problem;
  check.indexOpen = openCheckedIndex(request.indexPath.c_str(), "rb", problem);
  if (check.indexOpen) {
    // Every entry of an indirect listing is looked up: some fourteen record
    // reads each, answered from memory. An index that cannot be read whole
    // now is read record by record, and its failures reported as they come.
    holdIndexInMemory();
  } else {
    // An index that would be misread checks nothing; the run says so and
    // fails rather than passing its listings as checked.
    check.report->problem(printableText(request.indexShown) + ": " + problem);
    check.indexRefused = true;
  }
  return check.indexOpen;
}

// True when a download directory can be looked in. A drive that cannot be
// reached is one error for the drive, a directory that does not exist one
// for the directory, each said once.
bool isReachable(const std::string& directory) {
  const auto known = check.reachable.find(directory);
  if (known != check.reachable.end()) {
    return known->second;
  }
  bool reached = fileSystem().isDirectory(directory.c_str());
  if (!reached) {
    const char drive = dosPathParts(directory).drive;
    const bool hasDrive = drive != 0;
    const std::string root = hasDrive ? std::string(1, drive) + ":\\" : "";
    const auto rootKnown = check.reachable.find(root);
    const bool rootReached =
        !hasDrive || (rootKnown != check.reachable.end()
                          ? rootKnown->second
                          : fileSystem().isDirectory(root.c_str()));
    if (hasDrive && rootKnown == check.reachable.end()) {
      check.reachable[root] = rootReached;
      if (!rootReached) {
        check.report->problem(
            "download drive " + printableText(directory.substr(0, 2)) +
            " cannot be reached (not mapped, or its directory is missing); "
            "its files are not checked");
      }
    }
    if (rootReached) {
      check.report->problem("download directory " + printableText(directory) +
                            " cannot be found (it does not exist or cannot "
                            "be reached); its files are not checked");
    }
    check.unreachable = true;
  }
  check.reachable[directory] = reached;
  return reached;
}

// The size of a file, or -1 when it cannot be opened.
int64_t sizeOf(const std::string& path) {
  const int handle = fileSystem().open(path.c_str(), kOpenRead);
  if (handle < 0) {
    return -1;
  }
  const int64_t size = fileSystem().seek(handle, 0, SeekFrom::end);
  fileSystem().close(handle);
  return size;
}

// The files of a directory as the listing walked finds them.
DirectoryFiles& filesIn(const std::string& directory) {
  std::unique_ptr<DirectoryFiles>& files = check.looks[directory];
  if (!files) {
    files = fileSystem().filesIn(directory.c_str());
  }
  return *files;
}

// Looks for the entry's file in a directory under its name, else as .ZIP.
// With --sizes a file found under its own name has its size compared with the
// listed one. 0 found, 1 missing, 2 found with another size, 3 found empty.
int lookFor(const std::string& directory, const char* name) {
  if (!check.request.sizes) {
    return isListedFilePresent(filesIn(directory), name) ? 0 : 1;
  }
  const int64_t size = sizeOf(directory + name);
  if (size >= 0) {
    return size == static_cast<uint32_t>(entrySize) ? 0 : (size == 0 ? 3 : 2);
  }
  // The listed size is of the file as listed, not of its .ZIP.
  const std::string zip = zipFormOf(name);
  return !zip.empty() && filesIn(directory).isReadable(zip.c_str()) ? 0 : 1;
}

// The directory that the index gives for the last entry, or why not.
bool indexedDirectory(std::string& directory, std::string& problem) {
  // Index keys are upper case; a listing may show a name in lower case.
  const std::string name = upperAsciiText(entryName);
  // The wildcards of a lookup are no part of a listed name.
  if (name.find_first_of("?*") != std::string::npos) {
    problem = "cannot be looked up in the index";
    return false;
  }
  indexError = 0;
  char text[kPathRecordSize + 1];
  if (lookupName(name.c_str()) && readPathRecord(text)) {
    directory = text;
    return true;
  }
  problem =
      indexError != 0 ? "cannot be looked up in the index" : "not in the index";
  return false;
}

void reportLine(const std::string& what) {
  check.report->line(printableText(listingFilePath) + ":" +
                     std::to_string(check.lineNumber) + ": " +
                     printableText(entryName) + " " + what);
}

// The file of the last entry was not found: `missing from DIR`, or why the
// index could not say where to look.
void reportMissing(const char* how, const std::string& where) {
  ++check.counts.missing;
  reportLine(std::string(how) + " " + printableText(where));
}

// Counts and reports what lookFor found in a directory.
void reportFound(int found, const std::string& directory) {
  if (found == 1) {
    reportMissing("missing from", directory);
    return;
  }
  ++check.counts.present;
  if (found == 0) {
    return;
  }
  ++check.counts.otherSize;
  char text[96];
  if (found == 3) {
    std::snprintf(text, sizeof text, "is empty, listed as %lu bytes",
                  static_cast<unsigned long>(static_cast<uint32_t>(entrySize)));
  } else {
    std::snprintf(text, sizeof text, "is %lld bytes, listed as %lu",
                  static_cast<long long>(sizeOf(directory + entryName)),
                  static_cast<unsigned long>(static_cast<uint32_t>(entrySize)));
  }
  reportLine(text);
}

int16_t checkHandler() {
  if (lineKind != LineKind::ListingStart && lineKind != LineKind::ListingEnd) {
    ++check.lineNumber;
  }
  switch (lineKind) {
    case LineKind::ListingStart:
      ++check.counts.listings;
      check.lineNumber = 0;
      // A directory is looked at again for each listing, so that one
      // that changed during a long check is seen as it now is.
      check.looks.clear();
      if (downloadDir[0] != '\0') {
        check.listingChecked = isReachable(downloadDir);
      } else {
        check.listingChecked = ensureIndex();
        if (!check.listingChecked) {
          check.report->line(printableText(listingFilePath) +
                             ": no download path and no index; not checked");
        }
      }
      return 0;
    case LineKind::FileEntryLine:
      break;
    default:
      return 0;
  }
  ++check.counts.entries;
  check.counts.bytesListed += static_cast<uint32_t>(entrySize);
  if (!check.listingChecked) {
    ++check.counts.unchecked;
    return 0;
  }
  if (downloadDir[0] != '\0') {
    if (!check.request.sizes) {
      if (entryName[0] != '\0' && lookFor(downloadDir, entryName) == 0) {
        ++check.counts.present;
      } else {
        reportMissing("missing from", downloadDir);
      }
      return 0;
    }
    reportFound(lookFor(downloadDir, entryName), downloadDir);
    return 0;
  }
  std::string directory;
  std::string problem;
  if (!indexedDirectory(directory, problem)) {
    reportMissing(problem.c_str(), check.request.indexShown);
    return 0;
  }
  const int found = lookFor(directory, entryName);
  if (found == 1 && !isReachable(directory)) {
    ++check.counts.unchecked;
    return 0;
  }
  reportFound(found, directory);
  return 0;
}

}  // namespace

bool beginListingCheck(const ListingCheckRequest& request,
                       ListingCheckReport& report) {
  check = CheckState();
  check.request = request;
  check.report = &report;
  return request.indexPath.empty() || ensureIndex();
}

ListingCheckEnd walkListingCheck(WalkWatcher& watcher,
                                 ListingCheckCounts& counts) {
  const ListingCheckRequest& request = check.request;
  const std::string listShown = printableText(request.listShown);
  const unsigned long first = request.first;
  check.counts.walked = true;
  const WalksEnd walked =
      walkListings(checkHandler, "rt", first,
                   request.oneRecord ? first : recordCount, watcher);
  if (request.verbose) {
    // The record store's own total is 32 bits wide and wraps at 4 GiB; a
    // CD collection can list more.
    check.report->line("Total size of files listed = " +
                       std::to_string(check.counts.bytesListed));
    if (request.oneRecord && walked.result != 0) {
      check.report->line("Returning ERROR Code " +
                         std::to_string(walked.result));
    }
  }
  closeIndex();

  ListingCheckEnd end =
      check.indexRefused || check.unreachable ? ListingCheckEnd::failed
      : check.counts.missing != 0 || check.counts.otherSize != 0
          ? ListingCheckEnd::notAll
          : ListingCheckEnd::allFound;
  switch (walked.result) {
    case 0:
      break;
    case kWalkStopped:
      end = ListingCheckEnd::stopped;
      break;
    case 1:
      check.report->problem(listShown + ": record " +
                            std::to_string(walked.record) + " cannot be read");
      end = ListingCheckEnd::failed;
      break;
    case 2:
      check.report->problem(printableText(listingFilePath) +
                            ": the listing file of record " +
                            std::to_string(walked.record) + " cannot be read");
      end = ListingCheckEnd::failed;
      break;
  }
  counts = check.counts;
  return end;
}
