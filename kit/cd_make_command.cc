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
#include "kit/listing_export.h"
#include "platform/console.h"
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
  return true;
}

bool readOptions(const KitArguments& arguments, Options& options) {
  CdMakeSettings& settings = options.settings;
  for (const GivenOption& option : arguments.options) {
    const std::string name = option.name;
    if (name == "--areas") {
      options.areas = option.value;
    } else if (name == "--keep") {
      options.keep = true;
    } else if (name == "--lines") {
      unsigned long lines = 0;
      if (!parseNumber(option.value, 1, 99, lines)) {
        usageError("--lines takes a number from 1 to 99, not %s",
                   printableText(option.value).c_str());
        return false;
      }
      settings.lines = lines;
    } else if (name == "--prefix") {
      if (!readPrefix(option.value, settings.prefix)) {
        return false;
      }
    } else if (name == "--dos-names") {
      settings.dosNames = true;
    } else if (name == "--no-extractors") {
      settings.archives.useExtractors = false;
    } else if (name == "--conference-dir") {
      if (!isLevelOneName(option.value, true)) {
        usageError("--conference-dir takes a DOS directory name, not %s",
                   printableText(option.value).c_str());
        return false;
      }
      settings.conferenceDir = upperAsciiText(option.value);
    } else if (name == "--iso") {
      options.iso = option.value;
      settings.forImage = true;
    } else if (name == "--html") {
      options.html = option.value;
    } else if (name == "--label") {
      options.label = option.value;
      if (options.label.empty() || options.label.size() > 32 ||
          !std::all_of(options.label.begin(), options.label.end(),
                       [](char c) { return isIsoCharacter(c); })) {
        usageError(
            "--label takes 1 to 32 upper-case letters, digits and _, not %s",
            printableText(option.value).c_str());
        return false;
      }
    }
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
    consoleError("%s: no such directory", printableText(path).c_str());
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
                 printableText(options.iso).c_str());
    return false;
  }
  const std::string& hostDir = options.settings.hostDir;
  std::string hostRoot;
  if (driveForHostDirectory(hostDir.c_str(), hostRoot) != 0) {
    consoleError("%s: no drive is left to reach it",
                 printableText(hostDir).c_str());
    return false;
  }
  if (isInsideDrive(image.path.c_str(), hostRoot[0]) &&
      !(hostRoot == root && image.path.compare(0, 3, root) == 0 &&
        image.path.find('\\', 3) == std::string::npos)) {
    consoleError(
        "%s: inside %s, among the files the image is made of; write it "
        "elsewhere, or beside the template when OUTDIR is HOSTDIR",
        printableText(options.iso).c_str(), printableText(hostDir).c_str());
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

// What a run read and made, for the summary and the image.
struct Made {
  std::vector<Area> ordered;
  std::vector<ListRecord> records;
  CdCounts counts;
};

// Naming, collecting and ordering: the areas of the template, or the exit
// code of a refusal.
int planAreas(const Options& options, const std::string& root,
              const std::string& outDir, const FileArgument& image,
              const std::vector<HostEntry>& found, Made& made) {
  const CdMakeSettings& settings = options.settings;
  CdProblems problems;
  NamedTree tree;
  if (!nameEntries(found, settings, tree, problems)) {
    refuse(problems);
    consoleError("%s: not written%s", printableText(outDir).c_str(),
                 settings.dosNames ? ""
                                   : " (--dos-names gives such names the "
                                     "DOS names of an image)");
    return kKitFailure;
  }
  TemplatePlace place;
  place.folders = templateFoldersOf(tree, settings.hostDir, root);
  place.image = image.path;
  place.isTempName = isKitTempName;
  if (options.html != nullptr) {
    place.page = upperAsciiText(options.html);
  }
  std::vector<std::pair<std::string, std::string>> listed;
  if (options.areas != nullptr) {
    std::string bytes;
    if (const int error = readHostFile(options.areas, bytes); error != 0) {
      consoleError("%s: the list of areas cannot be read (DOS error %d)",
                   printableText(options.areas).c_str(), error);
      return kKitFailure;
    }
    listed = readAreaList(bytes);
  }
  if (!orderAreas(collectAreas(tree, settings, place), listed,
                  options.areas != nullptr ? options.areas : "", settings,
                  made.ordered, problems)) {
    return refuse(problems);
  }
  if (settings.forImage && !checkImageDepth(made.ordered, settings, problems)) {
    refuse(problems);
    consoleError("%s: not written", printableText(outDir).c_str());
    return kKitFailure;
  }
  return kKitSuccess;
}

// The listings, DIR.LST and the index in OUTDIR.
int writeTemplate(const Options& options, const std::string& root,
                  const std::string& outDir, Made& made) {
  const CdMakeSettings& settings = options.settings;
  CdProblems problems;
  std::map<std::string, std::string> kept;
  if (options.keep) {
    kept = keptDescriptions(root);
  }
  std::vector<std::string> texts;
  if (!makeListings(made.ordered, settings, kept, texts, made.counts,
                    problems) ||
      !makeRecords(made.ordered, settings, made.records, problems) ||
      !writeListings(root, outDir, texts, problems)) {
    return refuse(problems);
  }
  if (!writeListFile(root, made.records)) {
    consoleError("%s/DIR.LST: cannot be written",
                 printableText(outDir).c_str());
    return kKitFailure;
  }
  FileArgument index;
  index.path = root + "QUORIN02.IDX";
  index.shown = outDir + "/QUORIN02.IDX";
  index.isHost = true;
  index.exists = fileSystem().exists(index.path.c_str());
  return writeIndexOf(index, indexedFiles(made.ordered, settings));
}

// The catalogue page of the template just written, in OUTDIR by the name
// typed; it replaces an earlier one only once it is whole.
int writePage(const Options& options, const std::string& root,
              const std::string& outDir) {
  FileArgument list;
  list.path = root + "DIR.LST";
  list.shown = outDir + "/DIR.LST";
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
  const std::string path = root + options.html;
  const std::string shown = outDir + "/" + options.html;
  std::string temp;
  if (const int error = createTempBeside(path.c_str(), page, temp);
      error != 0) {
    consoleError("%s: cannot be written (DOS error %d)",
                 printableText(shown).c_str(), error);
    return kKitFailure;
  }
  return replaceWithTemp(temp, path.c_str(), "catalogue page");
}

int writeImage(const Options& options, const std::string& outDir,
               const FileArgument& image, const Made& made) {
  // The image library takes whole host paths only.
  const std::string hostTop = wholeHostPath(options.settings.hostDir);
  const std::string outTop = wholeHostPath(outDir);
  if (hostTop.empty() || outTop.empty()) {
    consoleError("%s: the folders' own host paths cannot be had",
                 printableText(options.iso).c_str());
    return kKitFailure;
  }
  CdProblems problems;
  std::vector<ImageEntry> entries;
  if (!imageEntries(made.ordered, made.records.size(), options.settings,
                    hostTop, outTop, entries, problems)) {
    return refuse(problems);
  }
  if (options.html != nullptr) {
    const std::string& conference = options.settings.conferenceDir;
    entries.push_back({(conference.empty() ? "" : conference + "/") +
                           upperAsciiText(options.html),
                       outTop + "/" + options.html});
  }
  std::string error;
  if (!writeIsoImage(image.path, options.label, entries, error)) {
    consoleError("%s: %s", printableText(options.iso).c_str(),
                 printableText(error).c_str());
    return kKitFailure;
  }
  return kKitSuccess;
}

void report(const std::string& outDir, const Made& made) {
  CdCounts counts = made.counts;
  consolePrint(
      "%s: %zu directories, %lu files, %lld bytes; descriptions: %lu from "
      "archives, %lu from FILES.BBS, %lu from DESCRIPT.ION, %lu kept, %lu "
      "files without one\n",
      printableText(outDir).c_str(), made.records.size(), counts.files,
      static_cast<long long>(counts.bytes), counts[DescriptionSource::archive],
      counts[DescriptionSource::filesBbs],
      counts[DescriptionSource::descriptIon], counts[DescriptionSource::kept],
      counts[DescriptionSource::none]);
}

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
  const std::string outDir = arguments.operands[1];
  options.settings.hostDir = hostDir;
  if (!isHostDirectory(hostDir) || !isHostDirectory(outDir)) {
    return kKitFailure;
  }
  std::string root;
  if (driveForHostDirectory(outDir.c_str(), root) != 0) {
    consoleError("%s: no drive is left to reach it",
                 printableText(outDir).c_str());
    return kKitFailure;
  }
  FileArgument image;
  if (options.iso != nullptr && !takeImageArgument(options, root, image)) {
    return kKitFailure;
  }
  std::vector<HostEntry> found;
  if (const int error = listHostTree(hostDir.c_str(), found); error != 0) {
    consoleError("%s: the directory tree cannot be read (DOS error %d)",
                 printableText(hostDir).c_str(), error);
    return kKitFailure;
  }
  if (!readsArchives()) {
    consoleError(
        "warning: this build reads no archives: descriptions come from "
        "FILES.BBS, DESCRIPT.ION and earlier listings only");
  } else if (*archiveFormatsNotRead() != '\0') {
    consoleError(
        "warning: this build reads the descriptions of ZIP archives, not "
        "those of %s archives: theirs come from FILES.BBS, DESCRIPT.ION and "
        "earlier listings only",
        archiveFormatsNotRead());
  }
  Made made;
  int result = planAreas(options, root, outDir, image, found, made);
  if (result == kKitSuccess) {
    result = writeTemplate(options, root, outDir, made);
  }
  if (result == kKitSuccess && options.html != nullptr) {
    result = writePage(options, root, outDir);
  }
  if (result == kKitSuccess && options.iso != nullptr) {
    result = writeImage(options, outDir, image, made);
  }
  if (result == kKitSuccess) {
    report(outDir, made);
  }
  return result;
}
