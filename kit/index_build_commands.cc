// index build and index scan: a new index from a manifest of DOS paths or
// from a host tree, written beside the old one and put in its place whole.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "index/index_builder.h"
#include "index/index_check.h"
#include "index/index_file.h"
#include "kit/index_writer.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/kit_names.h"
#include "kit/kit_warnings.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

// The format's counts are 16-bit.
constexpr size_t kMostNames = 65535;

// One name of the new index, small so that 65,535 of them sort fast: its key
// with the top bit of each byte flipped, so that memcmp orders the keys as
// the lookup compares them (bytes signed), its directory's number, and where
// it came from (a manifest line, a host entry), which also keeps equal keys
// in their order.
struct BuildEntry {
  unsigned char key[kNameKeySize];
  uint32_t directory;
  uint32_t origin;
};

struct Build {
  std::vector<BuildEntry> entries;
  std::vector<std::string> directories;
  std::unordered_map<std::string, uint32_t> directoryNumbers;

  void add(const std::string& name, const std::string& directory,
           uint32_t origin) {
    BuildEntry entry;
    makeNameKey(name.c_str());
    flipKeyOrder(searchKey, entry.key);
    // Manifests list a directory's files together: the last directory is
    // tried before the table.
    if (!directories.empty() && directories.back() == directory) {
      entry.directory = static_cast<uint32_t>(directories.size() - 1);
    } else {
      const auto found = directoryNumbers.emplace(
          directory, static_cast<uint32_t>(directories.size()));
      if (found.second) {
        directories.push_back(directory);
      }
      entry.directory = found.first->second;
    }
    entry.origin = origin;
    entries.push_back(entry);
  }

  void sort() {
    std::sort(entries.begin(), entries.end(),
              [](const BuildEntry& a, const BuildEntry& b) {
                const int order = std::memcmp(a.key, b.key, kNameKeySize);
                return order != 0 ? order < 0 : a.origin < b.origin;
              });
  }
};

std::string nameOf(const BuildEntry& entry) {
  char key[kNameKeySize];
  flipKeyOrder(entry.key, reinterpret_cast<unsigned char*>(key));
  return keyAsFileName(key);
}

bool checkOutput(const FileArgument& out) {
  std::string name;
  if (!dosFileNameOf(out.path.c_str(), name) || out.isDirectory) {
    consoleError("%s: not a name the new index can take",
                 printableText(out.shown).c_str());
    return false;
  }
  // The new index takes the name by a rename, which would put a file in the
  // place of a device or a pipe of that name.
  if (out.exists && !fileSystem().isRegularFile(out.path.c_str())) {
    consoleError("%s: a device, a pipe or a socket, not an index; not replaced",
                 printableText(out.shown).c_str());
    return false;
  }
  if (out.exists && !fileSystem().isReadWrite(out.path.c_str())) {
    consoleError("%s: read-only; not replaced",
                 printableText(out.shown).c_str());
    return false;
  }
  warnOfHostName(out, "an index");
  return true;
}

bool buildInto(const std::string& temp, const Build& build) {
  if (!openIndex(temp.c_str(), "r+b") || !indexBuildCommand("OPEN")) {
    closeIndex();
    return false;
  }
  bool built = true;
  uint32_t lastDirectory = UINT32_MAX;
  for (const BuildEntry& entry : build.entries) {
    if (entry.directory != lastDirectory) {
      built = indexBuildCommand(build.directories[entry.directory].c_str());
      lastDirectory = entry.directory;
    }
    built = built && addIndexName(nameOf(entry).c_str());
    if (!built) {
      break;
    }
  }
  // A build that stopped half way is still closed, so that it lets go of
  // what it holds.
  built = indexBuildCommand("CLOSE") && built;
  return closeIndex() && built;
}

// Says every name that two entries share. `where` tells an entry's origin.
// True when there is none.
template <typename Where>
bool reportDuplicates(const Build& build, bool refuse, Where where) {
  bool unique = true;
  WarningKind repeats("names listed already", refuse ? "" : "warning: ");
  for (size_t i = 1; i < build.entries.size(); ++i) {
    const BuildEntry& entry = build.entries[i];
    const BuildEntry& first = build.entries[i - 1];
    if (std::memcmp(entry.key, first.key, kNameKeySize) != 0) {
      continue;
    }
    unique = false;
    const std::string& directory = build.directories[entry.directory];
    repeats.warn(directory,
                 where(entry) + ": " + printableText(nameOf(entry)) + " in " +
                     printableText(directory) + " is listed already by " +
                     where(first) + ", in " +
                     printableText(build.directories[first.directory]));
  }
  repeats.finish();
  return unique;
}

// The new index, complete, in a temporary file beside `out`.
int writeIndexTemp(const FileArgument& out, Build& build, std::string& temp) {
  const char* shown = out.shown.c_str();
  if (build.entries.size() > kMostNames) {
    consoleError("%s: %zu names; an index holds at most 65,535",
                 printableText(shown).c_str(), build.entries.size());
    return kKitFailure;
  }
  const int error = createTempBeside(out.path.c_str(),
                                     std::string(kIndexHeaderSize, '\0'), temp);
  if (error != 0) {
    consoleError("%s: no temporary file can be made beside it (DOS error %d)",
                 printableText(shown).c_str(), error);
    return kKitFailure;
  }
  if (!buildInto(temp, build)) {
    consoleError("%s: the new index cannot be written",
                 printableText(shown).c_str());
    removeTemp(temp);
    return kKitFailure;
  }
  return kKitSuccess;
}

int writeIndexFile(const FileArgument& out, Build& build) {
  std::string temp;
  const int result = writeIndexTemp(out, build, temp);
  return result != kKitSuccess ? result
                               : replaceWithTemp(temp, out.path.c_str(),
                                                 "index", out.shown.c_str());
}

// A manifest names at most the files an index can hold, one a line; a
// line is a DOS path. Past this much it is no manifest.
constexpr size_t kLargestManifest = kMostNames * 128;

bool readManifest(const char* manifest, std::string& text) {
  if (manifest == nullptr || std::strcmp(manifest, "-") == 0) {
    const int error = readStandardInput(text, kLargestManifest);
    if (error != 0) {
      consoleError("standard input cannot be read (DOS error %d)", error);
      return false;
    }
    if (text.size() > kLargestManifest) {
      consoleError(
          "standard input: more than %zu bytes, more than a manifest of %zu "
          "DOS paths can be; not read",
          kLargestManifest, kMostNames);
      return false;
    }
    return true;
  }
  FileArgument file;
  if (!takeFileArgument(manifest, file)) {
    return false;
  }
  if (!file.exists) {
    consoleError("%s: no such manifest%s", printableText(manifest).c_str(),
                 takenAs(file));
    return false;
  }
  if (file.isHost) {
    // A manifest is plain text of any name: it is read straight from the
    // host.
    const int error = readHostFile(manifest, text);
    if (error != 0) {
      consoleError("%s: the manifest cannot be read (DOS error %d)",
                   printableText(manifest).c_str(), error);
      return false;
    }
    return true;
  }
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(file.path.c_str(), "rb", &error);
  if (!stream) {
    consoleError("%s: the manifest cannot be opened (DOS error %d)",
                 printableText(manifest).c_str(), error);
    return false;
  }
  char buffer[65536];
  size_t got;
  while (text.size() <= kLargestManifest &&
         (got = stream->read(buffer, sizeof buffer)) > 0) {
    text.append(buffer, got);
  }
  if (text.size() > kLargestManifest) {
    consoleError(
        "%s: more than %zu bytes, more than a manifest of %zu DOS paths can "
        "be; not read",
        printableText(manifest).c_str(), kLargestManifest, kMostNames);
    return false;
  }
  if (stream->error()) {
    consoleError("%s: the manifest cannot be read (DOS error %d)",
                 printableText(manifest).c_str(), stream->lastError());
    return false;
  }
  return true;
}

// A path record ends its text at the first space or zero byte and holds at
// most 63 characters with the zero, so no other directory survives in it.
const char* directoryProblem(const std::string& directory) {
  if (directory.size() >= kPathRecordSize) {
    return "has 64 characters or more; a path record holds at most 63";
  }
  if (directory.find(' ') != std::string::npos) {
    return "holds a space, which would end it in the path record";
  }
  return nullptr;
}

// The name in upper case when it is a DOS 8.3 name as it stands (nothing to
// cut, no trailing dot) without a blank; false otherwise.
bool indexableName(std::string_view name, std::string& dosName) {
  return isDosName(name) && name.find(' ') == std::string_view::npos &&
         dosNameOf(name, &dosName);
}

}  // namespace

int indexBuild(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  const bool unique = arguments.has(KitOptionId::unique);
  setQuietWarnings(arguments.has(KitOptionId::quiet));
  FileArgument out;
  if (!takeFileArgument(operands[0], out, FileRole::output) ||
      !checkOutput(out)) {
    return kKitFailure;
  }
  const char* manifest = operands.size() == 2 ? operands[1] : nullptr;
  const std::string source = printableText(
      manifest == nullptr || std::strcmp(manifest, "-") == 0 ? "standard input"
                                                             : manifest);
  FileArgument manifestFile;
  if (manifest != nullptr && std::strcmp(manifest, "-") != 0 &&
      takeFileArgument(manifest, manifestFile) &&
      isSameFile(out, manifestFile)) {
    consoleError("%s: is the manifest itself; write the index to another file",
                 printableText(operands[0]).c_str());
    return kKitFailure;
  }
  std::string text;
  if (!readManifest(manifest, text)) {
    return kKitFailure;
  }
  // Lines of a DOS text: CR LF or LF ends a line, a Ctrl-Z ends the text.
  const size_t textEnd = std::min(text.find('\x1A'), text.size());
  Build build;
  // One entry a line at most, held in one piece of the size it needs: grown
  // by doubling, the names would take up to twice that, and three times
  // while they move.
  const size_t lines = static_cast<size_t>(
      std::count(text.begin(), text.begin() + textEnd, '\n') + 1);
  build.entries.reserve(std::min(lines, kMostNames + 1));
  bool sound = true;
  uint32_t lineNumber = 0;
  for (size_t start = 0; start < textEnd;) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos || stop > textEnd) {
      stop = textEnd;
    }
    ++lineNumber;
    size_t first = start;
    size_t last = stop;
    start = stop + 1;
    if (last > first && text[last - 1] == '\r') {
      --last;
    }
    while (first < last && (text[first] == ' ' || text[first] == '\t')) {
      ++first;
    }
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
      --last;
    }
    if (first == last) {
      continue;
    }
    const std::string line = text.substr(first, last - first);
    const DosPathParts parts = dosPathParts(line);
    const char* problem = nullptr;
    std::string directory;
    std::string name;
    if (line.find('\0') != std::string::npos) {
      problem = "holds a zero byte";
    } else if (parts.folder.find('\\') == std::string_view::npos) {
      problem = "has no backslash; each line names a file by its DOS path";
    } else if (parts.folder.back() == '/') {
      problem =
          "has a / after its last backslash; each line names a file by its "
          "DOS path";
    } else if (parts.name.empty()) {
      problem = "has no file name after the last backslash";
    } else {
      directory = std::string(parts.folder);
      if (const char* wrong = directoryProblem(directory)) {
        consoleError("%s: line %u: directory %s %s", source.c_str(), lineNumber,
                     printableText(directory).c_str(), wrong);
        sound = false;
        continue;
      }
      if (!indexableName(parts.name, name)) {
        consoleError(
            "%s: line %u: %s is not a DOS 8.3 name (1 to 8 characters, a dot "
            "and 1 to 3)",
            source.c_str(), lineNumber, printableText(parts.name).c_str());
        sound = false;
        continue;
      }
    }
    if (problem != nullptr) {
      consoleError("%s: line %u %s", source.c_str(), lineNumber, problem);
      sound = false;
      continue;
    }
    build.add(name, directory, lineNumber);
  }
  std::string().swap(text);
  build.sort();
  const bool noDuplicates =
      reportDuplicates(build, unique, [&](const BuildEntry& entry) {
        return source + ": line " + std::to_string(entry.origin);
      });
  if (!sound || (unique && !noDuplicates)) {
    consoleError("%s: not written", printableText(out.shown).c_str());
    return kKitFailure;
  }
  return writeIndexFile(out, build);
}

namespace {

// Adds to the build every file of the host tree that a DOS name can show,
// named under the prefix. What is left out counts in `skipped` with a
// warning; a directory too long for a path record is said once and kept in
// `refused`.
void scanHostTree(const std::string& hostDir, const std::string& prefix,
                  const std::vector<std::string>& excluded,
                  const FileArgument& out, const std::vector<HostEntry>& found,
                  Build& build, unsigned long& skipped,
                  std::set<std::string>& refused) {
  std::vector<std::string> skippedDirs;  // host directories left out
  std::set<std::string> dosPaths;        // taken DOS names, to catch case twins
  WarningKind notDos("names that are no DOS 8.3 names");
  WarningKind devices("names of DOS devices");
  WarningKind takenAlready("names that DOS shows as one taken already");
  for (size_t i = 0; i < found.size(); ++i) {
    const HostEntry& entry = found[i];
    const bool below = std::any_of(
        skippedDirs.begin(), skippedDirs.end(), [&](const std::string& dir) {
          return entry.path.compare(0, dir.size() + 1, dir + "/") == 0;
        });
    if (below) {
      skipped += entry.isDirectory ? 0 : 1;
      continue;
    }
    const size_t slash = entry.path.rfind('/');
    const std::string parent =
        slash == std::string::npos ? "" : entry.path.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    std::string directory = prefix;
    size_t from = 0;
    while (from < parent.size()) {
      size_t stop = parent.find('/', from);
      if (stop == std::string::npos) {
        stop = parent.size();
      }
      directory += upperAsciiText(parent.substr(from, stop - from)) + "\\";
      from = stop + 1;
    }
    const std::string hostPath = hostDir + "/" + entry.path;
    const char* leftOut =
        entry.isDirectory ? "skipped with all below it" : "skipped";
    std::string dosName;
    const HostNameFit fit = hostNameFit(name, &dosName);
    bool keep = false;
    if (fit == HostNameFit::notDosName) {
      notDos.warn(directory,
                  printableText(hostPath) + ": not a DOS 8.3 name; " + leftOut);
    } else if (fit == HostNameFit::deviceName) {
      devices.warn(directory, printableText(hostPath) +
                                  ": the name of a DOS device, which DOS "
                                  "opens in place of any file; " +
                                  leftOut);
    } else if (matchesAnyPattern(excluded, dosName)) {
      // Left out as asked, without a word.
    } else if (!entry.isDirectory &&
               (isKitTempName(dosName) ||
                isSameHostFile(out.path.c_str(), hostPath.c_str()))) {
      // The index being written, or one that another run is writing.
    } else if (!dosPaths.insert(directory + dosName).second) {
      takenAlready.warn(directory,
                        printableText(hostPath) + ": DOS shows it as " +
                            printableText(directory) + printableText(dosName) +
                            ", taken already; " + leftOut);
    } else {
      keep = true;
    }
    if (!keep) {
      if (entry.isDirectory) {
        skippedDirs.push_back(entry.path);
      } else {
        ++skipped;
      }
      continue;
    }
    if (entry.isDirectory) {
      continue;
    }
    if (const char* wrong = directoryProblem(directory)) {
      if (refused.insert(directory).second) {
        consoleError("%s: directory %s %s", printableText(hostPath).c_str(),
                     printableText(directory).c_str(), wrong);
      }
      continue;
    }
    build.add(dosName, directory, static_cast<uint32_t>(i));
  }
  notDos.finish();
  devices.finish();
  takenAlready.finish();
}

}  // namespace

int indexScan(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  const bool unique = arguments.has(KitOptionId::unique);
  setQuietWarnings(arguments.has(KitOptionId::quiet));
  std::vector<std::string> excluded;
  for (const char* value : arguments.values(KitOptionId::exclude)) {
    std::string pattern;
    if (!patternForm(value, pattern)) {
      return usageError("--exclude takes a DOS name or wildcard, not %s",
                        printableText(value).c_str());
    }
    excluded.push_back(pattern);
  }
  const std::string hostDir = operands[1];
  std::string prefix = operands[2];
  if (!isDosPrefix(prefix)) {
    return usageError("the prefix must begin with a drive, e.g. K:\\");
  }
  if (prefix.back() != '\\') {
    prefix += '\\';
  }
  FileArgument out;
  if (!takeFileArgument(operands[0], out, FileRole::output) ||
      !checkOutput(out)) {
    return kKitFailure;
  }
  std::vector<HostEntry> found;
  const int error = listHostTree(hostDir.c_str(), found);
  if (error != 0) {
    consoleError("%s: the directory tree cannot be read (DOS error %d)",
                 printableText(hostDir).c_str(), error);
    return kKitFailure;
  }
  Build build;
  unsigned long skipped = 0;
  std::set<std::string> refused;  // directories too long for a record
  scanHostTree(hostDir, prefix, excluded, out, found, build, skipped, refused);
  build.sort();
  const bool noDuplicates =
      reportDuplicates(build, unique, [&](const BuildEntry& entry) {
        return printableText(hostDir + "/" + found[entry.origin].path);
      });
  if (!refused.empty() || (unique && !noDuplicates)) {
    consoleError("%s: not written", printableText(out.shown).c_str());
    return kKitFailure;
  }
  const int result = writeIndexFile(out, build);
  if (result == kKitSuccess) {
    consolePrint("%s: %zu names, %u paths, %lu skipped\n",
                 printableText(out.shown).c_str(), build.entries.size(),
                 pathCount, skipped);
  }
  return result;
}

int writeIndexOf(const FileArgument& out,
                 const std::vector<IndexedFile>& files) {
  std::string temp;
  const int result = writeIndexBeside(out, files, temp);
  return result != kKitSuccess ? result
                               : replaceWithTemp(temp, out.path.c_str(),
                                                 "index", out.shown.c_str());
}

int writeIndexBeside(const FileArgument& out,
                     const std::vector<IndexedFile>& files, std::string& temp) {
  Build build;
  std::set<std::string> refused;
  for (size_t i = 0; i < files.size(); ++i) {
    if (const char* wrong = directoryProblem(files[i].directory)) {
      if (refused.insert(files[i].directory).second) {
        consoleError("%s: directory %s %s",
                     printableText(files[i].shown).c_str(),
                     printableText(files[i].directory).c_str(), wrong);
      }
      continue;
    }
    build.add(files[i].name, files[i].directory, static_cast<uint32_t>(i));
  }
  if (!refused.empty()) {
    consoleError("%s: not written", printableText(out.shown).c_str());
    return kKitFailure;
  }
  build.sort();
  reportDuplicates(build, false, [&](const BuildEntry& entry) {
    return printableText(files[entry.origin].shown);
  });
  return writeIndexTemp(out, build, temp);
}
