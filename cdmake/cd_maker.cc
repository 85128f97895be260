#include "cdmake/cd_maker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "archive/archive_descriptions.h"
#include "cdmake/iso_names.h"
#include "listing/listing_entries.h"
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
      dosName == "DLPATH.LST" || dosName == "DIR" ||
      dosName == kRunRecordName) {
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

// One of a folder's lists of descriptions, bounded as every text input is:
// one too large is said and left out; one that cannot be read stops the
// run, as its descriptions would be lost without the publisher knowing why.
bool readList(const std::string& hostPath, const std::string& folder,
              CdWarnings& warnings, std::string& bytes, CdProblems& problems) {
  if (hostPath.empty()) {
    return false;
  }
  const int error = readHostFile(hostPath.c_str(), bytes, kLargestTextInput);
  if (error != 0) {
    problems.push_back(printableHostText(hostPath) +
                       ": cannot be read (DOS error " + std::to_string(error) +
                       ")");
    return false;
  }
  if (bytes.size() > kLargestTextInput) {
    warnings.push_back({CdWarningKind::unreadList, folder,
                        printableHostText(hostPath) +
                            ": larger than 8 MiB, more than a list of "
                            "descriptions can be; not read"});
    return false;
  }
  return true;
}

bool readFolderDescriptions(const Area& area, FolderDescriptions& found,
                            CdWarnings& warnings, CdProblems& problems) {
  std::string bytes;
  const size_t before = problems.size();
  if (readList(area.filesBbs, area.folder, warnings, bytes, problems)) {
    found.filesBbs = readFilesBbs(bytes);
  }
  bytes.clear();
  if (readList(area.descriptIon, area.folder, warnings, bytes, problems)) {
    found.descriptIon = readDescriptIon(bytes);
  }
  return problems.size() == before;
}

// A file's description and where it came from.
DescriptionSource describe(const MadeFile& file, const std::string& folderPath,
                           const FolderDescriptions& folder,
                           const KeptDescription* kept,
                           const CdMakeSettings& settings, std::string& text,
                           CdCounts& counts, CdWarnings& warnings) {
  if (kept != nullptr && kept->isEdited) {
    text = kept->text;
    return DescriptionSource::kept;
  }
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
  ArchiveReading reading =
      readArchiveDescription(file.hostPath, settings.archives);
  if (reading.isUnreadable) {
    text = reading.problem;
    return DescriptionSource::unreadable;
  }
  if (reading.format != ArchiveFormat::none) {
    const std::string format = archiveFormatName(reading.format);
    ++counts.archives[format];
    if (!reading.method.empty()) {
      ++counts.methods[format][reading.method];
    }
    if (!reading.problem.empty()) {
      ++counts.unreadArchives;
      warnings.push_back({CdWarningKind::unreadDescription, folderPath,
                          printableHostText(file.hostPath) +
                              ": its description cannot be read (" +
                              reading.problem + ")"});
    }
  }
  if (reading.found) {
    text = std::move(reading.description);
    return DescriptionSource::archive;
  }
  if (lookUp(folder.filesBbs)) {
    return DescriptionSource::filesBbs;
  }
  if (lookUp(folder.descriptIon)) {
    return DescriptionSource::descriptIon;
  }
  if (kept != nullptr) {
    text = kept->text;
    return DescriptionSource::kept;
  }
  return DescriptionSource::none;
}

// 64-bit FNV-1a: enough to tell a listing changed by hand from the one
// written.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// A file by its DOS path, byte for byte, as far as the toolkit reads a text.
bool readWhole(const std::string& path, std::string& bytes) {
  std::unique_ptr<Stream> stream = openStream(path.c_str(), "rb");
  if (!stream) {
    return false;
  }
  char block[65536];
  size_t got;
  while ((got = stream->read(block, sizeof block)) > 0 &&
         bytes.size() <= kLargestTextInput) {
    bytes.append(block, got);
  }
  const bool whole = !stream->error() && bytes.size() <= kLargestTextInput;
  return stream->close() == 0 && whole;
}

// A DOS path reached through a drive of the toolkit's own, as the user
// knows it: its host path, where it can be had.
std::string shownDosPath(const std::string& dosPath) {
  FinalEntry entry;
  if (finalEntryOf(dosPath.c_str(), entry)) {
    return printableHostText(entry.directory + "/" + entry.name);
  }
  return printableText(dosPath);
}

// The DOS path of a name in the directory of a DOS path.
std::string besideDosPath(const std::string& path, const std::string& name) {
  const size_t cut = path.find_last_of("\\:");
  return (cut == std::string::npos ? "" : path.substr(0, cut + 1)) + name;
}

}  // namespace

bool nameEntries(const std::vector<HostEntry>& found,
                 const CdMakeSettings& settings, NamedTree& tree,
                 CdProblems& problems) {
  auto parts = [](const HostEntry& entry) {
    const size_t slash = entry.path.rfind('/');
    return std::make_pair(
        slash == std::string::npos ? "" : entry.path.substr(0, slash),
        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1));
  };
  auto fits = [&](const HostEntry& entry, const std::string& name) {
    return settings.forImage ? isLevelOneName(name, entry.isDirectory)
                             : isPlainDosName(name);
  };
  // The names that fit are every folder's first: a name given to another
  // never takes the place of one that is a file's own.
  std::map<std::string, std::set<std::string>> taken;
  std::vector<bool> isRepeat(found.size(), false);
  for (size_t i = 0; i < found.size(); ++i) {
    const auto [parent, name] = parts(found[i]);
    if (fits(found[i], name)) {
      isRepeat[i] = !taken[parent].insert(upperAsciiText(name)).second;
    }
  }
  // Where the numbers of one folder's names of one form go on.
  std::map<std::string, unsigned long> nextNumbers;
  bool refused = false;
  for (size_t i = 0; i < found.size(); ++i) {
    const HostEntry& entry = found[i];
    const auto [parent, name] = parts(entry);
    const auto parentDos = tree.dosFolders.find(parent);
    if (parentDos == tree.dosFolders.end()) {
      continue;  // below a folder that was refused
    }
    const std::string hostPath = settings.hostDir + "/" + entry.path;
    std::string dosName = upperAsciiText(name);
    if (!fits(entry, name)) {
      std::string asTyped;
      if (!settings.dosNames &&
          hostNameFit(name, &asTyped) == HostNameFit::deviceName) {
        problems.push_back(printableHostText(hostPath) +
                           ": the name of a DOS device, which DOS opens in "
                           "place of any file");
        refused = true;
        continue;
      }
      if (!settings.dosNames) {
        problems.push_back(
            printableHostText(hostPath) + ": not a DOS 8.3 name" +
            (isPlainDosName(name) ? " that a level-1 image can hold" : ""));
        refused = true;
        continue;
      }
      const std::string form =
          parent + "/" + levelOneName(name, entry.isDirectory, {});
      dosName = levelOneName(name, entry.isDirectory, taken[parent],
                             settings.forImage ? '_' : '~', &nextNumbers[form]);
      if (dosName.empty()) {
        problems.push_back(printableHostText(hostPath) +
                           ": every DOS name it could be given is taken");
        refused = true;
        continue;
      }
      taken[parent].insert(dosName);
    } else if (isRepeat[i]) {
      problems.push_back(printableHostText(hostPath) + ": DOS shows it as " +
                         printableText(dosName) + ", taken already");
      refused = true;
      continue;
    }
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
  std::map<std::string, std::string> filesBbs;
  std::map<std::string, std::string> descriptIon;
  for (const NamedEntry& entry : tree.entries) {
    if (entry.host.isDirectory) {
      continue;
    }
    const std::string hostPath = settings.hostDir + "/" + entry.path;
    if (entry.dosName == "FILES.BBS" || entry.dosName == "DESCRIPT.ION") {
      (entry.dosName == "FILES.BBS" ? filesBbs : descriptIon)[entry.parent] =
          hostPath;
      continue;
    }
    const bool inTemplate =
        std::find(place.folders.begin(), place.folders.end(), entry.parent) !=
        place.folders.end();
    if ((inTemplate &&
         (isTemplateName(entry.dosName) || entry.dosName == place.page ||
          (!place.image.empty() &&
           isSameHostFile(place.image.c_str(), hostPath.c_str())))) ||
        (place.isTempName != nullptr && place.isTempName(entry.dosName))) {
      continue;
    }
    Area& area = areas[entry.parent];
    area.folder = entry.parent;
    area.dosDir = tree.dosFolders.at(entry.parent);
    area.files.push_back({hostPath, entry.dosName, entry.host.size,
                          entry.host.year, entry.host.month, entry.host.day});
  }
  for (auto& [folder, area] : areas) {
    if (const auto list = filesBbs.find(folder); list != filesBbs.end()) {
      area.filesBbs = list->second;
    }
    if (const auto list = descriptIon.find(folder); list != descriptIon.end()) {
      area.descriptIon = list->second;
    }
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
      problems.push_back(printableHostText(listShown) + ": " +
                         printableHostText(folder.empty() ? "." : folder) +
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
    problems.push_back(printableHostText(settings.hostDir) + ": " +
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
      problems.push_back(printableHostText(shownFolder(settings, area.folder)) +
                         ": nested deeper than the " +
                         std::to_string(kDeepestImageLevel + 1) +
                         " levels of directories an image holds (as " +
                         printableText("\\" + imageDir) + ")");
      return false;
    }
  }
  return true;
}

std::string bytesSum(const std::string& bytes) {
  char sum[40];
  std::snprintf(sum, sizeof sum, "%zu %016llx", bytes.size(),
                static_cast<unsigned long long>(fnv1a(bytes)));
  return sum;
}

std::string runRecordText(const std::vector<std::string>& listingBytes) {
  std::string text = "cd make: the listings as written\r\n";
  for (size_t n = 0; n < listingBytes.size(); ++n) {
    text += listingName(n + 1) + " " + bytesSum(listingBytes[n]) + "\r\n";
  }
  return text;
}

RunRecord readRunRecord(const std::string& text) {
  RunRecord record;
  record.exists = true;
  size_t from = text.find('\n');
  while (from != std::string::npos && from + 1 < text.size()) {
    const size_t end = text.find('\n', from + 1);
    std::string line =
        text.substr(from + 1, end == std::string::npos ? std::string::npos
                                                       : end - from - 1);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) {
      record.listings[line.substr(0, blank)] = line.substr(blank + 1);
    }
    from = end;
  }
  return record;
}

bool changedListings(const std::string& root, const std::string& shownDir,
                     const RunRecord& last, std::vector<std::string>& changed,
                     CdProblems& problems) {
  if (!fileSystem().exists((root + "DIR.LST").c_str())) {
    return true;
  }
  // One look at the folder answers for all 999 names.
  const std::unique_ptr<DirectoryFiles> files =
      fileSystem().filesIn(root.c_str());
  for (size_t n = 1; n <= kMostAreas; ++n) {
    const std::string name = listingName(n);
    const std::string path = root + name;
    if (!files->isReadable(name.c_str())) {
      continue;
    }
    std::string bytes;
    if (!readWhole(path, bytes)) {
      problems.push_back(printableHostText(shownDir) + "/" + name +
                         ": cannot be read whole, to be compared with what "
                         "the last run wrote");
      return false;
    }
    const auto written = last.listings.find(name);
    if (written == last.listings.end() || written->second != bytesSum(bytes)) {
      changed.push_back(name);
    }
  }
  return true;
}

bool keptDescriptions(const std::string& root, const std::string& shownDir,
                      const std::vector<std::string>& edited,
                      std::map<std::string, KeptDescription>& kept,
                      CdProblems& problems) {
  const std::string list = root + "DIR.LST";
  if (!fileSystem().exists(list.c_str())) {
    return true;
  }
  std::string bytes;
  if (!readWhole(list, bytes) || bytes.size() % sizeof(ListRecord) != 0 ||
      bytes.size() / sizeof(ListRecord) > kMostAreas) {
    problems.push_back(printableHostText(shownDir) +
                       "/DIR.LST: cut short or damaged, so the descriptions "
                       "of its listings cannot be kept");
    return false;
  }
  for (size_t i = 0; i < bytes.size() / sizeof(ListRecord); ++i) {
    char field[31];
    std::memcpy(field, bytes.data() + i * sizeof(ListRecord) + 30, 30);
    field[30] = '\0';
    cutAtFirstSpace(field);
    const std::string download = upperAsciiText(field);
    const std::string name = listingName(i + 1);
    const bool isEdited =
        std::find(edited.begin(), edited.end(), name) != edited.end();
    std::vector<ListingEntry> entries;
    if (!readListingEntries((root + name).c_str(), entries)) {
      problems.push_back(printableHostText(shownDir) + "/" + name +
                         ": named by DIR.LST but cannot be read whole, so "
                         "its descriptions cannot be kept");
      return false;
    }
    for (const ListingEntry& entry : entries) {
      KeptDescription& one = kept[download + upperAsciiText(entry.name)];
      one.isEdited = isEdited;
      one.text.clear();
      for (size_t line = 0; line < entry.description.size(); ++line) {
        one.text += (line == 0 ? "" : "\n") + entry.description[line];
      }
    }
  }
  return true;
}

bool makeListings(std::vector<Area>& ordered, const CdMakeSettings& settings,
                  const std::map<std::string, KeptDescription>& kept,
                  std::vector<std::string>& texts, CdCounts& counts,
                  CdWarnings& warnings, CdProblems& problems) {
  const std::string prefixPath = settings.prefix.substr(2);  // "\" and on
  for (Area& area : ordered) {
    std::sort(area.files.begin(), area.files.end(),
              [](const MadeFile& x, const MadeFile& y) {
                return x.dosName < y.dosName;
              });
    FolderDescriptions folder;
    if (!readFolderDescriptions(area, folder, warnings, problems)) {
      return false;
    }
    const std::string keptDir = upperAsciiText(prefixPath + area.dosDir);
    std::string listing;
    for (MadeFile& file : area.files) {
      if (file.size > kLargestFile) {
        problems.push_back(printableHostText(file.hostPath) +
                           ": larger than the 4 GiB a listing and a CD "
                           "image can carry");
        return false;
      }
      if (file.dosName.find('.') == std::string::npos) {
        // A listing line names a file by NAME.EXT: without the dot the BBS
        // shows the line as text, and offers no download of it.
        warnings.push_back({CdWarningKind::noExtension, area.folder,
                            printableHostText(file.hostPath) +
                                ": a name without an extension, which the "
                                "BBS shows as a line of text, not as a file "
                                "to download"});
      }
      if (file.year < 1980) {
        warnings.push_back({CdWarningKind::oldDate, area.folder,
                            printableHostText(file.hostPath) +
                                ": dated before 1980; listed as of 01-01-80, "
                                "as DOS shows it"});
        file.year = 1980;
        file.month = file.day = 1;
        file.isDateRaised = true;
      }
      std::string text;
      const auto keptOne = kept.find(keptDir + file.dosName);
      DescriptionSource from =
          describe(file, area.folder, folder,
                   keptOne == kept.end() ? nullptr : &keptOne->second, settings,
                   text, counts, warnings);
      if (from == DescriptionSource::unreadable) {
        problems.push_back(printableHostText(file.hostPath) + ": " +
                           printableHostText(text));
        return false;
      }
      bool shortened = false;
      std::vector<std::string> lines =
          cleanDescription(text, settings.lines, &shortened);
      if (lines.empty()) {
        from = DescriptionSource::none;
      }
      counts.shortened += shortened ? 1 : 0;
      ++counts[from];
      if (!formatFileEntry(file.dosName, file.size, file.year, file.month,
                           file.day, lines, listing)) {
        problems.push_back(printableHostText(file.hostPath) +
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

std::string listingBytes(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 40);
  for (const char c : text) {
    if (c == '\n') {
      bytes += '\r';
    }
    bytes += c;
  }
  return bytes;
}

std::string listingName(size_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "DIR%03u", static_cast<unsigned>(number));
  return name;
}

std::vector<std::string> listingsBeyond(const std::string& root, size_t count) {
  std::vector<std::string> beyond;
  const std::unique_ptr<DirectoryFiles> files =
      fileSystem().filesIn(root.c_str());
  for (size_t n = count + 1; n <= kMostAreas; ++n) {
    const std::string name = listingName(n);
    if (files->isReadable(name.c_str())) {
      beyond.push_back(root + name);
    }
  }
  return beyond;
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
      problems.push_back(printableHostText(shownFolder(settings, area.folder)) +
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

bool writeListFile(const std::string& path,
                   const std::vector<ListRecord>& records) {
  bool written = openList(path.c_str(), "wb");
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

bool imageEntries(const std::vector<Area>& ordered,
                  const std::vector<TemplateFile>& templateFiles,
                  const CdMakeSettings& settings, const std::string& hostTop,
                  std::vector<ImageEntry>& entries, CdProblems& problems) {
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
  for (const TemplateFile& file : templateFiles) {
    const std::string path = templateDir + file.name;
    addDirectories(path);
    made.insert(path);
    entries.push_back({path, file.hostFile, true});
  }
  const std::string top = imagePath(settings.prefix.substr(3));
  for (const Area& area : ordered) {
    const std::string directory = top + imagePath(area.dosDir);
    for (const MadeFile& file : area.files) {
      const std::string path = directory + file.dosName;
      const std::string below = file.hostPath.substr(settings.hostDir.size());
      addDirectories(path);
      if (!made.insert(path).second) {
        problems.push_back(printableHostText(settings.hostDir + below) +
                           ": the image holds " + printableText(path) +
                           " already");
        return false;
      }
      entries.push_back({path, hostTop + below, false, file.isDateRaised});
    }
  }
  return true;
}

bool commitOutputs(const std::vector<Replacement>& set,
                   const std::vector<std::string>& removals,
                   CdProblems& problems, CdProblems& leftBehind) {
  struct Done {
    std::string path;   // the file's place
    std::string aside;  // where the earlier file went; empty when none
    bool isNew;         // the new file took the place
  };
  std::vector<Done> done;
  unsigned asides = 0;
  auto setAside = [&](const std::string& path, std::string& aside) {
    if (!fileSystem().exists(path.c_str())) {
      return 0;
    }
    char name[16];
    std::snprintf(name, sizeof name, "IDXB%c%03u.$$$", 'R' + asides / 1000,
                  asides % 1000);
    ++asides;
    aside = besideDosPath(path, name);
    return fileSystem().renameFile(path.c_str(), aside.c_str());
  };
  auto putBack = [&]() {
    for (auto step = done.rbegin(); step != done.rend(); ++step) {
      const int error =
          !step->aside.empty()
              ? fileSystem().renameFile(step->aside.c_str(), step->path.c_str())
          : step->isNew ? fileSystem().removeFile(step->path.c_str())
                        : 0;
      if (error != 0) {
        leftBehind.push_back(
            shownDosPath(step->aside.empty() ? step->path : step->aside) +
            ": cannot be put back (DOS error " + std::to_string(error) + ")");
      }
    }
    for (const Replacement& file : set) {
      if (fileSystem().exists(file.temp.c_str()) &&
          fileSystem().removeFile(file.temp.c_str()) != 0) {
        leftBehind.push_back(shownDosPath(file.temp));
      }
    }
  };
  auto fail = [&](const std::string& shown, const char* what, int error) {
    problems.push_back(shown + what + std::to_string(error) + ")");
    putBack();
    return false;
  };
  if (set.empty()) {
    return true;
  }
  // The file that makes the set valid goes aside first, so that a run
  // stopped half way leaves no template that installs as a mix of two.
  const Replacement& last = set.back();
  std::string aside;
  if (const int error = setAside(last.path, aside); error != 0) {
    return fail(printableHostText(last.shown),
                ": cannot be replaced (DOS error ", error);
  }
  done.push_back({last.path, aside, false});
  for (size_t i = 0; i + 1 < set.size(); ++i) {
    const Replacement& file = set[i];
    aside.clear();
    int error = setAside(file.path, aside);
    if (error == 0) {
      done.push_back({file.path, aside, false});
      error = fileSystem().renameFile(file.temp.c_str(), file.path.c_str());
    }
    if (error != 0) {
      return fail(printableHostText(file.shown),
                  ": the new file cannot take its place (DOS error ", error);
    }
    done.push_back({file.path, "", true});
  }
  for (const std::string& path : removals) {
    aside.clear();
    if (const int error = setAside(path, aside); error != 0) {
      return fail(shownDosPath(path), ": cannot be removed (DOS error ", error);
    }
    done.push_back({path, aside, false});
  }
  if (const int error =
          fileSystem().renameFile(last.temp.c_str(), last.path.c_str());
      error != 0) {
    return fail(printableHostText(last.shown),
                ": the new file cannot take its place (DOS error ", error);
  }
  for (const Done& step : done) {
    if (!step.aside.empty() &&
        fileSystem().removeFile(step.aside.c_str()) != 0) {
      leftBehind.push_back(shownDosPath(step.aside));
    }
  }
  return true;
}
