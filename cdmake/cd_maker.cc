#include "cdmake/cd_maker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "archive/archive_descriptions.h"
#include "cdmake/iso_names.h"
#include "listing/listing_line.h"
#include "listing/listing_writer.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

bool isTemplateName(const std::string& dosName) {
  if (dosName == "DIR.LST" || dosName == "QUORIN02.IDX" ||
      dosName == "DLPATH.LST" || dosName == "DIR") {
    return true;
  }
  return dosName.size() == 6 && dosName.compare(0, 3, "DIR") == 0 &&
         std::all_of(dosName.begin() + 3, dosName.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::string shownFolder(const CdMakeSettings& settings,
                        const std::string& folder) {
  return folder.empty() ? settings.hostDir : settings.hostDir + "/" + folder;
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

// The descriptions a folder keeps beside its files.
struct FolderDescriptions {
  std::map<std::string, std::string> filesBbs;
  std::map<std::string, std::string> descriptIon;
};

FolderDescriptions readFolderDescriptions(const std::string& folderHost) {
  FolderDescriptions found;
  std::string bytes;
  if (readHostFile((folderHost + "/FILES.BBS").c_str(), bytes) == 0 ||
      readHostFile((folderHost + "/files.bbs").c_str(), bytes) == 0) {
    found.filesBbs = readFilesBbs(bytes);
  }
  bytes.clear();
  if (readHostFile((folderHost + "/DESCRIPT.ION").c_str(), bytes) == 0 ||
      readHostFile((folderHost + "/descript.ion").c_str(), bytes) == 0) {
    found.descriptIon = readDescriptIon(bytes);
  }
  return found;
}

// A file's description and where it came from.
DescriptionSource describe(const MadeFile& file,
                           const FolderDescriptions& folder,
                           const std::map<std::string, std::string>& kept,
                           const std::string& keptKey,
                           const ArchiveReadingOptions& archives,
                           std::string& text) {
  const size_t slash = file.hostPath.rfind('/');
  const std::string hostName = upperAsciiText(file.hostPath.substr(slash + 1));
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
  if (ArchiveReading reading = readArchiveDescription(file.hostPath, archives);
      reading.found) {
    text = std::move(reading.description);
    return DescriptionSource::archive;
  }
  if (lookUp(folder.filesBbs)) {
    return DescriptionSource::filesBbs;
  }
  if (lookUp(folder.descriptIon)) {
    return DescriptionSource::descriptIon;
  }
  if (const auto k = kept.find(keptKey); k != kept.end()) {
    text = k->second;
    return DescriptionSource::kept;
  }
  return DescriptionSource::none;
}

}  // namespace

bool nameEntries(const std::vector<HostEntry>& found,
                 const CdMakeSettings& settings, NamedTree& tree,
                 CdProblems& problems) {
  std::map<std::string, std::set<std::string>> takenNames;
  bool refused = false;
  auto fits = [&settings](const std::string& name, bool isDirectory) {
    return settings.forImage ? isLevelOneName(name, isDirectory)
                             : isPlainDosName(name);
  };
  // A name that fits keeps it: a name given under dosNames is chosen apart
  // from every one of them in its folder, not only those before it.
  std::map<std::string, std::set<std::string>> fitNames;
  for (const HostEntry& entry : found) {
    const size_t slash = entry.path.rfind('/');
    const std::string name =
        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    if (settings.dosNames && fits(name, entry.isDirectory)) {
      fitNames[slash == std::string::npos ? "" : entry.path.substr(0, slash)]
          .insert(upperAsciiText(name));
    }
  }
  for (const HostEntry& entry : found) {
    const size_t slash = entry.path.rfind('/');
    const std::string parent =
        slash == std::string::npos ? "" : entry.path.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    const auto parentDos = tree.dosFolders.find(parent);
    if (parentDos == tree.dosFolders.end()) {
      continue;  // below a folder that was refused
    }
    const std::string hostPath = settings.hostDir + "/" + entry.path;
    std::set<std::string>& taken = takenNames[parent];
    std::string dosName = upperAsciiText(name);
    const bool isFit = fits(name, entry.isDirectory);
    if (!isFit) {
      std::string asTyped;
      if (!settings.dosNames &&
          hostNameFit(name, &asTyped) == HostNameFit::deviceName) {
        problems.push_back(printableText(hostPath) +
                           ": the name of a DOS device, which DOS opens in "
                           "place of any file");
        refused = true;
        continue;
      }
      if (!settings.dosNames) {
        problems.push_back(
            printableText(hostPath) + ": not a DOS 8.3 name" +
            (isPlainDosName(name) ? " that a level-1 image can hold" : ""));
        refused = true;
        continue;
      }
      dosName = levelOneName(name, entry.isDirectory, taken, fitNames[parent]);
    } else if (taken.count(dosName) != 0) {
      problems.push_back(printableText(hostPath) + ": DOS shows it as " +
                         printableText(dosName) + ", taken already");
      refused = true;
      continue;
    }
    taken.insert(dosName);
    if (entry.isDirectory) {
      tree.dosFolders[entry.path] = parentDos->second + dosName + "\\";
    }
    tree.entries.push_back({entry.path, parent, dosName, entry});
  }
  return !refused;
}

std::vector<std::string> templateFoldersOf(const NamedTree& tree,
                                           const std::string& hostDir,
                                           const std::string& root) {
  std::vector<std::string> folders;
  if (isSameHostFile(root.c_str(), hostDir.c_str())) {
    folders.push_back("");
  }
  for (const NamedEntry& entry : tree.entries) {
    if (entry.host.isDirectory &&
        isSameHostFile(root.c_str(), (hostDir + "/" + entry.path).c_str())) {
      folders.push_back(entry.path);
    }
  }
  return folders;
}

std::map<std::string, Area> collectAreas(const NamedTree& tree,
                                         const CdMakeSettings& settings,
                                         const TemplatePlace& place) {
  std::map<std::string, Area> areas;
  for (const NamedEntry& entry : tree.entries) {
    if (entry.host.isDirectory) {
      continue;
    }
    const std::string hostPath = settings.hostDir + "/" + entry.path;
    const bool inTemplate =
        std::find(place.folders.begin(), place.folders.end(), entry.parent) !=
        place.folders.end();
    if ((inTemplate &&
         (isTemplateName(entry.dosName) ||
          (!place.image.empty() &&
           isSameHostFile(place.image.c_str(), hostPath.c_str())))) ||
        entry.dosName == "FILES.BBS" || entry.dosName == "DESCRIPT.ION" ||
        (place.isTempName != nullptr && place.isTempName(entry.dosName))) {
      continue;
    }
    Area& area = areas[entry.parent];
    area.folder = entry.parent;
    area.dosDir = tree.dosFolders.at(entry.parent);
    area.files.push_back({hostPath, entry.dosName, entry.host.size,
                          entry.host.year, entry.host.month, entry.host.day});
  }
  return areas;
}

std::vector<std::pair<std::string, std::string>> readAreaList(
    const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> areas;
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
  return areas;
}

bool orderAreas(std::map<std::string, Area> areas,
                const std::vector<std::pair<std::string, std::string>>& listed,
                const std::string& listShown, const CdMakeSettings& settings,
                std::vector<Area>& ordered, CdProblems& problems) {
  for (const auto& [folder, description] : listed) {
    const auto area = areas.find(folder);
    if (area == areas.end()) {
      problems.push_back(printableText(listShown) + ": " +
                         printableText(folder.empty() ? "." : folder) +
                         " holds no files to list");
      return false;
    }
    area->second.description = description;
    ordered.push_back(std::move(area->second));
    areas.erase(area);
  }
  for (auto& [folder, area] : areas) {
    ordered.push_back(std::move(area));
  }
  if (ordered.size() > kMostAreas) {
    problems.push_back(printableText(settings.hostDir) + ": " +
                       std::to_string(ordered.size()) +
                       " folders hold files; a conference has at most 999");
    return false;
  }
  return true;
}

bool checkImageDepth(const std::vector<Area>& ordered,
                     const CdMakeSettings& settings, CdProblems& problems) {
  const std::string imageTop = settings.prefix.substr(3);
  for (const Area& area : ordered) {
    const std::string imageDir = imageTop + area.dosDir;
    if (std::count(imageDir.begin(), imageDir.end(), '\\') >
        static_cast<std::ptrdiff_t>(kDeepestImageLevel)) {
      problems.push_back(printableText(shownFolder(settings, area.folder)) +
                         ": nested deeper than the " +
                         std::to_string(kDeepestImageLevel + 1) +
                         " levels of directories an image holds (as " +
                         printableText("\\" + imageDir) + ")");
      return false;
    }
  }
  return true;
}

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
    const std::string path = root + listingName(i + 1);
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

bool makeListings(std::vector<Area>& ordered, const CdMakeSettings& settings,
                  const std::map<std::string, std::string>& kept,
                  std::vector<std::string>& texts, CdCounts& counts,
                  CdProblems& problems) {
  const std::string prefixPath = settings.prefix.substr(2);  // "\" and on
  for (Area& area : ordered) {
    std::sort(area.files.begin(), area.files.end(),
              [](const MadeFile& x, const MadeFile& y) {
                return x.dosName < y.dosName;
              });
    const FolderDescriptions folder =
        readFolderDescriptions(shownFolder(settings, area.folder));
    const std::string keptDir = upperAsciiText(prefixPath + area.dosDir);
    std::string listing;
    for (const MadeFile& file : area.files) {
      std::string text;
      DescriptionSource from = describe(
          file, folder, kept, keptDir + file.dosName, settings.archives, text);
      std::vector<std::string> lines = cleanDescription(text, settings.lines);
      if (lines.empty()) {
        from = DescriptionSource::none;
      }
      ++counts[from];
      if (!formatFileEntry(file.dosName, file.size, file.year, file.month,
                           file.day, lines, listing)) {
        problems.push_back(printableText(file.hostPath) +
                           ": its size or date does not fit a listing line");
        return false;
      }
      ++counts.files;
      counts.bytes += file.size;
    }
    texts.push_back(std::move(listing));
  }
  return true;
}

std::string listingName(size_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(number));
  return name;
}

bool writeListings(const std::string& root, const std::string& shownDir,
                   const std::vector<std::string>& texts,
                   CdProblems& problems) {
  for (size_t a = 0; a < texts.size(); ++a) {
    const std::string name = listingName(a + 1);
    const std::string path = root + name;
    int error = 0;
    std::unique_ptr<Stream> out = openStream(path.c_str(), "wt", &error);
    if (!out ||
        out->write(texts[a].data(), texts[a].size()) != texts[a].size() ||
        (error = out->close()) != 0) {
      problems.push_back(printableText(shownDir) + "/" + name +
                         ": the listing cannot be written (DOS error " +
                         std::to_string(out ? out->lastError() : error) + ")");
      return false;
    }
  }
  // Listings of a larger earlier run would be copied with the new ones.
  for (size_t n = texts.size() + 1; n <= kMostAreas; ++n) {
    const std::string path = root + listingName(n);
    if (fileSystem().exists(path.c_str())) {
      fileSystem().removeFile(path.c_str());
    }
  }
  return true;
}

bool makeRecords(const std::vector<Area>& ordered,
                 const CdMakeSettings& settings,
                 std::vector<ListRecord>& records, CdProblems& problems) {
  const std::string prefixPath = settings.prefix.substr(2);
  const std::string listingDir =
      settings.prefix.substr(0, 3) +
      (settings.conferenceDir.empty() ? "" : settings.conferenceDir + "\\");
  for (size_t a = 0; a < ordered.size(); ++a) {
    const Area& area = ordered[a];
    const std::string download = prefixPath + area.dosDir;
    // Direct access puts the drive and a colon before the first 28 bytes.
    if (download.size() > 28 || download.find(' ') != std::string::npos) {
      problems.push_back(printableText(shownFolder(settings, area.folder)) +
                         ": its download path " + printableText(download) +
                         " is longer than 28 characters");
      return false;
    }
    ListRecord record;
    std::memset(&record, ' ', sizeof record);
    record.reserved = 0;
    writeRecordField(record.listingPath, 30, listingDir + listingName(a + 1));
    writeRecordField(record.downloadPath, 30, download);
    writeRecordField(
        record.description, 35,
        area.description.empty()
            ? (area.folder.empty() ? std::string("Files") : area.folder)
            : area.description);
    records.push_back(record);
  }
  return true;
}

bool writeListFile(const std::string& root,
                   const std::vector<ListRecord>& records) {
  const std::string list = root + "DIR.LST";
  bool written = openList(list.c_str(), "wb");
  for (size_t n = 0; written && n < records.size(); ++n) {
    currentRecord = records[n];
    written = writeRecord(static_cast<uint16_t>(n + 1));
  }
  return closeList() && written;
}

std::vector<IndexedFile> indexedFiles(const std::vector<Area>& ordered,
                                      const CdMakeSettings& settings) {
  std::vector<IndexedFile> indexed;
  for (const Area& area : ordered) {
    const std::string directory = settings.prefix + area.dosDir;
    for (const MadeFile& file : area.files) {
      indexed.push_back({file.dosName, directory, file.hostPath});
    }
  }
  return indexed;
}

bool imageEntries(const std::vector<Area>& ordered, size_t listings,
                  const CdMakeSettings& settings, const std::string& hostTop,
                  const std::string& outTop, std::vector<ImageEntry>& entries,
                  CdProblems& problems) {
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
      settings.conferenceDir.empty() ? "" : settings.conferenceDir + "/";
  std::vector<std::string> templateFiles = {"DIR.LST", "QUORIN02.IDX"};
  for (size_t n = 1; n <= listings; ++n) {
    templateFiles.push_back(listingName(n));
  }
  for (const std::string& name : templateFiles) {
    const std::string path = templateDir + name;
    addDirectories(path);
    made.insert(path);
    entries.push_back({path, outTop + "/" + name});
  }
  const std::string top = imagePath(settings.prefix.substr(3));
  for (const Area& area : ordered) {
    const std::string directory = top + imagePath(area.dosDir);
    for (const MadeFile& file : area.files) {
      const std::string path = directory + file.dosName;
      const std::string below = file.hostPath.substr(settings.hostDir.size());
      addDirectories(path);
      if (!made.insert(path).second) {
        problems.push_back(printableText(below) + ": the image holds " +
                           printableText(path) + " already");
        return false;
      }
      entries.push_back({path, hostTop + below});
    }
  }
  return true;
}
