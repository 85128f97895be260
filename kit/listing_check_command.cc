// listing check: the files that a conference's listings name, looked for in
// their download directories or through the index.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "index/index_check.h"
#include "index/index_file.h"
#include "index/lookup.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/listing_check.h"
#include "listing/listing_line.h"
#include "listing/walker.h"
#include "lists/conference_files.h"
#include "lists/list_paths.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

// What the check has found so far; the handler has no arguments.
struct CheckState {
  const char* indexOption = nullptr;  // --index as given
  FileArgument list;
  bool sizes = false;
  ListingCheckCounts counts;
  bool indexTried = false;
  bool indexOpen = false;
  bool indexRefused = false;  // named, but not one the toolkit can read
  std::string indexPath;
  std::string indexShown;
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
  std::string problem;
  if (check.indexOption != nullptr) {
    FileArgument file;
    if (!takeFileArgument(check.indexOption, file)) {
      check.indexRefused = true;
      return false;
    }
    check.indexPath = file.path;
    check.indexShown = check.indexOption;
    if (!file.exists) {
      problem = std::string("no such index") + takenAs(file);
    }
  } else {
    check.indexPath = indexNamedBesideList(check.list.path);
    check.indexShown = check.indexPath;
  }
  if (check.indexPath.empty()) {
    return false;
  }
  check.indexOpen = problem.empty() &&
                    openCheckedIndex(check.indexPath.c_str(), "rb", problem);
  if (check.indexOpen) {
    // Every entry of an indirect listing is looked up: some fourteen record
    // reads each, answered from memory. An index that cannot be read whole
    // now is read record by record, and its failures reported as they come.
    holdIndexInMemory();
  } else {
    // An index that would be misread checks nothing; the run says so and
    // fails rather than passing its listings as checked.
    consoleError("%s: %s", printableText(check.indexShown).c_str(),
                 problem.c_str());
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
        consoleError(
            "download drive %s cannot be reached (not mapped, or its "
            "directory is missing); its files are not checked",
            printableText(directory.substr(0, 2)).c_str());
      }
    }
    if (rootReached) {
      consoleError(
          "download directory %s cannot be found (it does not exist or cannot "
          "be "
          "reached); its files are not checked",
          printableText(directory).c_str());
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
  if (!check.sizes) {
    return isListedFilePresent(filesIn(directory), name) ? 0 : 1;
  }
  const int64_t size = sizeOf(directory + name);
  if (size >= 0) {
    return size == entrySize ? 0 : (size == 0 ? 3 : 2);
  }
  // The listed size is of the file as listed, not of its .ZIP.
  const std::string zip = zipFormOf(name);
  return !zip.empty() && filesIn(directory).isReadable(zip.c_str()) ? 0 : 1;
}

// The directory that the index gives for the last entry, or why not.
bool indexedDirectory(std::string& directory, std::string& problem) {
  // Index keys are upper case; a listing may show a name in lower case.
  char name[kEntryNameSize];
  std::memcpy(name, entryName, sizeof name);
  for (char& c : name) {
    c = upperAscii(c);
  }
  // The wildcards of a lookup are no part of a listed name.
  if (std::strpbrk(name, "?*") != nullptr) {
    problem = "cannot be looked up in the index";
    return false;
  }
  indexError = 0;
  char text[kPathRecordSize + 1];
  if (lookupName(name) && readPathRecord(text)) {
    directory = text;
    return true;
  }
  problem =
      indexError != 0 ? "cannot be looked up in the index" : "not in the index";
  return false;
}

void reportLine(const char* what) {
  consolePrint("%s:%lu: %s %s\n", printableText(listingFilePath).c_str(),
               check.lineNumber, printableText(entryName).c_str(), what);
}

// The file of the last entry was not found: `missing from DIR`, or why the
// index could not say where to look.
void reportMissing(const char* how, const std::string& where) {
  ++check.counts.missing;
  reportLine((std::string(how) + " " + printableText(where)).c_str());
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
    std::snprintf(text, sizeof text, "is empty, listed as %ld bytes",
                  static_cast<long>(entrySize));
  } else {
    std::snprintf(text, sizeof text, "is %lld bytes, listed as %ld",
                  static_cast<long long>(sizeOf(directory + entryName)),
                  static_cast<long>(entrySize));
  }
  reportLine(text);
}

// The walk as the operator sees it: its progress with --verbose, and when a
// key was pressed the question whether to stop. The key that interrupted is
// swallowed unseen; only the answer is echoed, so the second half of an
// extended key becomes the answer.
struct CheckWatcher : WalkWatcher {
  bool verbose = false;

  void listingOpened(const char* path) override {
    if (verbose) {
      consolePrint("Processing Dir Text File > %-30s\n",
                   printableText(path).c_str());
    }
  }
  void lineRead(uint16_t number) override {
    if (verbose) {
      consolePrint("  Parsing Line #%05u\r", number);
    }
  }
  void handlerStopped(int16_t code) override {
    if (verbose) {
      consolePrint("\nERROR - %d  Program Terminating\n", code);
    }
  }
  void listingDone(uint32_t total) override {
    if (verbose) {
      consolePrint("\n  Size of files listed = %lu\n",
                   static_cast<unsigned long>(total));
    }
  }
  bool stopWanted() override {
    if (!console().keyWaiting()) {
      return false;
    }
    consoleWrite("\nAbort Processing (Y or N) ? ");
    console().readKey(false);
    const int answer = waitForKey(true);
    if (answer < 0 || answer > 0x7F ||
        upperAscii(static_cast<char>(answer)) != 'Y') {
      return false;
    }
    consoleWrite("\nUser Aborted!\n");
    return true;
  }
};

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
          consolePrint("%s: no download path and no index; not checked\n",
                       printableText(listingFilePath).c_str());
        }
      }
      return 0;
    case LineKind::FileEntryLine:
      break;
    default:
      return 0;
  }
  ++check.counts.entries;
  check.counts.bytesListed += entrySize;
  if (!check.listingChecked) {
    ++check.counts.unchecked;
    return 0;
  }
  if (downloadDir[0] != '\0') {
    if (!check.sizes) {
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
    reportMissing(problem.c_str(), check.indexShown);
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

int checkListings(const ListingCheckRequest& request,
                  ListingCheckCounts& counts) {
  check = CheckState();
  check.list = request.list;
  check.indexOption = request.indexOption;
  check.sizes = request.sizes;
  counts = ListingCheckCounts();
  if (check.indexOption != nullptr && !ensureIndex()) {
    return kKitFailure;  // ensureIndex has said why
  }
  if (!openListForReading(check.list)) {
    closeIndex();
    return kKitFailure;
  }
  const char* listShown = check.list.shown.c_str();
  const unsigned long first = request.first;
  if (request.oneRecord && first > recordCount) {
    consoleError("%s: no record %lu; the list holds %u records",
                 printableText(listShown).c_str(), first, recordCount);
    closeList();
    closeIndex();
    return kKitFailure;
  }

  check.counts.walked = true;
  CheckWatcher watcher;
  watcher.verbose = request.verbose;
  const WalksEnd walked =
      walkListings(checkHandler, "rt", first,
                   request.oneRecord ? first : recordCount, watcher);
  if (request.verbose) {
    // The record store's own total is 32 bits wide and wraps at 4 GiB; a
    // CD collection can list more.
    consolePrint("Total size of files listed = %lld\n",
                 static_cast<long long>(check.counts.bytesListed));
    if (request.oneRecord && walked.result != 0) {
      consolePrint("Returning ERROR Code %d\n", walked.result);
    }
  }
  closeList();
  closeIndex();

  int exitCode = check.indexRefused || check.unreachable ? kKitFailure
                 : check.counts.missing != 0 || check.counts.otherSize != 0
                     ? kKitNotAll
                     : kKitSuccess;
  switch (walked.result) {
    case 0:
      break;
    case kWalkStopped:
      exitCode = kKitAborted;
      break;
    case 1:
      consoleError("%s: record %u cannot be read",
                   printableText(listShown).c_str(), walked.record);
      exitCode = kKitFailure;
      break;
    case 2:
      consoleError("%s: the listing file of record %u cannot be read",
                   printableText(listingFilePath).c_str(), walked.record);
      exitCode = kKitFailure;
      break;
  }
  counts = check.counts;
  return exitCode;
}

void reportListingCheck(const ListingCheckCounts& counts, bool sizes) {
  consolePrint(
      "%lu listings walked, %lu file entries, %lu present, %lu missing, %lu "
      "unchecked, %lld bytes listed",
      counts.listings, counts.entries, counts.present, counts.missing,
      counts.unchecked, static_cast<long long>(counts.bytesListed));
  if (sizes) {
    consolePrint(", %lu of another size", counts.otherSize);
  }
  consoleWrite("\n");
}

int listingCheck(const KitArguments& arguments) {
  ListingCheckRequest request;
  if (arguments.has(KitOptionId::from) && arguments.has(KitOptionId::record)) {
    return usageError("--from and --record cannot both be given");
  }
  for (const GivenOption& option : arguments.options) {
    if (option.id == KitOptionId::from || option.id == KitOptionId::record) {
      if (!parseNumber(option.value, 1, 65535, request.first)) {
        return usageError("%s takes a record number 1 to 65535, not %s",
                          option.name, printableText(option.value).c_str());
      }
      request.oneRecord = option.id == KitOptionId::record;
    }
  }
  if (const char* index = arguments.value(KitOptionId::index)) {
    if (index[0] == '\0') {
      return usageError("--index takes an index file");
    }
    request.indexOption = index;
  }
  request.sizes = arguments.has(KitOptionId::sizes);
  request.verbose = arguments.has(KitOptionId::verbose);
  const std::vector<const char*>& operands = arguments.operands;
  if (!takeListArgument(operands.empty() ? nullptr : operands[0],
                        request.list)) {
    return kKitFailure;
  }
  ListingCheckCounts counts;
  const int exitCode = checkListings(request, counts);
  if (counts.walked) {
    reportListingCheck(counts, request.sizes);
  }
  return exitCode;
}
