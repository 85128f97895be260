// COPY as DOS runs it: the command line, its wildcards, the choice of
// sources and the copy of each file, over the host's file calls.

#include "platform/command_interpreter.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/copy_sources.h"
#include "platform/dos_error.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/drives/media.h"
#include "platform/file_system.h"
#include "platform/host/host.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(text[at])) {
      ++at;
    }
    size_t end = at;
    while (end < text.size() && !isBlank(text[end])) {
      ++end;
    }
    if (end > at) {
      words.emplace_back(text.substr(at, end - at));
    }
    at = end;
  }
  return words;
}

bool hasWildcard(std::string_view name) {
  return name.find_first_of("?*") != std::string_view::npos;
}

struct SourceFile {
  std::string host;
  std::string dosName;
  bool isLink;
};

// The DOS path of an entry of a directory that a COPY word names, for the
// report of a refused link: the word's directory part and the entry's name.
std::string dosPathIn(const std::string& word, bool wordIsDirectory,
                      const std::string& dosName) {
  if (wordIsDirectory) {
    if (dosPathParts(word).name.empty()) {
      return word + dosName;
    }
    return word + "\\" + dosName;
  }
  return std::string(dosPathParts(word).folder) + dosName;
}

// The files of a host directory that a DOS pattern selects, by DOS name, in
// *files; a name taken by several host entries goes to the one spelt as DOS
// spells it, else the first in byte order, as a lookup by that name would
// find. 0, or the error that stops the copy: a directory that cannot be read
// to its end, an entry that cannot be examined or a link that leads out
// would otherwise leave a file out without a word.
int filesMatching(const std::string& dir, const std::string& patternName,
                  const std::string& source, bool sourceIsDirectory,
                  std::vector<SourceFile>* files) {
  std::string pattern = dosEntryForm(patternName);
  const std::vector<std::string>* names;
  int error = directoryNames(dir, &names);
  if (error != 0) {
    return error == kPathNotFound || error == kAccessDenied ? error
                                                            : kReadFault;
  }
  std::map<std::string, SourceFile> chosen;
  for (const std::string& name : *names) {
    std::string dosName;
    if (!isDosName(name) || !dosNameOf(name, &dosName) ||
        !matchesDosPattern(pattern, dosEntryForm(dosName))) {
      continue;
    }
    HostPath entry =
        examineEntry(dir, name, dosPathIn(source, sourceIsDirectory, dosName));
    if (entry.error != 0) {
      return entry.error == kAccessDenied ? kAccessDenied : kReadFault;
    }
    if (!entry.isRegular) {
      continue;
    }
    auto found = chosen.find(dosName);
    if (found == chosen.end()) {
      chosen.emplace(dosName, SourceFile{entry.host, dosName, entry.isLink});
    } else if (name == dosName) {
      found->second = {entry.host, dosName, entry.isLink};
    }
  }
  for (const auto& [dosName, file] : chosen) {
    files->push_back(file);
  }
  return 0;
}

// The error that stops a COPY at a path that names nothing usable: a path
// that is not there as `notThere`, a refused link or a fault as it is.
int pathError(int error, int notThere) {
  return error == kFileNotFound || error == kPathNotFound ? notThere : error;
}

// The files a COPY source names; 0, or the DOS error that stops the copy.
int sourceFiles(const std::string& source, std::vector<SourceFile>* files) {
  std::string last;
  HostPath dir = resolveDosDirectory(source.c_str(), &last);
  if (dir.error != 0) {
    return pathError(dir.error, kPathNotFound);
  }
  std::string patternName;
  if (last.empty()) {
    patternName = "*.*";
  } else if (!dosNameOf(last, &patternName, hasWildcard(last))) {
    return kFileNotFound;
  }
  bool sourceIsDirectory = last.empty();
  if (!hasWildcard(patternName)) {
    HostPath entry = resolveEntryIn(dir.host, patternName, source);
    if (entry.error != 0) {
      return pathError(entry.error, kFileNotFound);
    }
    if (entry.isDirectory) {
      dir.host = entry.host;
      patternName = "*.*";
      sourceIsDirectory = true;
    } else if (entry.isRegular) {
      files->push_back({entry.host, patternName, entry.isLink});
      return 0;
    } else {
      return kFileNotFound;
    }
  }
  int error =
      filesMatching(dir.host, patternName, source, sourceIsDirectory, files);
  if (error != 0) {
    return error;
  }
  return files->empty() ? kFileNotFound : 0;
}

// Copies one file; the target is a new file with ordinary permissions, or
// an existing one that may be written. A failed copy leaves no partial
// target behind. An entry that was no link when it was looked at is not
// followed should one have been put in its place since.
int copyFile(const SourceFile& source, const HostPath& target) {
  const std::string& targetHost = target.host;
  // The open tells what was opened: size, identity and dates come from it,
  // not from a look of their own.
  HostStatus sourceInfo;
  const int in =
      media().open(source.host, kOpenRead, source.isLink, &sourceInfo);
  if (in < 0) {
    return -in;
  }
  // A source whose size cannot be had cannot be copied whole.
  if (sourceInfo.kind == HostKind::missing) {
    media().close(in);
    return kReadFault;
  }
  HostStatus targetInfo;
  const int targetError = media().status(targetHost, true, &targetInfo);
  const bool targetExists = targetError == 0;
  if (!targetExists && targetError != kFileNotFound) {
    // The read-only test cannot be made of a target that cannot be looked at.
    media().close(in);
    return targetError;
  }
  if (targetExists) {
    // Truncating the target would destroy the source when both are one file.
    if (targetInfo.device == sourceInfo.device &&
        targetInfo.fileNumber == sourceInfo.fileNumber) {
      media().close(in);
      return kAccessDenied;
    }
    // Only a file is copied over: a FIFO or a device in its place would
    // take the bytes elsewhere, or wait for a reader that never comes.
    if (targetInfo.kind != HostKind::regular || targetInfo.readOnly) {
      media().close(in);
      return kAccessDenied;
    }
  }
  const std::string targetDir = hostParentOf(targetHost);
  DirectoryChange created;
  if (!targetExists) {
    created = beforeDirectoryChange(targetDir);
  }
  // What was opened without following a link is the entry itself.
  HostStatus opened;
  const int out =
      media().open(targetHost, kOpenWrite | kOpenCreate | kOpenTruncate,
                   target.isLink, &opened);
  if (!targetExists) {
    const bool entryKnown =
        out >= 0 && !target.isLink && opened.kind == HostKind::regular;
    afterDirectoryChange(created, hostNameOf(targetHost),
                         entryKnown ? &opened : nullptr);
  }
  if (out < 0) {
    media().close(in);
    return -out;
  }
  int error = media().copyContents(in, out);
  if (error == 0) {
    // COPY keeps the file's date and time.
    error = media().copyDates(in, out, &sourceInfo);
  }
  const int closeError = media().close(out);
  if (closeError != 0 && error == 0) {
    error = closeError == kGeneralFailure ? kWriteFault : closeError;
  }
  media().close(in);
  if (error != 0) {
    const DirectoryChange removed = beforeDirectoryChange(targetDir);
    media().removeFile(targetHost);
    afterDirectoryChange(removed, hostNameOf(targetHost));
  }
  return error;
}

// COPY source destination; 0, or the DOS error that stopped it. *copied
// counts the files that arrived.
int copyCommand(const std::string& source, const std::string& destination,
                unsigned* copied) {
  std::vector<SourceFile> files;
  int error = sourceFiles(source, &files);
  if (error != 0) {
    return error;
  }
  std::string targetDir;
  std::string last;
  std::vector<HostPath> targets;
  HostPath target = resolveDosPath(destination.c_str());
  if (target.error != 0 && target.error != kFileNotFound &&
      target.error != kPathNotFound) {
    return pathError(target.error, kPathNotFound);
  }
  bool destinationIsDirectory = false;
  if (target.error == 0 && target.isDirectory) {
    targetDir = target.host;
    destinationIsDirectory = true;
  } else if (target.error == 0 && !destination.empty() &&
             destination.back() != '\\' && destination.back() != '/') {
    if (files.size() != 1) {
      // Joining several files into one is a COPY this platform does not do.
      return kInvalidFunction;
    }
    targets.push_back(target);
  } else {
    HostPath dir = resolveDosDirectory(destination.c_str(), &last);
    if (dir.error != 0 && dir.error != kFileNotFound &&
        dir.error != kPathNotFound) {
      return pathError(dir.error, kPathNotFound);
    }
    if (dir.error != 0 || last != "*.*") {
      return target.error == kFileNotFound ? kFileNotFound : kPathNotFound;
    }
    targetDir = dir.host;
  }
  // Every target is found before the first file is copied, so that a link
  // out among them stops the COPY before it has changed anything.
  if (targets.empty()) {
    for (const SourceFile& file : files) {
      HostPath entry = resolveEntryIn(
          targetDir, file.dosName,
          dosPathIn(destination, destinationIsDirectory, file.dosName));
      if (entry.error != 0) {
        return pathError(entry.error, kPathNotFound);
      }
      targets.push_back(std::move(entry));
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    error = copyFile(files[i], targets[i]);
    if (error != 0) {
      return error;
    }
    ++*copied;
  }
  return 0;
}

class DosCommandInterpreter : public CommandInterpreter {
 public:
  int run(const char* commandLine) override {
    std::string_view line = trimmed(commandLine);
    bool silent = false;
    size_t redirect = line.find('>');
    if (redirect != std::string_view::npos) {
      if (!equalsIgnoringCase(trimmed(line.substr(redirect + 1)), "NUL")) {
        return kInvalidFunction;
      }
      silent = true;
      line = line.substr(0, redirect);
    }
    std::vector<std::string> words = wordsOf(line);
    if (words.size() != 3 || !equalsIgnoringCase(words[0], "COPY")) {
      return kInvalidFunction;
    }
    unsigned copied = 0;
    int status = copyCommand(words[1], words[2], &copied);
    if (!silent) {
      consolePrint("%9u file(s) copied\n", copied);
    }
    return status;
  }
};

DosCommandInterpreter dosCommandInterpreter;
CommandInterpreter* interpreterInForce = &dosCommandInterpreter;

}  // namespace

int copySourceNames(const char* source, std::vector<std::string>& names) {
  names.clear();
  std::vector<SourceFile> files;
  const int error = sourceFiles(source, &files);
  if (error != 0) {
    return error;
  }
  for (const SourceFile& file : files) {
    names.push_back(file.dosName);
  }
  return 0;
}

CommandInterpreter& commandInterpreter() {
  return *interpreterInForce;
}

ScopedCommandInterpreter::ScopedCommandInterpreter(
    CommandInterpreter& replacement)
    : previous_(interpreterInForce) {
  interpreterInForce = &replacement;
}

ScopedCommandInterpreter::~ScopedCommandInterpreter() {
  interpreterInForce = previous_;
}
