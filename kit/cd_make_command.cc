// cd make: a conference template (DIR.LST, the listing files DIR001...,
// QUORIN02.IDX) made from a tree of files, one file directory for each folder
// that holds files.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_descriptions.h"
#include "kit/image_writer.h"
#include "kit/index_writer.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "listing/listing_line.h"
#include "listing/listing_writer.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

// A conference numbers its listings DIR001 to DIR999.
constexpr size_t kMostAreas = 999;

// The directories below an image's root: ISO 9660 allows eight levels.
constexpr int kDeepestImageLevel = 7;

// Where descriptions come from, in the order they are tried.
enum Source { kFromArchive, kFromFilesBbs, kFromDescriptIon, kKept, kNone };

struct MadeFile {
  std::string hostPath;
  std::string dosName;
  int64_t size = 0;
  int year = 0;
  int month = 0;
  int day = 0;
};

struct Area {
  std::string folder;  // below HOSTDIR, '/' between components; "" the top
  std::string dosDir;  // the DOS form, a backslash after each component
  std::string description;
  std::vector<MadeFile> files;
};

struct Options {
  const char* areas = nullptr;
  bool keep = false;
  unsigned long lines = 10;
  std::string prefix = "K:\\";
  bool dosNames = false;
  std::string conferenceDir;
  const char* iso = nullptr;
  std::string label = "TARVELO";
};

bool isIsoCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isPlainDosName(const std::string& name) {
  return isDosName(name) && !isDosDeviceName(name) &&
         std::none_of(name.begin(), name.end(), [](char c) {
           return c == ' ' || static_cast<unsigned char>(c) >= 0x7F;
         });
}

// A level-1 image holds only letters, digits and '_' in its names, and
// directories without an extension: any other name would be shown under
// another name than the listing's.
bool isLevelOneName(const std::string& name, bool isDirectory) {
  const std::string upper = upperAsciiText(name);
  return isPlainDosName(name) &&
         std::all_of(upper.begin(), upper.end(), [&](char c) {
           return isIsoCharacter(c) || (c == '.' && !isDirectory);
         });
}

// The name a level-1 image gives a name that is no 8.3 name: upper case,
// every character but letters, digits and '_' made '_', the part before the
// last dot cut to 8 and the part after it to 3. A name taken already in its
// folder gets a number at the end of its name part (~1, ~2 ...).
std::string levelOneName(const std::string& name, bool isDirectory,
                         const std::set<std::string>& taken) {
  const std::string upper = upperAsciiText(name);
  const size_t dot = isDirectory ? std::string::npos : upper.rfind('.');
  auto mapped = [](const std::string& part, size_t most) {
    std::string out;
    for (const char c : part) {
      if (out.size() == most) {
        break;
      }
      out += isIsoCharacter(c) ? c : '_';
    }
    return out;
  };
  std::string base =
      mapped(dot == std::string::npos ? upper : upper.substr(0, dot), 8);
  const std::string extension =
      dot == std::string::npos ? "" : mapped(upper.substr(dot + 1), 3);
  if (base.empty()) {
    base = "_";
  }
  auto joined = [&](const std::string& b) {
    return extension.empty() ? b : b + "." + extension;
  };
  std::string candidate = joined(base);
  for (int number = 1; taken.count(candidate) != 0 && number < 10000;
       ++number) {
    const std::string tail = "~" + std::to_string(number);
    candidate =
        joined(base.substr(0, std::min(base.size(), 8 - tail.size())) + tail);
  }
  return candidate;
}

bool readOptions(const KitArguments& arguments, Options& options) {
  for (const GivenOption& option : arguments.options) {
    const std::string name = option.name;
    if (name == "--areas") {
      options.areas = option.value;
    } else if (name == "--keep") {
      options.keep = true;
    } else if (name == "--lines") {
      if (!parseNumber(option.value, 1, 99, options.lines)) {
        usageError("--lines takes a number from 1 to 99, not %s",
                   printableText(option.value).c_str());
        return false;
      }
    } else if (name == "--prefix") {
      options.prefix = option.value;
      const char drive = options.prefix.empty() ? '\0' : options.prefix[0];
      if (options.prefix.size() < 3 ||
          !((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) ||
          options.prefix[1] != ':' || options.prefix[2] != '\\') {
        usageError("the prefix must begin with a drive, e.g. K:\\");
        return false;
      }
      if (options.prefix.back() != '\\') {
        options.prefix += '\\';
      }
      options.prefix = upperAsciiText(options.prefix);
    } else if (name == "--dos-names") {
      options.dosNames = true;
    } else if (name == "--conference-dir") {
      std::string dosName;
      if (!isLevelOneName(option.value, true)) {
        usageError("--conference-dir takes a DOS directory name, not %s",
                   printableText(option.value).c_str());
        return false;
      }
      options.conferenceDir = upperAsciiText(option.value);
    } else if (name == "--iso") {
      options.iso = option.value;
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
  return true;
}

// The folder list of --areas: FOLDER, a tab, the description, one a line.
bool readAreas(const char* path,
               std::vector<std::pair<std::string, std::string>>& areas) {
  std::string bytes;
  const int error = readHostFile(path, bytes);
  if (error != 0) {
    consoleError("%s: the list of areas cannot be read (DOS error %d)",
                 printableText(path).c_str(), error);
    return false;
  }
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find('\n', from);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    std::string line = bytes.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty()) {
      continue;
    }
    const size_t tab = line.find('\t');
    std::string folder = line.substr(0, tab);
    while (folder.size() > 1 && folder.back() == '/') {
      folder.pop_back();
    }
    if (folder == "." || folder == "/") {
      folder.clear();
    }
    areas.emplace_back(folder,
                       tab == std::string::npos ? "" : line.substr(tab + 1));
  }
  return true;
}

bool isTemplateName(const std::string& dosName) {
  if (dosName == "DIR.LST" || dosName == "QUORIN02.IDX" ||
      dosName == "DLPATH.LST" || dosName == "DIR") {
    return true;
  }
  return dosName.size() == 6 && dosName.compare(0, 3, "DIR") == 0 &&
         std::all_of(dosName.begin() + 3, dosName.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The descriptions of the listings a previous run wrote into OUTDIR, by the
// download path of their record and the file's name.
std::map<std::string, std::string> keptDescriptions(const std::string& root) {
  std::map<std::string, std::string> kept;
  const std::string list = root + "DIR.LST";
  if (!fileSystem().exists(list.c_str()) || !openList(list.c_str(), "rb")) {
    return kept;
  }
  std::vector<std::string> downloads;
  for (uint32_t n = 1; n <= recordCount && readRecord(static_cast<uint16_t>(n));
       ++n) {
    char field[31];
    std::memcpy(field, currentRecord.downloadPath, 30);
    field[30] = '\0';
    cutAtFirstSpace(field);
    downloads.push_back(upperAsciiText(field));
  }
  closeList();
  for (size_t i = 0; i < downloads.size() && i < kMostAreas; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(i + 1));
    const std::string path = root + name;
    std::unique_ptr<Stream> stream = openStream(path.c_str(), "rt");
    if (!stream) {
      continue;
    }
    std::string* current = nullptr;
    while (readListingLine(*stream)) {
      const LineKind kind = classifyListingLine();
      const size_t length = std::strlen(lineBuffer);
      if (kind == LineKind::FileEntryLine) {
        current = &kept[downloads[i] + entryName];
        *current = length > kDescriptionColumn
                       ? std::string(lineBuffer + kDescriptionColumn)
                       : "";
      } else if (kind == LineKind::ContinuationLine && current != nullptr) {
        const size_t at = lineBuffer[kContinuationColumn + 1] == ' '
                              ? kContinuationColumn + 2
                              : kContinuationColumn + 1;
        *current += '\n';
        *current += length > at ? std::string(lineBuffer + at) : "";
      } else {
        current = nullptr;
      }
    }
    stream->close();
  }
  return kept;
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

// A DOS directory below the prefix (`UTIL\GAMES\`) as an image path.
std::string imagePath(const std::string& dosDir) {
  std::string path = dosDir;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool writeRecordField(char* field, size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
  return text.size() <= width;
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
  bool isDirectory = false;
  if (!hostEntryExists(hostDir.c_str(), &isDirectory) || !isDirectory) {
    consoleError("%s: no such directory", printableText(hostDir).c_str());
    return kKitFailure;
  }
  if (!hostEntryExists(outDir.c_str(), &isDirectory) || !isDirectory) {
    consoleError("%s: no such directory", printableText(outDir).c_str());
    return kKitFailure;
  }
  std::string root;
  if (driveForHostDirectory(outDir.c_str(), root) != 0) {
    consoleError("%s: no drive is left to reach it",
                 printableText(outDir).c_str());
    return kKitFailure;
  }
  FileArgument image;
  if (options.iso != nullptr) {
    if (!writesImages()) {
      consoleError("--iso: this build writes no images (libisofs was missing)");
      return kKitFailure;
    }
    if (!takeFileArgument(options.iso, image, FileRole::output)) {
      return kKitFailure;
    }
    if (image.isDirectory) {
      consoleError("%s: a directory, not an image file",
                   printableText(options.iso).c_str());
      return kKitFailure;
    }
    // The image is never one of the files it is made of: inside HOSTDIR it
    // may lie only beside the template when OUTDIR is HOSTDIR, where it is
    // left out by its identity as the template's files are.
    std::string hostRoot;
    if (driveForHostDirectory(hostDir.c_str(), hostRoot) != 0) {
      consoleError("%s: no drive is left to reach it",
                   printableText(hostDir).c_str());
      return kKitFailure;
    }
    if (isInsideDrive(image.path.c_str(), hostRoot[0]) &&
        !(hostRoot == root && image.path.compare(0, 3, root) == 0 &&
          image.path.find('\\', 3) == std::string::npos)) {
      consoleError(
          "%s: inside %s, among the files the image is made of; write it "
          "elsewhere, or beside the template when OUTDIR is HOSTDIR",
          printableText(options.iso).c_str(), printableText(hostDir).c_str());
      return kKitFailure;
    }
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

  // The folders, by their host path below HOSTDIR, with their DOS forms.
  std::map<std::string, std::string> dosFolders = {{"", ""}};
  std::map<std::string, std::set<std::string>> takenNames;
  std::map<std::string, Area> areas;
  std::set<std::string> templateFolders;
  if (isSameHostFile(root.c_str(), hostDir.c_str())) {
    templateFolders.insert("");
  }
  bool refused = false;
  for (const HostEntry& entry : found) {
    const size_t slash = entry.path.rfind('/');
    const std::string parent =
        slash == std::string::npos ? "" : entry.path.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    const auto parentDos = dosFolders.find(parent);
    if (parentDos == dosFolders.end()) {
      continue;  // below a folder that was refused
    }
    const std::string hostPath = hostDir + "/" + entry.path;
    std::set<std::string>& taken = takenNames[parent];
    std::string dosName = upperAsciiText(name);
    const bool isFit = options.iso != nullptr
                           ? isLevelOneName(name, entry.isDirectory)
                           : isPlainDosName(name);
    if (!isFit) {
      if (!options.dosNames) {
        consoleError(
            "%s: not a DOS 8.3 name%s", printableText(hostPath).c_str(),
            isPlainDosName(name) ? " that a level-1 image can hold" : "");
        refused = true;
        continue;
      }
      dosName = levelOneName(name, entry.isDirectory, taken);
    } else if (taken.count(dosName) != 0) {
      consoleError("%s: DOS shows it as %s, taken already",
                   printableText(hostPath).c_str(),
                   printableText(dosName).c_str());
      refused = true;
      continue;
    }
    taken.insert(dosName);
    if (entry.isDirectory) {
      dosFolders[entry.path] = parentDos->second + dosName + "\\";
      if (isSameHostFile(root.c_str(), hostPath.c_str())) {
        templateFolders.insert(entry.path);
      }
      continue;
    }
    if ((templateFolders.count(parent) != 0 &&
         (isTemplateName(dosName) ||
          (options.iso != nullptr &&
           isSameHostFile(image.path.c_str(), hostPath.c_str())))) ||
        dosName == "FILES.BBS" || dosName == "DESCRIPT.ION" ||
        isKitTempName(dosName)) {
      continue;
    }
    Area& area = areas[parent];
    area.folder = parent;
    area.dosDir = parentDos->second;
    area.files.push_back(
        {hostPath, dosName, entry.size, entry.year, entry.month, entry.day});
  }
  if (refused) {
    consoleError("%s: not written%s", printableText(outDir).c_str(),
                 options.dosNames ? ""
                                  : " (--dos-names gives such names the "
                                    "DOS names of an image)");
    return kKitFailure;
  }

  // The order of the directories: the list of areas first, then the rest by
  // name.
  std::vector<Area> ordered;
  if (options.areas != nullptr) {
    std::vector<std::pair<std::string, std::string>> listed;
    if (!readAreas(options.areas, listed)) {
      return kKitFailure;
    }
    for (const auto& [folder, description] : listed) {
      const auto area = areas.find(folder);
      if (area == areas.end()) {
        consoleError("%s: %s holds no files to list",
                     printableText(options.areas).c_str(),
                     printableText(folder.empty() ? "." : folder).c_str());
        return kKitFailure;
      }
      area->second.description = description;
      ordered.push_back(std::move(area->second));
      areas.erase(area);
    }
  }
  for (auto& [folder, area] : areas) {
    ordered.push_back(std::move(area));
  }
  if (ordered.size() > kMostAreas) {
    consoleError("%s: %zu folders hold files; a conference has at most 999",
                 printableText(hostDir).c_str(), ordered.size());
    return kKitFailure;
  }

  if (options.iso != nullptr) {
    // A level-1 image holds eight levels of directories, its root the
    // first: deeper ones would be left out of it.
    const std::string imageTop = options.prefix.substr(3);
    for (const Area& area : ordered) {
      const std::string imageDir = imageTop + area.dosDir;
      if (std::count(imageDir.begin(), imageDir.end(), '\\') >
          static_cast<std::ptrdiff_t>(kDeepestImageLevel)) {
        consoleError(
            "%s: nested deeper than the %d levels of directories an image "
            "holds (as %s)",
            printableText(hostDir + (area.folder.empty() ? "" : "/") +
                          area.folder)
                .c_str(),
            kDeepestImageLevel + 1, printableText("\\" + imageDir).c_str());
        consoleError("%s: not written", printableText(outDir).c_str());
        return kKitFailure;
      }
    }
  }

  std::map<std::string, std::string> kept;
  if (options.keep) {
    kept = keptDescriptions(root);
  }
  const std::string prefixPath = options.prefix.substr(2);  // "\" and on
  const std::string listingDir =
      options.prefix.substr(0, 3) +
      (options.conferenceDir.empty() ? "" : options.conferenceDir + "\\");
  unsigned long counts[kNone + 1] = {};
  unsigned long fileCount = 0;
  int64_t byteCount = 0;
  std::vector<IndexedFile> indexed;
  std::vector<ImageEntry> imageFiles;
  std::vector<ListRecord> records;
  for (size_t a = 0; a < ordered.size(); ++a) {
    Area& area = ordered[a];
    std::sort(area.files.begin(), area.files.end(),
              [](const MadeFile& x, const MadeFile& y) {
                return x.dosName < y.dosName;
              });
    const std::string folderHost =
        area.folder.empty() ? hostDir : hostDir + "/" + area.folder;
    std::map<std::string, std::string> filesBbs;
    std::map<std::string, std::string> descriptIon;
    std::string bytes;
    if (readHostFile((folderHost + "/FILES.BBS").c_str(), bytes) == 0 ||
        readHostFile((folderHost + "/files.bbs").c_str(), bytes) == 0) {
      filesBbs = readFilesBbs(bytes);
    }
    bytes.clear();
    if (readHostFile((folderHost + "/DESCRIPT.ION").c_str(), bytes) == 0 ||
        readHostFile((folderHost + "/descript.ion").c_str(), bytes) == 0) {
      descriptIon = readDescriptIon(bytes);
    }
    const std::string download = prefixPath + area.dosDir;
    const std::string indexDir = options.prefix + area.dosDir;
    std::string listing;
    for (const MadeFile& file : area.files) {
      const size_t slash = file.hostPath.rfind('/');
      const std::string hostName =
          upperAsciiText(file.hostPath.substr(slash + 1));
      std::string text;
      std::string source;
      Source from = kNone;
      auto lookUp = [&](const std::map<std::string, std::string>& list) {
        auto found = list.find(file.dosName);
        if (found == list.end()) {
          found = list.find(hostName);
        }
        if (found == list.end()) {
          return false;
        }
        text = found->second;
        return true;
      };
      if (ArchiveReading reading =
              readArchiveDescription(file.hostPath, ArchiveReadingOptions());
          reading.found) {
        text = std::move(reading.description);
        from = kFromArchive;
      } else if (lookUp(filesBbs)) {
        from = kFromFilesBbs;
      } else if (lookUp(descriptIon)) {
        from = kFromDescriptIon;
      } else if (const auto k =
                     kept.find(upperAsciiText(download) + file.dosName);
                 k != kept.end()) {
        text = k->second;
        from = kKept;
      }
      std::vector<std::string> lines = cleanDescription(text, options.lines);
      if (lines.empty()) {
        from = kNone;
      }
      ++counts[from];
      if (!formatFileEntry(file.dosName, file.size, file.year, file.month,
                           file.day, lines, listing)) {
        consoleError("%s: its size or date does not fit a listing line",
                     printableText(file.hostPath).c_str());
        return kKitFailure;
      }
      ++fileCount;
      byteCount += file.size;
      indexed.push_back({file.dosName, indexDir, file.hostPath});
      imageFiles.push_back(
          {imagePath(prefixPath.substr(1) + area.dosDir) + file.dosName,
           file.hostPath.substr(hostDir.size())});
    }
    char name[8];
    std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(a + 1));
    const std::string path = root + name;
    int error = 0;
    std::unique_ptr<Stream> out = openStream(path.c_str(), "wt", &error);
    if (!out || out->write(listing.data(), listing.size()) != listing.size() ||
        (error = out->close()) != 0) {
      consoleError("%s/%s: the listing cannot be written (DOS error %d)",
                   printableText(outDir).c_str(), name,
                   out ? out->lastError() : error);
      return kKitFailure;
    }
    ListRecord record;
    std::memset(&record, ' ', sizeof record);
    record.reserved = 0;
    writeRecordField(record.listingPath, 30, listingDir + name);
    // Direct access puts the drive and a colon before the first 28 bytes.
    if (download.size() > 28 || download.find(' ') != std::string::npos) {
      consoleError("%s: its download path %s is longer than 28 characters",
                   printableText(folderHost).c_str(),
                   printableText(download).c_str());
      return kKitFailure;
    }
    writeRecordField(record.downloadPath, 30, download);
    writeRecordField(
        record.description, 35,
        area.description.empty()
            ? (area.folder.empty() ? std::string("Files") : area.folder)
            : area.description);
    records.push_back(record);
  }
  // Listings of a larger earlier run would be copied with the new ones.
  for (size_t n = records.size() + 1; n <= kMostAreas; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(n));
    const std::string path = root + name;
    if (fileSystem().exists(path.c_str())) {
      fileSystem().removeFile(path.c_str());
    }
  }
  const std::string list = root + "DIR.LST";
  bool written = openList(list.c_str(), "wb");
  for (size_t n = 0; written && n < records.size(); ++n) {
    currentRecord = records[n];
    written = writeRecord(static_cast<uint16_t>(n + 1));
  }
  written = closeList() && written;
  if (!written) {
    consoleError("%s/DIR.LST: cannot be written",
                 printableText(outDir).c_str());
    return kKitFailure;
  }
  FileArgument index;
  index.path = root + "QUORIN02.IDX";
  index.shown = outDir + "/QUORIN02.IDX";
  index.isHost = true;
  index.exists = fileSystem().exists(index.path.c_str());
  const int result = writeIndexOf(index, indexed);
  if (result != kKitSuccess) {
    return result;
  }
  if (options.iso != nullptr) {
    // The image library takes whole host paths only.
    const std::string hostTop = wholeHostPath(hostDir);
    const std::string outTop = wholeHostPath(outDir);
    if (hostTop.empty() || outTop.empty()) {
      consoleError("%s: the folders' own host paths cannot be had",
                   printableText(options.iso).c_str());
      return kKitFailure;
    }
    std::vector<ImageEntry> entries;
    std::set<std::string> made;
    auto addDirectories = [&](const std::string& path) {
      for (size_t slash = path.find('/'); slash != std::string::npos;
           slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        if (made.insert(directory).second) {
          entries.push_back({directory, ""});
        }
      }
    };
    const std::string templateDir =
        options.conferenceDir.empty() ? "" : options.conferenceDir + "/";
    std::vector<std::string> templateFiles = {"DIR.LST", "QUORIN02.IDX"};
    for (size_t n = 1; n <= records.size(); ++n) {
      char name[8];
      std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(n));
      templateFiles.push_back(name);
    }
    for (const std::string& name : templateFiles) {
      const std::string path = templateDir + name;
      addDirectories(path);
      entries.push_back({path, outTop + "/" + name});
    }
    for (const ImageEntry& file : imageFiles) {
      addDirectories(file.path);
      if (made.insert(file.path).second) {
        entries.push_back({file.path, hostTop + file.hostFile});
      } else {
        consoleError("%s: the image holds %s already",
                     printableText(file.hostFile).c_str(),
                     printableText(file.path).c_str());
        return kKitFailure;
      }
    }
    std::string error;
    if (!writeIsoImage(image.path, options.label, entries, error)) {
      consoleError("%s: %s", printableText(options.iso).c_str(),
                   printableText(error).c_str());
      return kKitFailure;
    }
  }
  consolePrint(
      "%s: %zu directories, %lu files, %lld bytes; descriptions: %lu from "
      "archives, %lu from FILES.BBS, %lu from DESCRIPT.ION, %lu kept, %lu "
      "files without one\n",
      printableText(outDir).c_str(), records.size(), fileCount,
      static_cast<long long>(byteCount), counts[kFromArchive],
      counts[kFromFilesBbs], counts[kFromDescriptIon], counts[kKept],
      counts[kNone]);
  return kKitSuccess;
}
