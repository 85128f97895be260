#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "index/drive_letters.h"
#include "index/index_builder.h"
#include "index/index_file.h"
#include "index/lookup.h"
#include "kit/kit_commands.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/forwarding_file_system.h"
#include "platform/host_files.h"
#include "platform/printable_text.h"
#include "platform/stream.h"

namespace {

const char kGroupUsage[] =
    "usage: tarvelo-kit index <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  build OUT.IDX [MANIFEST]              a new index from DOS file paths\n"
    "  scan OUT.IDX HOSTDIR DRIVE:\\PREFIX\\   a new index from a host tree\n"
    "  lookup [options] INDEX NAME...        the directory of each name\n"
    "  dump INDEX                            header, names and paths\n"
    "  set-drive INDEX LETTER                rewrite every path's drive\n"
    "\n"
    "Run `tarvelo-kit index <command> --help` for one command.\n";

const char kBuildUsage[] =
    "usage: tarvelo-kit index build OUT.IDX [MANIFEST]\n"
    "\n"
    "Builds a new index from a manifest (a file, or standard input when it is\n"
    "omitted or `-`) of one DOS file path a line, e.g. K:\\GAMES\\DOOM.ZIP;\n"
    "blank lines are skipped. A file's directory is its path up to and\n"
    "including the last backslash; it must be shorter than 64 characters.\n"
    "OUT.IDX is replaced only once the new index is complete.\n";

const char kScanUsage[] =
    "usage: tarvelo-kit index scan OUT.IDX HOSTDIR DRIVE:\\PREFIX\\\n"
    "\n"
    "Builds a new index of every regular file below HOSTDIR, a directory of\n"
    "this machine (a mounted CD image, say). Names and directories are taken\n"
    "in upper case and named under the DOS prefix. A name that is no DOS 8.3\n"
    "name is skipped with a warning, a directory so named with all below it.\n";

const char kLookupUsage[] =
    "usage: tarvelo-kit index lookup [--compare-length N] [--drives LETTERS]\n"
    "                                INDEX NAME...\n"
    "\n"
    "Prints `NAME PATH` for each name found. `?` in a name matches any one\n"
    "character, `*` the rest. --compare-length N (0 to 11) compares only the\n"
    "first N key positions; --drives accepts only paths on those drives.\n"
    "Exit 0 when all were found, 1 when any was not, 2 on a failure.\n";

const char kDumpUsage[] =
    "usage: tarvelo-kit index dump INDEX\n"
    "\n"
    "Shows the header, every name record and every path record.\n";

const char kSetDriveUsage[] =
    "usage: tarvelo-kit index set-drive INDEX LETTER\n"
    "\n"
    "Writes LETTER, exactly as typed, as the drive of every path record.\n";

// The format's counts are 16-bit.
constexpr size_t kMostNames = 65535;

const char* indexErrorMeaning(uint8_t code) {
  switch (code) {
    case kIndexNameNotAscii:
      return "the name begins with a byte of 0x80 or above";
    case kIndexNotOpened:
      return "the index cannot be opened";
    case kNameRecordShort:
      return "a name record cannot be read whole";
    case kNameRecordReadFailed:
      return "a name record cannot be read";
    case kPathRecordShort:
      return "a path record cannot be read whole";
    case kPathRecordReadFailed:
      return "a path record cannot be read";
  }
  return "unknown failure";
}

}  // namespace

// Opens an index for the kit and checks that its header fits the file; on
// failure the index is closed again and why is in problem.
bool openCheckedIndex(const char* path, const char* mode,
                      std::string& problem) {
  if (!fileSystem().exists(path)) {
    problem = "no such index";
    return false;
  }
  if (!openIndex(path, mode)) {
    problem = indexStream ? "not an index: shorter than its 128-byte header"
                          : (std::strchr(mode, '+') != nullptr
                                 ? "cannot be opened for writing"
                                 : "cannot be opened");
    closeIndex();
    return false;
  }
  char text[160];
  const uint8_t layout = indexHeader.reserved[kLayoutIdOffset - 54];
  if (layout == 1) {
    problem =
        "index in the extended layout (header byte 127 is 1); only the "
        "original layout is read";
  } else if (layout != 0) {
    std::snprintf(text, sizeof text,
                  "unknown index layout %u in header byte 127", layout);
    problem = text;
  }
  const int64_t size = indexFileSize();
  const int64_t namesEnd =
      kIndexHeaderSize + int64_t{kNameRecordSize} * indexHeader.nameCount;
  if (problem.empty() && size < 0) {
    problem = "the size of the index cannot be taken";
  } else if (problem.empty() && size < namesEnd) {
    std::snprintf(text, sizeof text,
                  "corrupt index: the header counts %u names, the file holds "
                  "only %lld",
                  indexHeader.nameCount,
                  static_cast<long long>((size - kIndexHeaderSize) /
                                         int64_t{kNameRecordSize}));
    problem = text;
  }
  // A finished letter table never falls and never passes the name count.
  uint16_t previous = 0;
  for (int k = 0; k < 26 && problem.empty(); ++k) {
    const uint16_t start = indexHeader.letterStart[k];
    if (start < previous || start > indexHeader.nameCount) {
      std::snprintf(text, sizeof text,
                    "corrupt index: letter table entry %c is %u (after %u, "
                    "with %u names)",
                    'A' + k, start, previous, indexHeader.nameCount);
      problem = text;
    }
    previous = start;
  }
  if (!problem.empty()) {
    closeIndex();
    return false;
  }
  return true;
}

namespace {

// ---- building ----

struct IndexEntry {
  char key[kNameKeySize];
  std::string name;
  std::string directory;
};

IndexEntry entryFor(const std::string& name, const std::string& directory) {
  IndexEntry entry;
  makeNameKey(name.c_str());
  std::memcpy(entry.key, searchKey, kNameKeySize);
  entry.name = name;
  entry.directory = directory;
  return entry;
}

// The entries in key order as the lookup compares, byte by byte with bytes
// signed; equal keys keep their order. Flipping the top bit of each byte lets
// memcmp compare signed bytes, and a small record sorts faster than entries.
std::vector<uint32_t> keyOrder(const std::vector<IndexEntry>& entries) {
  struct SortKey {
    unsigned char key[kNameKeySize];
    uint32_t entry;
  };
  std::vector<SortKey> keys(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    for (size_t b = 0; b < kNameKeySize; ++b) {
      keys[i].key[b] = static_cast<unsigned char>(entries[i].key[b] ^ 0x80);
    }
    keys[i].entry = static_cast<uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    const int order = std::memcmp(a.key, b.key, kNameKeySize);
    return order != 0 ? order < 0 : a.entry < b.entry;
  });
  std::vector<uint32_t> order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    order[i] = keys[i].entry;
  }
  return order;
}

std::string lastComponent(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

bool checkOutput(const char* command, const char* out) {
  if (lastComponent(out).empty()) {
    consoleError("index %s: %s: not a name the new index can take", command,
                 printableText(out).c_str());
    return false;
  }
  if (fileSystem().exists(out) && !fileSystem().isReadWrite(out)) {
    consoleError("%s: read-only; not replaced", printableText(out).c_str());
    return false;
  }
  return true;
}

// A new index is written under a name of its own beside the file it is to
// replace and renamed over it only when complete, so that a failure leaves
// the old one. The names are IDXB0000.$$$ and up, with IDXP and the same
// number for the builder's path records; a name is taken only by creating
// its file where none exists, so two runs side by side never share one and
// no file of the user's is taken over. A number whose IDXP file is left
// from an earlier run is passed over.
constexpr unsigned kTempNumbers = 10000;

// Creates the temporary file for `beside`, holding `bytes`, and names the
// builder's partner file; 0, or the DOS error number that stopped it, with
// nothing left behind.
int createTempBeside(const char* beside, const std::string& bytes,
                     std::string& temp, std::string& pathsTemp) {
  const std::string besidePath = beside;
  const size_t cut = besidePath.find_last_of("\\/:");
  const std::string directory =
      cut == std::string::npos ? "" : besidePath.substr(0, cut + 1);
  for (unsigned number = 0; number < kTempNumbers; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "IDXB%04u.$$$", number);
    temp = directory + name;
    std::snprintf(name, sizeof name, "IDXP%04u.$$$", number);
    pathsTemp = directory + name;
    if (fileSystem().exists(pathsTemp.c_str())) {
      continue;
    }
    const int handle = fileSystem().open(
        temp.c_str(), kOpenWrite | kOpenCreate | kOpenExclusive);
    if (handle == -kFileExists) {
      continue;
    }
    if (handle < 0) {
      return -handle;
    }
    const long written =
        bytes.empty()
            ? 0
            : fileSystem().writeAt(handle, 0, bytes.data(), bytes.size());
    const int closed = fileSystem().close(handle);
    int error = written < 0 ? static_cast<int>(-written)
                : written != static_cast<long>(bytes.size()) ? kDiskFull
                                                             : closed;
    if (error != 0) {
      // Nothing of it is worth keeping; a delete that fails is said too.
      const int removed = fileSystem().removeFile(temp.c_str());
      if (removed != 0) {
        consoleError(
            "%s: the temporary file cannot be deleted (DOS error %d); "
            "delete it by hand",
            printableText(temp).c_str(), removed);
      }
      return error;
    }
    return 0;
  }
  return kFileExists;
}

// Deletes a temporary file of the kit's, saying so when it cannot. True when
// it is gone.
bool removeTemp(const std::string& temp) {
  const int error = fileSystem().removeFile(temp.c_str());
  if (error != 0) {
    consoleError(
        "%s: the temporary file cannot be deleted (DOS error %d); delete it "
        "by hand",
        printableText(temp).c_str(), error);
    return false;
  }
  return true;
}

// Puts a finished temporary file in the place of `out`: the only step that
// replaces the old file. On failure the temporary file is deleted and the
// old file is left.
int replaceWithTemp(const std::string& temp, const char* out,
                    const char* what) {
  const int error = fileSystem().renameFile(temp.c_str(), out);
  if (error != 0) {
    consoleError("%s: the new %s cannot take this name (DOS error %d)",
                 printableText(out).c_str(), what, error);
    removeTemp(temp);
    return kKitFailure;
  }
  return kKitSuccess;
}

// The builder writes every record with its own positioned write, as the
// index module always has. For a whole CD's worth of names the kit gathers
// runs of adjacent writes in memory and hands each run to the disk at once:
// before any read or seek that the run could affect, before a write
// elsewhere, and at the close, whose result reports a run that failed.
class WriteGatheringFileSystem : public ForwardingFileSystem {
 public:
  explicit WriteGatheringFileSystem(FileSystem& target)
      : ForwardingFileSystem(target) {}

  long read(int handle, void* buffer, size_t count) override {
    const int error = flush(handle);
    return error != 0 ? -error : target_.read(handle, buffer, count);
  }
  long write(int handle, const void* buffer, size_t count) override {
    const int error = flush(handle);
    return error != 0 ? -error : target_.write(handle, buffer, count);
  }
  long readAt(int handle, int64_t offset, void* buffer, size_t count) override {
    Run* run = find(handle);
    if (run != nullptr && offset >= run->start &&
        offset + static_cast<int64_t>(count) <=
            run->start + static_cast<int64_t>(run->bytes.size())) {
      std::memcpy(buffer, run->bytes.data() + (offset - run->start), count);
      return static_cast<long>(count);
    }
    const int error = flush(handle);
    return error != 0 ? -error : target_.readAt(handle, offset, buffer, count);
  }
  long writeAt(int handle, int64_t offset, const void* buffer,
               size_t count) override {
    Run* run = find(handle);
    if (run == nullptr ||
        offset != run->start + static_cast<int64_t>(run->bytes.size()) ||
        run->bytes.size() + count > kMostGathered) {
      const int error = flush(handle);
      if (error != 0) {
        return -error;
      }
      runs_.push_back({handle, offset, {}});
      run = &runs_.back();
    }
    run->bytes.append(static_cast<const char*>(buffer), count);
    return static_cast<long>(count);
  }
  int64_t seek(int handle, int64_t offset, SeekFrom from) override {
    const int error = flush(handle);
    return error != 0 ? -error : target_.seek(handle, offset, from);
  }
  int close(int handle) override {
    const int error = flush(handle);
    const int closed = target_.close(handle);
    return error != 0 ? error : closed;
  }

 private:
  // An index of 65,535 names and paths is about 5 MB.
  static constexpr size_t kMostGathered = 8 << 20;

  struct Run {
    int handle;
    int64_t start;
    std::string bytes;
  };

  Run* find(int handle) {
    for (Run& run : runs_) {
      if (run.handle == handle) {
        return &run;
      }
    }
    return nullptr;
  }

  // 0, or the DOS error number of a run that did not reach the disk whole.
  int flush(int handle) {
    for (size_t i = 0; i < runs_.size(); ++i) {
      if (runs_[i].handle != handle) {
        continue;
      }
      const Run run = std::move(runs_[i]);
      runs_.erase(runs_.begin() + static_cast<long>(i));
      const long written = target_.writeAt(handle, run.start, run.bytes.data(),
                                           run.bytes.size());
      if (written < 0) {
        return static_cast<int>(-written);
      }
      return written == static_cast<long>(run.bytes.size()) ? 0 : kDiskFull;
    }
    return 0;
  }

  std::vector<Run> runs_;
};

bool buildInto(const std::string& temp, const std::string& pathsTemp,
               const std::vector<IndexEntry>& entries,
               const std::vector<uint32_t>& order) {
  WriteGatheringFileSystem gathering(fileSystem());
  ScopedFileSystem use(gathering);
  // The file was made with an empty header, which the builder rewrites.
  if (!openIndex(temp.c_str(), "r+b") || !openIndexBuild(pathsTemp.c_str())) {
    closeIndex();
    return false;
  }
  bool built = true;
  const std::string* lastDirectory = nullptr;
  for (const uint32_t n : order) {
    const IndexEntry& entry = entries[n];
    if (lastDirectory == nullptr || *lastDirectory != entry.directory) {
      built = indexBuildCommand(entry.directory.c_str());
      lastDirectory = &entry.directory;
    }
    built = built && addIndexName(entry.name.c_str());
    if (!built) {
      break;
    }
  }
  built = indexBuildCommand("CLOSE") && built;
  return closeIndex() && built;
}

int writeIndexFile(const char* out, const std::vector<IndexEntry>& entries) {
  if (entries.size() > kMostNames) {
    consoleError("%s: %zu names; an index holds at most 65,535",
                 printableText(out).c_str(), entries.size());
    return kKitFailure;
  }
  const std::vector<uint32_t> order = keyOrder(entries);
  std::string temp;
  std::string pathsTemp;
  const int error = createTempBeside(out, std::string(kIndexHeaderSize, '\0'),
                                     temp, pathsTemp);
  if (error != 0) {
    consoleError("%s: no temporary file can be made beside it (DOS error %d)",
                 printableText(out).c_str(), error);
    return kKitFailure;
  }
  pathTempRemoveError = 0;
  const bool built = buildInto(temp, pathsTemp, entries, order);
  if (pathTempRemoveError != 0) {
    consoleError(
        "%s: the temporary file cannot be deleted (DOS error %d); delete it "
        "by hand",
        printableText(pathsTemp).c_str(), pathTempRemoveError);
  }
  if (!built) {
    if (pathTempRemoveError == 0) {
      consoleError("%s: the new index cannot be written",
                   printableText(out).c_str());
    } else {
      consoleError("%s: not replaced", printableText(out).c_str());
    }
    removeTemp(temp);
    return kKitFailure;
  }
  return replaceWithTemp(temp, out, "index");
}

// Lines of a DOS text: CR LF or LF ends a line, a Ctrl-Z ends the text.
std::vector<std::string> textLines(std::string text) {
  const size_t end = text.find('\x1A');
  if (end != std::string::npos) {
    text.resize(end);
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) {
      stop = text.size();
    }
    std::string line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    start = stop + 1;
  }
  return lines;
}

std::string trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return "";
  }
  const size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

bool readManifest(const char* manifest, std::string& text) {
  if (manifest == nullptr || std::strcmp(manifest, "-") == 0) {
    const int error = readStandardInput(text);
    if (error != 0) {
      consoleError("standard input cannot be read (DOS error %d)", error);
      return false;
    }
    return true;
  }
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(manifest, "rb", &error);
  if (!stream) {
    consoleError("%s: the manifest cannot be opened (DOS error %d)",
                 printableText(manifest).c_str(), error);
    return false;
  }
  char buffer[65536];
  size_t got;
  while ((got = stream->read(buffer, sizeof buffer)) > 0) {
    text.append(buffer, got);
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

int indexBuild(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kBuildUsage);
    return kKitSuccess;
  }
  if (argc < 2 || argc > 3) {
    return usageError("index", "build",
                      "expected OUT.IDX and at most one MANIFEST");
  }
  const char* out = argv[1];
  const char* manifest = argc == 3 ? argv[2] : nullptr;
  const char* source = manifest == nullptr || std::strcmp(manifest, "-") == 0
                           ? "standard input"
                           : manifest;
  std::string text;
  if (!checkOutput("build", out) || !readManifest(manifest, text)) {
    return kKitFailure;
  }
  std::vector<IndexEntry> entries;
  bool sound = true;
  const std::vector<std::string> lines = textLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string line = trimmed(lines[n]);
    if (line.empty()) {
      continue;
    }
    const size_t cut = line.rfind('\\');
    const char* problem = nullptr;
    std::string directory;
    if (line.find('\0') != std::string::npos) {
      problem = "holds a zero byte";
    } else if (cut == std::string::npos) {
      problem = "has no backslash; each line names a file by its DOS path";
    } else if (cut + 1 == line.size()) {
      problem = "has no file name after the last backslash";
    } else {
      directory = line.substr(0, cut + 1);
      if (const char* wrong = directoryProblem(directory)) {
        consoleError("%s: line %zu: directory %s %s",
                     printableText(source).c_str(), n + 1,
                     printableText(directory).c_str(), wrong);
        sound = false;
        continue;
      }
    }
    if (problem != nullptr) {
      consoleError("%s: line %zu %s", printableText(source).c_str(), n + 1,
                   problem);
      sound = false;
      continue;
    }
    entries.push_back(entryFor(line.substr(cut + 1), directory));
  }
  if (!sound) {
    consoleError("%s: not written", printableText(out).c_str());
    return kKitFailure;
  }
  return writeIndexFile(out, entries);
}

// A host name the index can hold: a DOS name as it stands, in printable
// ASCII without blanks. A host name holds bytes above 0x7E as UTF-8, which
// no DOS name can show, and a blank would split the COPY command line that
// installs the file.
bool isIndexableName(const std::string& name) {
  if (!isDosName(name)) {
    return false;
  }
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      return false;
    }
  }
  return true;
}

bool isDosPrefix(const std::string& prefix) {
  const char drive = static_cast<char>(prefix.empty() ? 0 : prefix[0]);
  return prefix.size() >= 3 &&
         ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) &&
         prefix[1] == ':' && prefix[2] == '\\';
}

int indexScan(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kScanUsage);
    return kKitSuccess;
  }
  if (argc != 4) {
    return usageError("index", "scan",
                      "expected OUT.IDX, HOSTDIR and DRIVE:\\PREFIX\\");
  }
  const char* out = argv[1];
  const std::string hostDir = argv[2];
  std::string prefix = argv[3];
  if (!isDosPrefix(prefix)) {
    return usageError("index", "scan",
                      "the prefix must begin with a drive, e.g. K:\\");
  }
  if (prefix.back() != '\\') {
    prefix += '\\';
  }
  if (!checkOutput("scan", out)) {
    return kKitFailure;
  }
  std::vector<HostEntry> found;
  const int error = listHostTree(hostDir.c_str(), found);
  if (error != 0) {
    consoleError("%s: the directory tree cannot be read (DOS error %d)",
                 printableText(hostDir).c_str(), error);
    return kKitFailure;
  }
  std::vector<IndexEntry> entries;
  std::vector<std::string> skipped;  // host directories left out
  std::set<std::string> dosPaths;    // taken DOS names, to catch case twins
  std::set<std::string> refused;     // directories too long for a record
  for (const HostEntry& entry : found) {
    const bool below = std::any_of(
        skipped.begin(), skipped.end(), [&](const std::string& dir) {
          return entry.path.compare(0, dir.size() + 1, dir + "/") == 0;
        });
    if (below) {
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
      directory += upperCase(parent.substr(from, stop - from)) + "\\";
      from = stop + 1;
    }
    const std::string hostPath = hostDir + "/" + entry.path;
    const std::string dosName = upperCase(name);
    if (!isIndexableName(name)) {
      consoleError("warning: %s: not a DOS 8.3 name; %s",
                   printableText(hostPath).c_str(),
                   entry.isDirectory ? "skipped with all below it" : "skipped");
    } else if (!dosPaths.insert(directory + dosName).second) {
      consoleError("warning: %s: DOS shows it as %s%s, taken already; %s",
                   printableText(hostPath).c_str(),
                   printableText(directory).c_str(),
                   printableText(dosName).c_str(),
                   entry.isDirectory ? "skipped with all below it" : "skipped");
    } else {
      if (!entry.isDirectory) {
        if (const char* wrong = directoryProblem(directory)) {
          if (refused.insert(directory).second) {
            consoleError("%s: directory %s %s", printableText(hostPath).c_str(),
                         printableText(directory).c_str(), wrong);
          }
        } else {
          entries.push_back(entryFor(dosName, directory));
        }
      }
      continue;
    }
    if (entry.isDirectory) {
      skipped.push_back(entry.path);
    }
  }
  if (!refused.empty()) {
    consoleError("%s: not written", printableText(out).c_str());
    return kKitFailure;
  }
  return writeIndexFile(out, entries);
}

// ---- reading ----

bool parseCompareLength(const char* text, uint8_t& length) {
  if (text == nullptr || *text == '\0' || std::strlen(text) > 2) {
    return false;
  }
  int value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') {
      return false;
    }
    value = value * 10 + (*c - '0');
  }
  if (value > 11) {
    return false;
  }
  length = static_cast<uint8_t>(value);
  return true;
}

int indexLookup(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kLookupUsage);
    return kKitSuccess;
  }
  uint8_t length = kNameKeySize;
  std::string drives;
  std::vector<const char*> operands;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--compare-length") == 0) {
      if (!parseCompareLength(i + 1 < argc ? argv[++i] : nullptr, length)) {
        return usageError("index", "lookup",
                          "--compare-length takes a number 0 to 11");
      }
    } else if (std::strcmp(argument, "--drives") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0' ||
          std::strlen(argv[i + 1]) >= sizeof driveFilter) {
        return usageError("index", "lookup",
                          "--drives takes 1 to 26 drive letters");
      }
      drives = argv[++i];
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.size() < 2) {
    return usageError("index", "lookup",
                      "expected INDEX and at least one NAME");
  }
  const char* index = operands[0];
  std::string problem;
  if (!openCheckedIndex(index, "rb", problem)) {
    consoleError("%s: index error %u (%s): %s", printableText(index).c_str(),
                 kIndexNotOpened, indexErrorMeaning(kIndexNotOpened),
                 problem.c_str());
    return kKitFailure;
  }
  compareLength = length;
  std::strcpy(driveFilter, drives.c_str());
  int result = kKitSuccess;
  for (size_t i = 1; i < operands.size(); ++i) {
    const char* name = operands[i];
    indexError = 0;
    char path[kPathRecordSize + 1];
    const bool found = lookupName(name) && readPathRecord(path);
    if (found) {
      consolePrint("%s %s\n", printableText(name).c_str(),
                   printableText(path).c_str());
    } else if (indexError != 0) {
      consoleError("%s: %s: index error %u (%s)", printableText(index).c_str(),
                   printableText(name).c_str(), indexError,
                   indexErrorMeaning(indexError));
      result = kKitFailure;
    } else {
      consoleError("%s: not in index", printableText(name).c_str());
      if (result == kKitSuccess) {
        result = kKitNotAll;
      }
    }
  }
  compareLength = kNameKeySize;
  driveFilter[0] = '\0';
  closeIndex();
  return result;
}

int indexDump(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kDumpUsage);
    return kKitSuccess;
  }
  if (argc != 2) {
    return usageError("index", "dump", "expected INDEX");
  }
  const char* index = argv[1];
  std::string problem;
  if (!openCheckedIndex(index, "rb", problem)) {
    consoleError("%s: %s", printableText(index).c_str(), problem.c_str());
    return kKitFailure;
  }
  const int32_t pathRecords = pathRecordCount();
  const int64_t pathBase =
      kIndexHeaderSize + int64_t{kNameRecordSize} * indexHeader.nameCount;
  std::vector<std::string> paths;
  for (int32_t p = 0; p < pathRecords; ++p) {
    PathRecord record;
    if (fileSystem().readAt(
            indexHandle, pathBase + int64_t{kPathRecordSize} * p, &record,
            sizeof record) != static_cast<long>(sizeof record)) {
      consoleError("%s: path record %d: index error %u (%s)",
                   printableText(index).c_str(), p, kPathRecordShort,
                   indexErrorMeaning(kPathRecordShort));
      closeIndex();
      return kKitFailure;
    }
    // The text as readPathRecord gives it: up to a space or a zero byte.
    size_t length = 0;
    while (length < kPathRecordSize && record.pathText[length] != ' ' &&
           record.pathText[length] != '\0') {
      ++length;
    }
    paths.push_back(printableText({record.pathText, length}));
  }
  consolePrint("name count: %u\n", indexHeader.nameCount);
  consolePrint("path records: %d\n", pathRecords);
  consolePrint("letter table:");
  for (int k = 0; k < 26; ++k) {
    consolePrint(" %c=%u", 'A' + k, indexHeader.letterStart[k]);
  }
  consolePrint("\nnames:\n");
  for (uint32_t n = 0; n < indexHeader.nameCount; ++n) {
    if (!readNameRecord(static_cast<uint16_t>(n))) {
      consoleError("%s: name record %u: index error %u (%s)",
                   printableText(index).c_str(), n, indexError,
                   indexErrorMeaning(indexError));
      closeIndex();
      return kKitFailure;
    }
    const uint16_t pathNumber = nameRecordBuffer.pathNumber();
    consolePrint(
        "%6u  %s  path %5u  %s\n", n,
        printableText({nameRecordBuffer.nameKey, kNameKeySize}).c_str(),
        pathNumber,
        pathNumber < paths.size() ? paths[pathNumber].c_str()
                                  : "(no such path record)");
  }
  consolePrint("paths:\n");
  for (size_t p = 0; p < paths.size(); ++p) {
    consolePrint("%6zu  %s\n", p, paths[p].c_str());
  }
  closeIndex();
  return kKitSuccess;
}

int indexSetDrive(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kSetDriveUsage);
    return kKitSuccess;
  }
  if (argc != 3 || std::strlen(argv[2]) != 1) {
    return usageError("index", "set-drive", "expected INDEX and one LETTER");
  }
  const char* index = argv[1];
  std::string problem;
  if (!openCheckedIndex(index, "r+b", problem)) {
    consoleError("%s: %s", printableText(index).c_str(), problem.c_str());
    return kKitFailure;
  }
  closeIndex();
  // The letters are rewritten in a copy beside the index, which takes its
  // place once every path record has its new letter.
  std::string bytes;
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(index, "rb", &error);
  if (stream) {
    char buffer[65536];
    size_t got;
    while ((got = stream->read(buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, got);
    }
    error = stream->error() ? stream->lastError() : stream->close();
  }
  if (error != 0) {
    consoleError("%s: cannot be read (DOS error %d)",
                 printableText(index).c_str(), error);
    return kKitFailure;
  }
  std::string temp;
  std::string pathsTemp;
  error = createTempBeside(index, bytes, temp, pathsTemp);
  if (error != 0) {
    consoleError("%s: no temporary file can be made beside it (DOS error %d)",
                 printableText(index).c_str(), error);
    return kKitFailure;
  }
  // The same progress lines as the installer's.
  struct : Progress {
    void reached(long number, const char*) override {
      consolePrint("Processing Path %3ld\r", number);
    }
    void ended() override { consoleWrite("\n"); }
  } shown;
  bool rewritten = openCheckedIndex(temp.c_str(), "r+b", problem) &&
                   rewriteDriveLetters(argv[2][0], shown);
  rewritten = closeIndex() && rewritten;
  if (!rewritten) {
    consoleError("%s: the drive letters cannot all be rewritten; not replaced",
                 printableText(index).c_str());
    removeTemp(temp);
    return kKitFailure;
  }
  return replaceWithTemp(temp, index, "index");
}

}  // namespace

int runIndexCommand(int argc, char** argv) {
  if (argc < 2) {
    consoleWrite(kGroupUsage);
    return kKitFailure;
  }
  const char* command = argv[1];
  if (isHelp(command)) {
    consoleWrite(kGroupUsage);
    return kKitSuccess;
  }
  const struct {
    const char* name;
    int (*run)(int, char**);
  } commands[] = {
      {"build", indexBuild},        {"scan", indexScan},
      {"lookup", indexLookup},      {"dump", indexDump},
      {"set-drive", indexSetDrive},
  };
  for (const auto& entry : commands) {
    if (std::strcmp(command, entry.name) == 0) {
      return entry.run(argc - 1, argv + 1);
    }
  }
  consoleError("index: unknown command '%s'; try tarvelo-kit index --help",
               printableText(command).c_str());
  return kKitFailure;
}
