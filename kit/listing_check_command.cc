// listing check: the files that a conference's listings name, looked for in
// their download directories or through the index.

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/listing_check.h"
#include "listing/listing_check.h"
#include "listing/walker.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"

namespace {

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

// The check's report: its lines on standard output, its problems on
// standard error.
struct ConsoleCheckReport : ListingCheckReport {
  void line(const std::string& text) override {
    consolePrint("%s\n", text.c_str());
  }
  void problem(const std::string& text) override {
    consoleError("%s", text.c_str());
  }
};

}  // namespace

int checkListings(const ListingCheckRun& run, ListingCheckCounts& counts) {
  counts = ListingCheckCounts();
  ListingCheckRequest request;
  request.listPath = run.list.path;
  request.listShown = run.list.shown;
  request.first = run.first;
  request.oneRecord = run.oneRecord;
  request.sizes = run.sizes;
  request.verbose = run.verbose;
  if (run.indexOption != nullptr) {
    FileArgument index;
    if (!takeFileArgument(run.indexOption, index)) {
      return kKitFailure;
    }
    if (!index.exists) {
      consoleError("%s: no such index%s",
                   printableText(run.indexOption).c_str(), takenAs(index));
      return kKitFailure;
    }
    request.indexPath = index.path;
    request.indexShown = run.indexOption;
  }
  ConsoleCheckReport report;
  if (!beginListingCheck(request, report)) {
    return kKitFailure;  // the check has said why
  }
  if (!openListForReading(run.list)) {
    closeIndex();
    return kKitFailure;
  }
  if (run.oneRecord && run.first > recordCount) {
    consoleError("%s: no record %lu; the list holds %u records",
                 printableText(run.list.shown).c_str(), run.first, recordCount);
    closeList();
    closeIndex();
    return kKitFailure;
  }
  CheckWatcher watcher;
  watcher.verbose = run.verbose;
  const ListingCheckEnd end = walkListingCheck(watcher, counts);
  closeList();
  switch (end) {
    case ListingCheckEnd::allFound:
      return kKitSuccess;
    case ListingCheckEnd::notAll:
      return kKitNotAll;
    case ListingCheckEnd::stopped:
      return kKitAborted;
    case ListingCheckEnd::failed:
      break;
  }
  return kKitFailure;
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
  ListingCheckRun request;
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
