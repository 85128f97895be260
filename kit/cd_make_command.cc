// cd make: a conference template (DIR.LST, the listing files DIR001...,
// QUORIN02.IDX) made from a tree of files, one file directory for each folder
// that holds files. The command reads its command line, runs the CD maker's
// phases in order and says what they made.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_descriptions.h"
#include "cdmake/cd_maker.h"
#include "cdmake/image_writer.h"
#include "cdmake/iso_names.h"
#include "kit/index_writer.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/kit_warnings.h"
#include "kit/listing_export.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"

namespace {

struct Options {
  CdMakeSettings settings;
  const char* areas = nullptr;
  bool keep = false;
  bool replace = false;
  const char* iso = nullptr;
  std::string label = "TARVELO";
  const char* html = nullptr;  // the catalogue page's name in OUTDIR
};

bool readPrefix(const char* value, std::string& prefix) {
  prefix = value;
  if (!isDosPrefix(prefix)) {
    usageError("the prefix must begin with a drive, e.g. K:\\");
    return false;
  }
  if (prefix.back() != '\\') {
    prefix += '\\';
  }
  prefix = upperAsciiText(prefix);
  // Every folder of the path is a DOS name, as every other path's is.
  for (size_t from = 3; from < prefix.size();) {
    const size_t end = prefix.find('\\', from);
    const std::string part = prefix.substr(from, end - from);
    if (!isLevelOneName(part, true)) {
      usageError(
          "--prefix takes a path of DOS directory names of letters, digits "
          "and _, not %s",
          printableText(value).c_str());
      return false;
    }
    from = end + 1;
  }
  return true;
}

// Each option is read in the order typed, the last of one kind counting.
bool readOptions(const KitArguments& arguments, Options& options) {
  CdMakeSettings& settings = options.settings;
  for (const GivenOption& option : arguments.options) {
    switch (option.id) {
      case KitOptionId::areas:
        options.areas = option.value;
        break;
      case KitOptionId::keep:
        options.keep = true;
        break;
      case KitOptionId::replace:
        options.replace = true;
        break;
      case KitOptionId::lines: {
        unsigned long lines = 0;
        if (!parseNumber(option.value, 1, 99, lines)) {
          usageError("--lines takes a number from 1 to 99, not %s",
                     printableText(option.value).c_str());
          return false;
        }
        settings.lines = lines;
        break;
      }
      case KitOptionId::prefix:
        if (!readPrefix(option.value, settings.prefix)) {
          return false;
        }
        break;
      case KitOptionId::dosNames:
        settings.dosNames = true;
        break;
      case KitOptionId::noExtractors:
        settings.archives.useExtractors = false;
        break;
      case KitOptionId::html:
        options.html = option.value;
        break;
      case KitOptionId::conferenceDir:
        if (!isLevelOneName(option.value, true)) {
          usageError("--conference-dir takes a DOS directory name, not %s",
                     printableText(option.value).c_str());
          return false;
        }
        settings.conferenceDir = upperAsciiText(option.value);
        break;
      case KitOptionId::iso:
        options.iso = option.value;
        settings.forImage = true;
        break;
      case KitOptionId::label:
        options.label = option.value;
        if (options.label.empty() || options.label.size() > 32 ||
            !std::all_of(options.label.begin(), options.label.end(),
                         [](char c) { return isIsoCharacter(c); })) {
          usageError(
              "--label takes 1 to 32 upper-case letters, digits and _, not %s",
              printableText(option.value).c_str());
          return false;
        }
        break;
      default:
        break;
    }
  }
  if (options.keep && options.replace) {
    usageError("--keep and --replace cannot be given together");
    return false;
  }
  // The page lies beside the template, on the CD too: a DOS name, and on an
  // image one of level 1.
  if (options.html != nullptr &&
      !(options.iso != nullptr ? isLevelOneName(options.html, false)
                               : isPlainDosName(options.html))) {
    usageError("--html takes a DOS file name for the page%s, not %s",
               options.iso != nullptr ? " (letters, digits and _)" : "",
               printableText(options.html).c_str());
    return false;
  }
  return true;
}

bool isHostDirectory(const std::string& path) {
  bool isDirectory = false;
  if (!hostEntryExists(path.c_str(), &isDirectory) || !isDirectory) {
    consoleError("%s: no such directory", printableHostText(path).c_str());
    return false;
  }
  return true;
}

// The image is never one of the files it is made of: inside HOSTDIR it may
// lie only beside the template when OUTDIR is HOSTDIR, where it is left out
// by its identity as the template's files are.
bool takeImageArgument(const Options& options, const std::string& root,
                       FileArgument& image) {
  if (!writesImages()) {
    consoleError("--iso: this build writes no images (libisofs was missing)");
    return false;
  }
  if (!takeFileArgument(options.iso, image, FileRole::output)) {
    return false;
  }
  if (image.isDirectory) {
    consoleError("%s: a directory, not an image file",
                 printableHostText(options.iso).c_str());
    return false;
  }
  // The finished image is renamed into its place: a device or a FIFO there
  // would be replaced by a file.
  if (image.exists && !fileSystem().isRegularFile(image.path.c_str())) {
    consoleError(
        "%s: not a file (a device or a FIFO?), which an image may "
        "not replace",
        printableHostText(options.iso).c_str());
    return false;
  }
  const std::string& hostDir = options.settings.hostDir;
  std::string hostRoot;
  if (driveForHostDirectory(hostDir.c_str(), hostRoot) != 0) {
    consoleError("%s: no drive is left to reach it",
                 printableHostText(hostDir).c_str());
    return false;
  }
  if (isInsideDrive(image.path.c_str(), hostRoot[0]) &&
      !(hostRoot == root && image.path.compare(0, 3, root) == 0 &&
        image.path.find('\\', 3) == std::string::npos)) {
    consoleError(
        "%s: inside %s, among the files the image is made of; write it "
        "elsewhere, or beside the template when OUTDIR is HOSTDIR",
        printableHostText(options.iso).c_str(),
        printableHostText(hostDir).c_str());
    return false;
  }
  return true;
}

// Says what stopped a phase; the exit code of the run.
int refuse(const CdProblems& problems) {
  for (const std::string& problem : problems) {
    consoleError("%s", problem.c_str());
  }
  return kKitFailure;
}

// The whole path of a host directory, links followed; empty when it cannot
// be had.
std::string wholeHostPath(const std::string& hostDir) {
  std::string root;
  FinalEntry entry;
  if (driveForHostDirectory(hostDir.c_str(), root) != 0 ||
      !finalEntryOf(root.c_str(), entry)) {
    return "";
  }
  return entry.name.empty() ? entry.directory
                            : entry.directory + "/" + entry.name;
}

// The host path of a DOS path that the toolkit reached through a drive of
// its own; empty when it cannot be had.
std::string hostPathOf(const std::string& dosPath) {
  FinalEntry entry;
  if (!finalEntryOf(dosPath.c_str(), entry)) {
    return "";
  }
  return entry.directory + "/" + entry.name;
}

// What a run found, read and made.
struct Made {
  std::string root;    // OUTDIR's drive root
  std::string outDir;  // as typed
  FileArgument image;
  std::vector<Area> ordered;
  std::vector<ListRecord> records;
  std::vector<std::string> texts;
  CdCounts counts;
  CdWarnings warnings;
  unsigned long leftOut = 0;
  std::vector<Replacement> set;  // the new files in their temporary places
};

// The list of areas, read as any text input is.
bool readAreasFile(const char* path,
                   std::vector<std::pair<std::string, std::string>>& listed) {
  std::string bytes;
  if (const int error = readHostFile(path, bytes, kLargestTextInput);
      error != 0) {
    consoleError("%s: the list of areas cannot be read (DOS error %d)",
                 printableHostText(path).c_str(), error);
    return false;
  }
  if (bytes.size() > kLargestTextInput) {
    consoleError("%s: larger than 8 MiB, more than a list of areas can be",
                 printableHostText(path).c_str());
    return false;
  }
  listed = readAreaList(bytes);
  for (const auto& [folder, description] : listed) {
    if (std::any_of(description.begin(), description.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) {
      consoleError("%s: the description of %s holds control bytes",
                   printableHostText(path).c_str(),
                   printableHostText(folder.empty() ? "." : folder).c_str());
      return false;
    }
  }
  return true;
}

// Naming, collecting and ordering: the areas of the template, or the exit
// code of a refusal.
int planAreas(const Options& options, const std::vector<HostEntry>& found,
              Made& made) {
  const CdMakeSettings& settings = options.settings;
  CdProblems problems;
  NamedTree tree;
  if (!nameEntries(found, settings, tree, problems)) {
    refuse(problems);
    consoleError("%s: not written%s", printableHostText(made.outDir).c_str(),
                 settings.dosNames ? ""
                                   : " (--dos-names gives such names the "
                                     "DOS names of an image)");
    return kKitFailure;
  }
  TemplatePlace place;
  place.folders = templateFoldersOf(tree, settings.hostDir, made.root);
  place.image = made.image.path;
  place.isTempName = isKitTempName;
  if (options.html != nullptr) {
    place.page = upperAsciiText(options.html);
  }
  std::vector<std::pair<std::string, std::string>> listed;
  if (options.areas != nullptr && !readAreasFile(options.areas, listed)) {
    return kKitFailure;
  }
  if (!orderAreas(collectAreas(tree, settings, place), listed,
                  options.areas != nullptr ? options.areas : "", settings,
                  made.ordered, problems)) {
    return refuse(problems);
  }
  if (settings.forImage && !checkImageDepth(made.ordered, settings, problems)) {
    refuse(problems);
    consoleError("%s: not written", printableHostText(made.outDir).c_str());
    return kKitFailure;
  }
  return kKitSuccess;
}

// What the last run left: its edited listings refuse a run without --keep
// or --replace; with --keep their descriptions are read.
int readEarlierRun(const Options& options, Made& made,
                   std::map<std::string, KeptDescription>& kept) {
  CdProblems problems;
  RunRecord last;
  std::string record;
  const std::string recordPath = made.root + kRunRecordName;
  if (fileSystem().exists(recordPath.c_str())) {
    const std::string host = hostPathOf(recordPath);
    if (host.empty() ||
        readHostFile(host.c_str(), record, kLargestTextInput) != 0) {
      consoleError("%s/%s: cannot be read",
                   printableHostText(made.outDir).c_str(), kRunRecordName);
      return kKitFailure;
    }
    last = readRunRecord(record);
  }
  std::vector<std::string> changed;
  if (!options.replace &&
      !changedListings(made.root, made.outDir, last, changed, problems)) {
    return refuse(problems);
  }
  if (!changed.empty() && !options.keep) {
    for (const std::string& name : changed) {
      consoleError("%s/%s: not as the last cd make wrote it (changed by hand?)",
                   printableHostText(made.outDir).c_str(), name.c_str());
    }
    consoleError(
        "%s: not written; --keep keeps the descriptions of its listings, "
        "--replace drops such changes",
        printableHostText(made.outDir).c_str());
    return kKitFailure;
  }
  if (options.keep &&
      !keptDescriptions(made.root, made.outDir, changed, kept, problems)) {
    refuse(problems);
    consoleError("%s: not written", printableHostText(made.outDir).c_str());
    return kKitFailure;
  }
  return kKitSuccess;
}

// Deletes the temporary files written so far.
void dropTemps(Made& made) {
  for (const Replacement& file : made.set) {
    removeTemp(file.temp);
  }
  made.set.clear();
}

// A finished temporary file beside `path` holding `bytes`, to take its
// place.
bool addTemp(Made& made, const std::string& path, const std::string& shown,
             const std::string& bytes) {
  std::string temp;
  if (const int error = createTempBeside(path.c_str(), bytes, temp);
      error != 0) {
    consoleError("%s: cannot be written (DOS error %d)",
                 printableHostText(shown).c_str(), error);
    return false;
  }
  made.set.push_back({temp, path, shown});
  return true;
}

// The listings, the index and the run record in temporary files beside
// their places; DIR.LST's last, as it goes in place last.
int writeTemplate(const Options& options, Made& made) {
  const std::string& root = made.root;
  const std::string shownDir = made.outDir + "/";
  FileArgument index;
  index.path = root + "QUORIN02.IDX";
  index.shown = shownDir + "QUORIN02.IDX";
  index.isHost = true;
  index.exists = fileSystem().exists(index.path.c_str());
  std::string temp;
  if (writeIndexBeside(index, indexedFiles(made.ordered, options.settings),
                       temp) != kKitSuccess) {
    return kKitFailure;
  }
  made.set.push_back({temp, index.path, index.shown});
  std::vector<std::string> written;
  for (size_t n = 0; n < made.texts.size(); ++n) {
    const std::string name = listingName(n + 1);
    written.push_back(listingBytes(made.texts[n]));
    if (!addTemp(made, root + name, shownDir + name, written.back())) {
      return kKitFailure;
    }
  }
  if (!addTemp(made, root + kRunRecordName, shownDir + kRunRecordName,
               runRecordText(written)) ||
      !addTemp(made, root + "DIR.LST", shownDir + "DIR.LST", "")) {
    return kKitFailure;
  }
  if (!writeListFile(made.set.back().temp, made.records)) {
    consoleError("%sDIR.LST: cannot be written",
                 printableHostText(shownDir).c_str());
    return kKitFailure;
  }
  return kKitSuccess;
}

// The image, in a temporary file beside its place, made of the listed files
// and the new template's files: their temporary ones, or with a catalogue
// page (made of the template in place) those in place and the page.
int writeImage(const Options& options, Made& made) {
  const bool fromTemps = options.html == nullptr;
  const std::string hostTop = wholeHostPath(options.settings.hostDir);
  if (hostTop.empty()) {
    consoleError("%s: the folders' own host paths cannot be had",
                 printableHostText(options.iso).c_str());
    return kKitFailure;
  }
  std::vector<TemplateFile> templateFiles;
  for (const Replacement& file : made.set) {
    const std::string name = file.path.substr(made.root.size());
    if (name == kRunRecordName) {
      continue;
    }
    // The image library takes whole host paths only.
    const std::string host = hostPathOf(fromTemps ? file.temp : file.path);
    if (host.empty()) {
      consoleError("%s: the folders' own host paths cannot be had",
                   printableHostText(options.iso).c_str());
      return kKitFailure;
    }
    templateFiles.push_back({name, host});
  }
  // DIR.LST first, then the index and the listings, as they were placed.
  std::rotate(templateFiles.rbegin(), templateFiles.rbegin() + 1,
              templateFiles.rend());
  if (!fromTemps) {
    templateFiles.push_back(
        {upperAsciiText(options.html), hostPathOf(made.root + options.html)});
    made.set.clear();
  }
  CdProblems problems;
  std::vector<ImageEntry> entries;
  if (!imageEntries(made.ordered, templateFiles, options.settings, hostTop,
                    entries, problems)) {
    return refuse(problems);
  }
  std::string temp;
  if (const int error = createTempBeside(made.image.path.c_str(), "", temp);
      error != 0) {
    consoleError("%s: no temporary file can be made beside it (DOS error %d)",
                 printableHostText(options.iso).c_str(), error);
    return kKitFailure;
  }
  // It goes in place before DIR.LST, or alone after the page.
  made.set.insert(fromTemps ? made.set.end() - 1 : made.set.end(),
                  {temp, made.image.path, options.iso});
  std::string error;
  if (!writeIsoImage(temp, options.label, entries, error)) {
    consoleError("%s: %s", printableHostText(options.iso).c_str(),
                 printableText(error).c_str());
    return kKitFailure;
  }
  return kKitSuccess;
}

// Tells the run's warnings, no more than a few of each kind.
void tellWarnings(Made& made) {
  WarningKind leftOut("entries left out");
  WarningKind unreadList("lists of descriptions too large to read");
  WarningKind unreadDescription("archives whose description cannot be read");
  WarningKind oldDate("files dated before 1980");
  WarningKind noExtension("names without an extension");
  WarningKind* kinds[] = {&leftOut, &unreadList, &unreadDescription, &oldDate,
                          &noExtension};
  for (const CdWarning& warning : made.warnings) {
    kinds[static_cast<int>(warning.kind)]->warn(warning.folder, warning.text);
  }
  for (WarningKind* kind : kinds) {
    kind->finish();
  }
  made.leftOut = leftOut.count() + unreadList.count();
}

std::string archiveSummary(const CdCounts& counts) {
  if (counts.archives.empty()) {
    return "";
  }
  std::string text = "; archives:";
  const char* between = " ";
  for (const auto& [format, count] : counts.archives) {
    text += between + format + " " + countText(count);
    between = ", ";
    const auto methods = counts.methods.find(format);
    if (methods != counts.methods.end()) {
      const char* inner = " (";
      for (const auto& [method, number] : methods->second) {
        text += inner + countText(number) + " " + method;
        inner = ", ";
      }
      text += ")";
    }
  }
  return text + "; " + countText(counts.unreadArchives) +
         " without a readable description";
}

void report(const Made& made) {
  const CdCounts& counts = made.counts;
  consolePrint(
      "%s: %zu directories, %lu files, %lld bytes; descriptions: %lu from "
      "archives, %lu from FILES.BBS, %lu from DESCRIPT.ION, %lu kept, %lu "
      "files without one, %lu shortened to --lines%s; %lu left out\n",
      printableHostText(made.outDir).c_str(), made.records.size(), counts.files,
      static_cast<long long>(counts.bytes), counts[DescriptionSource::archive],
      counts[DescriptionSource::filesBbs],
      counts[DescriptionSource::descriptIon], counts[DescriptionSource::kept],
      counts[DescriptionSource::none], counts.shortened,
      archiveSummary(counts).c_str(), made.leftOut);
}

// The phases from the tree to the set of new files in their temporary
// places; the exit code.
int makeAll(const Options& options, const std::string& hostDir, Made& made) {
  std::vector<HostEntry> found;
  std::vector<std::string> others;
  if (const int error = listHostTree(hostDir.c_str(), found, &others);
      error != 0) {
    consoleError("%s: the directory tree cannot be read (DOS error %d)",
                 printableHostText(hostDir).c_str(), error);
    return kKitFailure;
  }
  // The toolkit's own temporary files (this run's lock among them) are
  // never part of a collection.
  found.erase(std::remove_if(found.begin(), found.end(),
                             [](const HostEntry& entry) {
                               const size_t slash = entry.path.rfind('/');
                               return !entry.isDirectory &&
                                      isKitTempName(upperAsciiText(
                                          entry.path.substr(slash + 1)));
                             }),
              found.end());
  for (const std::string& path : others) {
    const size_t slash = path.rfind('/');
    made.warnings.push_back(
        {CdWarningKind::leftOut,
         slash == std::string::npos ? "" : path.substr(0, slash),
         printableHostText(hostDir + "/" + path) +
             ": a link or a special file; left out"});
  }
  if (!readsArchives()) {
    consoleError(
        "warning: this build reads no archives: descriptions come from "
        "FILES.BBS, DESCRIPT.ION and earlier listings only");
  }
  std::map<std::string, KeptDescription> kept;
  CdProblems problems;
  if (int result = planAreas(options, found, made); result != kKitSuccess) {
    return result;
  }
  if (int result = readEarlierRun(options, made, kept); result != kKitSuccess) {
    return result;
  }
  if (!makeListings(made.ordered, options.settings, kept, made.texts,
                    made.counts, made.warnings, problems) ||
      !makeRecords(made.ordered, options.settings, made.records, problems)) {
    return refuse(problems);
  }
  tellWarnings(made);
  if (int result = writeTemplate(options, made); result != kKitSuccess) {
    return result;
  }
  return options.iso != nullptr && options.html == nullptr
             ? writeImage(options, made)
             : kKitSuccess;
}

// Puts a set of new files in place, the last last, and removes `removals`;
// the exit code.
int putInPlace(const std::vector<Replacement>& set,
               const std::vector<std::string>& removals,
               const std::string& outDir) {
  CdProblems problems;
  CdProblems leftBehind;
  const bool done = commitOutputs(set, removals, problems, leftBehind);
  refuse(problems);
  for (const std::string& file : leftBehind) {
    consoleError("%s: the temporary file cannot be deleted; delete it by hand",
                 file.c_str());
  }
  if (!done) {
    consoleError("%s: not written; the earlier files are as they were",
                 printableHostText(outDir).c_str());
  }
  return done && leftBehind.empty() ? kKitSuccess : kKitFailure;
}

// Puts the new template in place, DIR.LST last, the listings of a larger
// earlier run removed; the exit code.
int commit(Made& made) {
  return putInPlace(made.set, listingsBeyond(made.root, made.texts.size()),
                    made.outDir);
}

// The catalogue page of the template just put in place, in OUTDIR by the
// name typed; it replaces an earlier one only once it is whole.
int writePage(const Options& options, const Made& made) {
  FileArgument list;
  list.path = made.root + "DIR.LST";
  list.shown = made.outDir + "/DIR.LST";
  list.isHost = true;
  list.exists = true;
  std::vector<std::string> pieces;
  if (makeCataloguePage(list, 0, nullptr, pieces) != kKitSuccess) {
    return kKitFailure;
  }
  std::string page;
  for (std::string& piece : pieces) {
    page += piece;
    piece = std::string();
  }
  const std::string path = made.root + options.html;
  const std::string shown = made.outDir + "/" + options.html;
  std::string temp;
  if (const int error = createTempBeside(path.c_str(), page, temp);
      error != 0) {
    consoleError("%s: cannot be written (DOS error %d)",
                 printableHostText(shown).c_str(), error);
    return kKitFailure;
  }
  // Put in place as the template was, so that a failure names the page as
  // typed.
  return putInPlace({{temp, path, shown}}, {}, made.outDir);
}

// With a catalogue page, the page and then the image follow the template
// in place, each replacing its earlier file only once it is whole.
int writePageAndImage(const Options& options, Made& made) {
  if (options.html == nullptr) {
    return kKitSuccess;
  }
  int result = writePage(options, made);
  if (result == kKitSuccess && options.iso != nullptr) {
    result = writeImage(options, made);
    result = result == kKitSuccess ? putInPlace(made.set, {}, made.outDir)
                                   : (dropTemps(made), result);
  }
  return result;
}

// The lock file that a run holds in OUTDIR.
constexpr const char* kLockName = "IDXBLOCK.$$$";

}  // namespace

int cdMake(const KitArguments& arguments) {
  if (arguments.operands.size() != 2) {
    return usageError("expected HOSTDIR and OUTDIR");
  }
  Options options;
  if (!readOptions(arguments, options)) {
    return kKitFailure;
  }
  const std::string hostDir = arguments.operands[0];
  Made made;
  made.outDir = arguments.operands[1];
  options.settings.hostDir = hostDir;
  if (!isHostDirectory(hostDir) || !isHostDirectory(made.outDir)) {
    return kKitFailure;
  }
  if (driveForHostDirectory(made.outDir.c_str(), made.root) != 0) {
    consoleError("%s: no drive is left to reach it",
                 printableHostText(made.outDir).c_str());
    return kKitFailure;
  }
  if (options.iso != nullptr &&
      !takeImageArgument(options, made.root, made.image)) {
    return kKitFailure;
  }
  int hold = -1;
  if (const int error = holdHostDirectory(made.outDir, kLockName, &hold);
      error != 0) {
    consoleError(error == kLockViolation
                     ? "%s: another cd make is writing into it; not written"
                     : "%s: cannot be held for this run (DOS error %d)",
                 printableHostText(made.outDir).c_str(), error);
    return kKitFailure;
  }
  int result = makeAll(options, hostDir, made);
  result = result == kKitSuccess ? commit(made) : (dropTemps(made), result);
  if (result == kKitSuccess) {
    result = writePageAndImage(options, made);
  }
  if (const int error = releaseHostDirectory(made.outDir, kLockName, hold);
      error != 0) {
    consoleError(
        "%s/%s: the temporary file cannot be deleted (DOS error %d); delete "
        "it by hand",
        printableHostText(made.outDir).c_str(), kLockName, error);
    result = kKitFailure;
  }
  if (result == kKitSuccess) {
    report(made);
  }
  return result;
}
