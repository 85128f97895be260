// index lookup, dump and set-drive: reading an index, and giving its paths a
// new drive letter.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "index/drive_letters.h"
#include "index/index_check.h"
#include "index/index_file.h"
#include "index/lookup.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/kit_names.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

// Opens an index named on the command line for the mode; false after saying
// why not.
bool openIndexArgument(const char* argument, const char* mode,
                       FileArgument& file, bool lookupWords) {
  if (!takeFileArgument(argument, file)) {
    return false;
  }
  std::string problem;
  if (!file.exists) {
    problem = std::string("no such index") + takenAs(file);
  } else if (std::strchr(mode, '+') != nullptr &&
             !fileSystem().isReadWrite(file.path.c_str())) {
    problem = "read-only; rewriting the index needs write access to it";
  } else if (openCheckedIndex(file.path.c_str(), mode, problem)) {
    return true;
  }
  if (lookupWords) {
    consoleError("%s: index error %u (%s): %s", printableText(argument).c_str(),
                 kIndexNotOpened, indexErrorMeaning(kIndexNotOpened),
                 problem.c_str());
  } else {
    consoleError("%s: %s", printableText(argument).c_str(), problem.c_str());
  }
  return false;
}

// The matched record's name and directory, for an answer line.
void printAnswer(const char* asked, const char* path) {
  consolePrint("%s %s %s\n", printableText(asked).c_str(),
               printableText(keyAsFileName(nameRecordBuffer.nameKey)).c_str(),
               printableText(path).c_str());
}

// Every name of the index that matches a pattern, in index order, within the
// letter range that the pattern's first position can reach. The exit code of
// this name.
int lookupEvery(const char* index, const char* asked, uint8_t length) {
  std::string form;
  if (!patternForm(asked, form)) {
    consoleError("%s: not a DOS name or wildcard pattern",
                 printableText(asked).c_str());
    return kKitFailure;
  }
  for (size_t i = length; i < form.size(); ++i) {
    form[i] = '?';
  }
  const uint32_t names = indexHeader.nameCount;
  uint16_t first = 0;
  uint16_t last = 0;
  if (names == 0) {
    consoleError("%s: not in index", printableText(asked).c_str());
    return kKitNotAll;
  }
  if (form[0] == '?') {
    last = static_cast<uint16_t>(names - 1);
  } else {
    letterRange(static_cast<signed char>(form[0]), first, last);
  }
  bool found = false;
  for (uint32_t n = first; n <= last && n < names; ++n) {
    indexError = 0;
    if (!readNameRecord(static_cast<uint16_t>(n))) {
      consoleError("%s: %s: index error %u (%s)", printableText(index).c_str(),
                   printableText(asked).c_str(), indexError,
                   indexErrorMeaning(indexError));
      return kKitFailure;
    }
    if (!matchesDosPattern(
            form, std::string_view(nameRecordBuffer.nameKey, kNameKeySize))) {
      continue;
    }
    char path[kPathRecordSize + 1];
    if (readPathRecord(path)) {
      printAnswer(asked, path);
      found = true;
    } else if (indexError != 0) {
      consoleError("%s: %s: index error %u (%s)", printableText(index).c_str(),
                   printableText(asked).c_str(), indexError,
                   indexErrorMeaning(indexError));
      return kKitFailure;
    }
  }
  if (!found) {
    consoleError("%s: not in index", printableText(asked).c_str());
    return kKitNotAll;
  }
  return kKitSuccess;
}

}  // namespace

int indexLookup(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  uint8_t length = kNameKeySize;
  std::string drives;
  const bool every = arguments.has(KitOptionId::all);
  if (const char* given = arguments.value(KitOptionId::compareLength)) {
    unsigned long value = 0;
    if (!parseNumber(given, 0, kNameKeySize, value)) {
      return usageError("--compare-length takes a number 0 to 11, not %s",
                        printableText(given).c_str());
    }
    length = static_cast<uint8_t>(value);
  }
  if (const char* given = arguments.value(KitOptionId::drives)) {
    if (given[0] == '\0' || std::strlen(given) >= sizeof driveFilter) {
      return usageError("--drives takes 1 to 26 drive letters");
    }
    drives = given;
  }
  const char* index = operands[0];
  FileArgument file;
  if (!openIndexArgument(index, "rb", file, true)) {
    return kKitFailure;
  }
  if (every) {
    // Every name of a letter range is read: from memory, not the disk.
    holdIndexInMemory();
  }
  compareLength = length;
  std::strcpy(driveFilter, drives.c_str());
  int result = kKitSuccess;
  for (size_t i = 1; i < operands.size(); ++i) {
    const char* asked = operands[i];
    // Index keys are upper case; so are DOS names, whatever was typed.
    const std::string name = upperAsciiText(asked);
    int code = kKitSuccess;
    if (every) {
      code = lookupEvery(index, asked, length);
    } else {
      indexError = 0;
      char path[kPathRecordSize + 1];
      if (lookupName(name.c_str()) && readPathRecord(path)) {
        printAnswer(asked, path);
      } else if (indexError != 0) {
        consoleError("%s: %s: index error %u (%s)",
                     printableText(index).c_str(), printableText(asked).c_str(),
                     indexError, indexErrorMeaning(indexError));
        code = kKitFailure;
      } else {
        consoleError("%s: not in index", printableText(asked).c_str());
        code = kKitNotAll;
      }
    }
    if (code == kKitFailure || (code == kKitNotAll && result == kKitSuccess)) {
      result = code;
    }
  }
  compareLength = kNameKeySize;
  driveFilter[0] = '\0';
  closeIndex();
  return result;
}

int indexDump(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  const char* index = operands[0];
  FileArgument file;
  if (!openIndexArgument(index, "rb", file, false)) {
    return kKitFailure;
  }
  const int32_t pathRecords = pathRecordCount();
  std::vector<std::string> paths;
  for (int32_t p = 0; p < pathRecords; ++p) {
    PathRecord record;
    if (fileSystem().readAt(
            indexHandle,
            pathRecordOffset(indexHeader.nameCount, static_cast<uint32_t>(p)),
            &record, sizeof record) != static_cast<long>(sizeof record)) {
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
    // NAME.EXT leads, so that it stays one field whatever the key holds.
    consolePrint(
        "%6u  %-12s  %s  path %5u  %s\n", n,
        printableText(keyAsFileName(nameRecordBuffer.nameKey)).c_str(),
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

int indexSetDrive(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  if (std::strlen(operands[1]) != 1) {
    return usageError("expected INDEX and one LETTER");
  }
  const char* shown = operands[0];
  FileArgument file;
  if (!openIndexArgument(shown, "r+b", file, false)) {
    return kKitFailure;
  }
  closeIndex();
  const char* index = file.path.c_str();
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
                 printableText(shown).c_str(), error);
    return kKitFailure;
  }
  std::string temp;
  error = createTempBeside(index, bytes, temp);
  if (error != 0) {
    consoleError("%s: no temporary file can be made beside it (DOS error %d)",
                 printableText(shown).c_str(), error);
    return kKitFailure;
  }
  // The same progress lines as the installer's.
  struct : Progress {
    void reached(long number, const char*) override {
      consolePrint("Processing Path %3ld\r", number);
    }
    void ended() override { consoleWrite("\n"); }
  } shownProgress;
  std::string problem;
  bool rewritten = openCheckedIndex(temp.c_str(), "r+b", problem) &&
                   rewriteDriveLetters(operands[1][0], shownProgress);
  rewritten = closeIndex() && rewritten;
  if (!rewritten) {
    consoleError("%s: the drive letters cannot all be rewritten; not replaced",
                 printableText(shown).c_str());
    removeTemp(temp);
    return kKitFailure;
  }
  return replaceWithTemp(temp, index, "index");
}
