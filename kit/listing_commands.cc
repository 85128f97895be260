#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/index_file.h"
#include "index/lookup.h"
#include "kit/kit_commands.h"
#include "listing/listing_line.h"
#include "listing/walker.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/printable_text.h"
#include "platform/stream.h"

namespace {

const char kListUsage[] =
    "usage: tarvelo-kit list <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  dump [DIR.LST]   every record of a directory list\n"
    "\n"
    "Run `tarvelo-kit list <command> --help` for one command.\n";

const char kDumpUsage[] =
    "usage: tarvelo-kit list dump [DIR.LST]\n"
    "\n"
    "Shows every record of a directory list (DIR.LST in the working directory\n"
    "when none is named), one a line: the record number, the listing path and\n"
    "the download path, each cut at its first space, and the description\n"
    "without its trailing spaces, separated by tabs. A blank download path\n"
    "shows as an empty field. The list must be writable, as the record store\n"
    "opens it for reading and writing.\n";

const char kListingUsage[] =
    "usage: tarvelo-kit listing <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  lines FILE         what each line of a listing file is\n"
    "  check [options]    look for the listed files of DIR.LST's listings\n"
    "  empty [--yes]      make every listing file of DIR.LST empty\n"
    "\n"
    "Run `tarvelo-kit listing <command> --help` for one command.\n";

const char kLinesUsage[] =
    "usage: tarvelo-kit listing lines FILE\n"
    "\n"
    "Reads a listing file in DOS text mode and prints one line per listing\n"
    "line: its number and kind (ShortLine, TextLine, FileEntryLine,\n"
    "ContinuationLine or PercentLine), for a file entry followed by its name,\n"
    "size and date, all separated by tabs. The last line is `total` and the\n"
    "sum of the sizes of the file entries. A line longer than 255 characters\n"
    "is taken by its first 255.\n";

const char kCheckUsage[] =
    "usage: tarvelo-kit listing check [--from N | --record N] [--index "
    "FILE.IDX]\n"
    "                                 [--verbose]\n"
    "\n"
    "Walks the listing files that DIR.LST in the working directory names, "
    "from\n"
    "record N (1 unless --from says) to the last, or only record N with\n"
    "--record, and reports each file entry whose file cannot be read in the\n"
    "record's download directory, under its name or as .ZIP:\n"
    "  LISTING:LINE: NAME missing from DIR\n"
    "A record without a download path has its files looked up in an index:\n"
    "FILE.IDX, or else the one that a `%` line of DLPATH.LST beside DIR.LST\n"
    "names; a name it lacks counts as missing:\n"
    "  LISTING:LINE: NAME not in the index FILE.IDX\n"
    "A summary line ends the report. --verbose shows the walker's progress;\n"
    "a key pressed during the walk asks whether to stop.\n"
    "Exit 0 when nothing is missing, 1 when something is, 2 when DIR.LST, a\n"
    "listing or the record cannot be read or an option is wrong, 3 when the\n"
    "walk was stopped from the keyboard.\n";

const char kEmptyUsage[] =
    "usage: tarvelo-kit listing empty [--yes]\n"
    "\n"
    "Names, one a line, the listing file of every record of DIR.LST in the\n"
    "working directory: each would be emptied, or created when missing.\n"
    "Nothing is changed unless --yes is given; then every one is made an\n"
    "empty file, in record order, stopping at the first that cannot be.\n"
    "Only listing files of the conference are emptied: DIR and 1 to 3\n"
    "characters, no extension, beside DIR.LST. A record that names anything\n"
    "else (the list itself, DLPATH.LST, an index, the guide DIR.) is refused\n"
    "and nothing at all is changed.\n";

const char kListName[] = "DIR.LST";
const char kDownloadPathList[] = "DLPATH.LST";

// A record number as typed: 1 to 65,535, digits only.
bool parseRecordNumber(const char* text, uint16_t& number) {
  if (text == nullptr || text[0] == '\0' || std::strlen(text) > 5) {
    return false;
  }
  unsigned long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') {
      return false;
    }
    value = value * 10 + static_cast<unsigned long>(*c - '0');
  }
  if (value < 1 || value > 65535) {
    return false;
  }
  number = static_cast<uint16_t>(value);
  return true;
}

// The record store opens a list for reading and writing only, so a list on
// a CD, or one marked read-only, needs its own word.
bool openListForKit(const char* path) {
  if (openList(path, "rb")) {
    // Records are numbered in 16 bits; a longer list would be walked only
    // up to where its count wraps.
    if (wholeRecordCount > 65535) {
      consoleError("%s: holds %lu records; at most 65535 can be read",
                   printableText(path).c_str(),
                   static_cast<unsigned long>(wholeRecordCount));
      closeList();
      return false;
    }
    return true;
  }
  if (!fileSystem().exists(path)) {
    consoleError("%s: no such directory list", printableText(path).c_str());
  } else if (fileSystem().isReadable(path) && !fileSystem().isReadWrite(path)) {
    consoleError(
        "%s: read-only (a CD image, say); the directory list is only opened "
        "with write access, so copy it somewhere writable first",
        printableText(path).c_str());
  } else {
    consoleError("%s: the directory list cannot be read",
                 printableText(path).c_str());
  }
  return false;
}

// A field of the current record as the toolkit reads it: copied out with a
// terminator, so that a field without a space keeps its full width.
std::string fieldText(const char* field, size_t width, bool cut) {
  char text[64];
  std::memcpy(text, field, width);
  text[width] = '\0';
  if (cut) {
    cutAtFirstSpace(text);
  } else {
    trimTrailingSpaces(text);
  }
  return printableText(text);
}

// ---- list dump ----

int listDump(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kDumpUsage);
    return kKitSuccess;
  }
  if (argc > 2) {
    return usageError("list", "dump", "expected at most one DIR.LST");
  }
  const char* path = argc == 2 ? argv[1] : kListName;
  if (!openListForKit(path)) {
    return kKitFailure;
  }
  int result = kKitSuccess;
  for (uint32_t n = 1; n <= recordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      consoleError("%s: record %u cannot be read", printableText(path).c_str(),
                   n);
      result = kKitFailure;
      break;
    }
    const std::string listing = fieldText(
        currentRecord.listingPath, sizeof currentRecord.listingPath, true);
    const std::string download = fieldText(
        currentRecord.downloadPath, sizeof currentRecord.downloadPath, true);
    const std::string description = fieldText(
        currentRecord.description, sizeof currentRecord.description, false);
    consolePrint("%u\t%s\t%s\t%s\n", n, listing.c_str(), download.c_str(),
                 description.c_str());
  }
  closeList();
  return result;
}

// ---- listing lines ----

// The report of `listing lines` is put together in a large piece that goes
// to the console whole: a listing may run to many thousands of lines, and a
// formatted print and a console write per line would cost more than reading
// them.
class LinesReport {
 public:
  ~LinesReport() { flush(); }

  void line(uint32_t number, LineKind kind) {
    if (used_ > kFlushAt) {
      flush();
    }
    char* at = buffer_ + used_;
    at = std::to_chars(at, at + 10, number).ptr;
    *at++ = '\t';
    at = append(at, lineKindName(kind));
    if (kind == LineKind::FileEntryLine) {
      *at++ = '\t';
      const std::string_view name(
          entryName,
          std::find(entryName, entryName + kEntryNameSize, '\0') - entryName);
      // A CD's listing may carry control bytes in a name; they are shown
      // escaped rather than handed to the terminal.
      if (std::any_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
          })) {
        at = append(at, printableText(name));
      } else {
        at = append(at, name);
      }
      *at++ = '\t';
      at = std::to_chars(at, at + 11, entrySize).ptr;
      *at++ = '\t';
      formatListingDate(at, entryDate);
      at += 8;
      total_ += entrySize;
    }
    *at++ = '\n';
    used_ = static_cast<size_t>(at - buffer_);
  }

  void flush() {
    if (used_ != 0) {
      console().write(buffer_, used_);
      used_ = 0;
    }
  }

  /// The sum of the sizes of the entries reported, in full width.
  int64_t total() const { return total_; }

 private:
  static char* append(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }

  static constexpr size_t kFlushAt = 1 << 16;
  // One report line at most: a 32-bit line number, the longest kind, a name
  // (each byte escaped at worst), a signed size and a date with their tabs.
  static constexpr size_t kLongestLine =
      10 + 1 + 16 + 1 + 4 * kEntryNameSize + 1 + 11 + 1 + 8 + 1;

  size_t used_ = 0;
  int64_t total_ = 0;
  char buffer_[kFlushAt + kLongestLine];
};

int listingLines(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kLinesUsage);
    return kKitSuccess;
  }
  if (argc != 2) {
    return usageError("listing", "lines", "expected one listing FILE");
  }
  const char* path = argv[1];
  // The open itself tells a file that cannot be read: asking first would
  // resolve the path twice for every listing.
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(path, "rt", &error);
  if (!stream) {
    consoleError("%s: the listing file cannot be opened",
                 printableText(path).c_str());
    return kKitFailure;
  }
  listingLineNumber = 0;
  listingEndReached = 0;
  listingTotal = 0;
  std::unique_ptr<LinesReport> report(new LinesReport);
  // Counted here in 32 bits: the listing's own 16-bit count starts again
  // after line 65,535, and people and scripts read these numbers.
  uint32_t lineNumber = 0;
  while (readListingLine(*stream)) {
    report->line(++lineNumber, classifyListingLine());
  }
  const bool failed = stream->error();
  const int readError = stream->lastError();
  stream->close();
  report->flush();
  if (failed) {
    consoleError("%s: reading stopped at line %lu (DOS error %d)",
                 printableText(path).c_str(),
                 static_cast<unsigned long>(lineNumber), readError);
    return kKitFailure;
  }
  // Summed here in 64 bits: the listing's own total wraps at 4 GiB.
  consolePrint("total\t%lld\n", static_cast<long long>(report->total()));
  return kKitSuccess;
}

// ---- listing check ----

// What the check has found so far; the handler has no arguments.
struct CheckState {
  const char* indexOption = nullptr;  // --index as given
  bool indexTried = false;
  bool indexOpen = false;
  bool indexRefused = false;  // named, but not one the toolkit can read
  std::string indexPath;
  bool listingChecked = true;  // false: the listing's files are not looked for
  unsigned long lineNumber = 0;  // of the listing walked, in full width
  unsigned long listings = 0;
  unsigned long entries = 0;
  unsigned long missing = 0;
  // The sizes of every entry walked. The walker's own total is 32 bits
  // wide and wraps at 4 GiB; a CD collection can list more.
  int64_t bytesListed = 0;
};
CheckState check;

// The index named by the first `%` line of DLPATH.LST, as an installation
// writes it for indirect access; empty when there is none.
std::string indexFromDownloadPathList() {
  if (!fileSystem().isReadable(kDownloadPathList)) {
    return "";
  }
  std::unique_ptr<Stream> stream = openStream(kDownloadPathList, "rt");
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

// Opens the index for records without a download path the first time one
// is met; false when none can be had.
bool ensureIndex() {
  if (check.indexTried) {
    return check.indexOpen;
  }
  check.indexTried = true;
  check.indexPath = check.indexOption != nullptr ? check.indexOption
                                                 : indexFromDownloadPathList();
  if (check.indexPath.empty()) {
    return false;
  }
  std::string problem;
  check.indexOpen = openCheckedIndex(check.indexPath.c_str(), "rb", problem);
  if (check.indexOpen) {
    // Every entry of an indirect listing is looked up: some fourteen record
    // reads each, answered from memory. An index that cannot be read whole
    // now is read record by record, and its failures reported as they come.
    holdIndexInMemory();
  }
  if (!check.indexOpen) {
    // An index that would be misread checks nothing; the run says so and
    // fails rather than passing its listings as checked.
    consoleError("%s: %s", printableText(check.indexPath).c_str(),
                 problem.c_str());
    check.indexRefused = true;
  }
  return check.indexOpen;
}

bool readableAsNameOrZip(const std::string& directory, const char* name) {
  std::string path = directory + name;
  if (fileSystem().isReadable(path.c_str())) {
    return true;
  }
  const size_t dot = path.find('.', directory.size());
  if (dot == std::string::npos ||
      path.compare(dot, std::string::npos, ".ZIP") == 0) {
    return false;
  }
  path.replace(dot, std::string::npos, ".ZIP");
  return fileSystem().isReadable(path.c_str());
}

// The directory that the index gives for the last entry, or why not.
bool indexedDirectory(std::string& directory, std::string& problem) {
  // Index keys are upper case; a listing may show a name in lower case.
  char name[kEntryNameSize];
  std::memcpy(name, entryName, sizeof name);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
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

// The file of the last entry was not found: `missing from DIR`, or why the
// index could not say where to look.
void reportMissing(const char* how, const std::string& where) {
  ++check.missing;
  consolePrint("%s:%lu: %s %s %s\n", printableText(listingFilePath).c_str(),
               check.lineNumber, printableText(entryName).c_str(), how,
               printableText(where).c_str());
}

int16_t checkHandler() {
  if (lineKind != LineKind::ListingStart && lineKind != LineKind::ListingEnd) {
    ++check.lineNumber;
  }
  switch (lineKind) {
    case LineKind::ListingStart:
      ++check.listings;
      check.lineNumber = 0;
      check.listingChecked = downloadDir[0] != '\0' || ensureIndex();
      if (!check.listingChecked) {
        consolePrint("%s: no download path and no index; not checked\n",
                     printableText(listingFilePath).c_str());
      }
      return 0;
    case LineKind::FileEntryLine:
      break;
    default:
      return 0;
  }
  ++check.entries;
  check.bytesListed += entrySize;
  if (!check.listingChecked) {
    return 0;
  }
  if (downloadDir[0] != '\0') {
    if (!isListedFilePresent()) {
      reportMissing("missing from", downloadDir);
    }
    return 0;
  }
  std::string directory;
  std::string problem;
  if (!indexedDirectory(directory, problem)) {
    reportMissing(problem.c_str(), check.indexPath);
  } else if (!readableAsNameOrZip(directory, entryName)) {
    reportMissing("missing from", directory);
  }
  return 0;
}

int listingCheck(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kCheckUsage);
    return kKitSuccess;
  }
  check = CheckState();
  uint16_t first = 1;
  bool oneRecord = false;
  bool fromGiven = false;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(argument, "--from") == 0 ||
        std::strcmp(argument, "--record") == 0) {
      const bool record = argument[2] == 'r';
      if ((record ? fromGiven : oneRecord) ||
          !parseRecordNumber(value, first)) {
        return usageError("listing", "check",
                          "--from or --record takes one record number from 1");
      }
      (record ? oneRecord : fromGiven) = true;
      ++i;
    } else if (std::strcmp(argument, "--index") == 0) {
      if (value == nullptr || value[0] == '\0') {
        return usageError("listing", "check", "--index takes an index file");
      }
      check.indexOption = value;
      ++i;
    } else if (std::strcmp(argument, "--verbose") == 0) {
      verbose = true;
    } else {
      return usageError("listing", "check", "unexpected argument");
    }
  }
  if (check.indexOption != nullptr && !ensureIndex()) {
    return kKitFailure;  // ensureIndex has said why
  }
  // Refused here with its reason, before the walker tries it silently.
  if (!openListForKit(kListName)) {
    closeIndex();
    return kKitFailure;
  }
  closeList();

  listingVerbose = verbose ? 1 : 0;
  lastWalkResult = 0;
  lastWalkRecord = 0;
  const int16_t result = oneRecord
                             ? walkRecordListing(checkHandler, first)
                             : walkListingsFrom(checkHandler, "rt", first);
  listingVerbose = 0;
  closeIndex();

  int exitCode = check.indexRefused   ? kKitFailure
                 : check.missing != 0 ? kKitNotAll
                                      : kKitSuccess;
  if (result != 0 && lastWalkRecord == 0) {
    // DIR.LST could be opened a moment ago.
    consoleError("%s: the directory list cannot be read", kListName);
    return kKitFailure;
  }
  switch (lastWalkResult) {
    case 0:
      break;
    case -2:
      exitCode = kKitAborted;
      break;
    case 1:
      consoleError("%s: record %u cannot be read", kListName, lastWalkRecord);
      exitCode = kKitFailure;
      break;
    case 2:
      consoleError("%s: the listing file of record %u cannot be read",
                   printableText(listingFilePath).c_str(), lastWalkRecord);
      exitCode = kKitFailure;
      break;
  }
  consolePrint(
      "%lu listings walked, %lu file entries, %lu missing, %lld bytes listed\n",
      check.listings, check.entries, check.missing,
      static_cast<long long>(check.bytesListed));
  return exitCode;
}

// ---- listing empty ----

// Why a record's listing path is not one that `listing empty` may empty, or
// nullptr when it is: a listing file of this conference is DIR and one to
// three characters, without an extension, beside DIR.LST, as an
// installation copies and names them. Everything else there (the list
// itself, DLPATH.LST, the index, the guide DIR.) and everything elsewhere is
// left alone.
const char* notAListingFile(const char* path) {
  std::string name;
  if (!dosFileNameOf(path, name)) {
    return "names no file";
  }
  if (!inSameDirectory(path, kListName)) {
    return "does not lie beside DIR.LST";
  }
  if (name == kListName) {
    return "is the directory list itself";
  }
  if (name == kDownloadPathList) {
    return "is the download path list";
  }
  const size_t dot = name.find('.');
  if (dot != std::string::npos &&
      name.compare(dot, std::string::npos, ".IDX") == 0) {
    return "is an index";
  }
  if (name == "DIR") {
    return "is the guide DIR.";
  }
  if (dot != std::string::npos || name.size() < 4 || name.size() > 6 ||
      name.compare(0, 3, "DIR") != 0) {
    return "is not a listing file (DIR and 1 to 3 characters, no extension)";
  }
  return nullptr;
}

int listingEmpty(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kEmptyUsage);
    return kKitSuccess;
  }
  bool yes = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--yes") == 0) {
      yes = true;
    } else {
      return usageError("listing", "empty", "unexpected argument");
    }
  }
  if (!openListForKit(kListName)) {
    return kKitFailure;
  }
  // Every record is read and looked at before any file is touched, and the
  // files emptied are the ones looked at.
  std::vector<ListRecord> records;
  bool refused = false;
  for (uint32_t n = 1; n <= recordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      consoleError("%s: record %u cannot be read; nothing emptied", kListName,
                   n);
      closeList();
      return kKitFailure;
    }
    records.push_back(currentRecord);
    char path[sizeof currentRecord.listingPath + 1];
    std::memcpy(path, currentRecord.listingPath, sizeof path - 1);
    path[sizeof path - 1] = '\0';
    cutAtFirstSpace(path);
    if (!yes) {
      consolePrint("%s\n", printableText(path).c_str());
    }
    if (const char* why = notAListingFile(path)) {
      consoleError("%s: record %u: %s %s; refused", kListName, n,
                   printableText(path).c_str(), why);
      refused = true;
    }
  }
  closeList();
  if (refused) {
    consoleError("%s: nothing emptied", kListName);
    return kKitFailure;
  }
  if (!yes) {
    return kKitSuccess;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    currentRecord = records[i];
    const unsigned number = static_cast<unsigned>(i + 1);
    if (openListing("wt") != 0) {
      consoleError("%s: the listing file of record %u cannot be written",
                   printableText(listingFilePath).c_str(), number);
      return kKitFailure;
    }
    const int error = closeListing();
    if (error != 0) {
      consoleError(
          "%s: the listing file of record %u cannot be written (DOS error "
          "%d)",
          printableText(listingFilePath).c_str(), number, error);
      return kKitFailure;
    }
  }
  return kKitSuccess;
}

struct Command {
  const char* name;
  int (*run)(int, char**);
};

int dispatch(const char* group, const char* usage, const Command* commands,
             size_t count, int argc, char** argv) {
  if (argc < 2) {
    consoleWrite(usage);
    return kKitFailure;
  }
  if (isHelp(argv[1])) {
    consoleWrite(usage);
    return kKitSuccess;
  }
  for (size_t i = 0; i < count; ++i) {
    if (std::strcmp(argv[1], commands[i].name) == 0) {
      return commands[i].run(argc - 1, argv + 1);
    }
  }
  consoleError("%s: unknown command '%s'; try tarvelo-kit %s --help", group,
               printableText(argv[1]).c_str(), group);
  return kKitFailure;
}

}  // namespace

int runListingCommand(int argc, char** argv) {
  static const Command commands[] = {
      {"lines", listingLines},
      {"check", listingCheck},
      {"empty", listingEmpty},
  };
  return dispatch("listing", kListingUsage, commands,
                  sizeof commands / sizeof commands[0], argc, argv);
}

int runListCommand(int argc, char** argv) {
  static const Command commands[] = {{"dump", listDump}};
  return dispatch("list", kListUsage, commands,
                  sizeof commands / sizeof commands[0], argc, argv);
}
