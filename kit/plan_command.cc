// tarvelo-kit plan: what `tarvelo TARGET DRIVE [/D]` would do here, told
// before it is done. The installer's own checks give the refusals, and its
// own passes (the list's rewrite, the drive letters, DLPATH.LST, the guide)
// run over copies held in memory, so nothing on the disk changes.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "index/drive_letters.h"
#include "index/index_check.h"
#include "index/index_file.h"
#include "installer/installer.h"
#include "installer/refusals.h"
#include "installer/target_dir.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/memory_files.h"
#include "lists/guide.h"
#include "lists/list_paths.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/copy_sources.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/printable_text.h"
#include "platform/stream.h"

namespace {

// A file the installation puts into the target: copied from the CD, or
// written by the installer itself (no source then).
struct PlannedFile {
  std::string source;
  std::string destination;
  std::string sourceHost;
  std::string destinationHost;
  long long size = -1;
  bool replaces = false;
  // A destination that may not be written (read-only, or a directory of
  // that name): the copy or the write fails there.
  bool readOnly = false;
};

struct PlannedRecord {
  unsigned number;
  std::string listingPath;
  std::string downloadPath;
  std::string description;
};

struct DriveLetters {
  char now;
  unsigned long records;
};

struct Plan {
  InstallCommand command;
  std::vector<std::string> questions;
  std::vector<PlannedFile> listCopy;
  std::vector<PlannedRecord> records;
  bool recordsDone = false;
  std::vector<PlannedFile> indexCopy;
  bool indexDone = false;
  long pathRecords = 0;
  std::vector<DriveLetters> drives;
  std::vector<PlannedFile> listingCopies;
  std::vector<PlannedFile> downloadFile;
  std::vector<std::string> downloadLines;
  std::vector<PlannedFile> guideFile;
  bool guideDone = false;
  unsigned guidePages = 0;
  std::vector<std::string> warnings;
  uint16_t code = kInstalled;
  std::string message;
};

struct PageCount : Progress {
  unsigned pages = 0;
  void reached(long, const char*) override { ++pages; }
  void ended() override {}
};

void fail(Plan& plan, uint16_t code, const std::string& message) {
  plan.code = code;
  // Every step's failure ends with the termination line; the refusals and
  // the questions declined do not.
  plan.message = message + terminationLine(code);
}

PlannedFile plannedFile(const std::string& source,
                        const std::string& destination) {
  PlannedFile file;
  file.source = source;
  file.destination = destination;
  if (!source.empty()) {
    file.sourceHost = hostPathOf(source.c_str());
    file.size = dosFileSize(source.c_str());
  }
  file.destinationHost = hostPathOf(destination.c_str());
  FileSystem& disk = fileSystem();
  file.replaces = disk.exists(destination.c_str());
  file.readOnly = file.replaces && (disk.isDirectory(destination.c_str()) ||
                                    !disk.isReadWrite(destination.c_str()));
  return file;
}

// COPY refuses a destination it may not write with access denied.
bool copyRefused(Plan& plan, const PlannedFile& file, uint16_t code) {
  if (!file.readOnly) {
    return false;
  }
  fail(plan, code, copyFailedMessage(kAccessDenied));
  return true;
}

std::string cutAtSpace(const std::string& text) {
  return text.substr(0, text.find(' '));
}

// The directory text of a path record: up to a space or a zero byte.
std::string pathText(const char* record) {
  size_t length = 0;
  while (length < kPathRecordSize && record[length] != ' ' &&
         record[length] != '\0') {
    ++length;
  }
  return std::string(record, length);
}

std::string withoutTrailingBackslash(std::string path) {
  if (path.size() > 3 && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

// The target's levels: each missing one is asked for, and one that cannot
// be made (its drive unmapped, a file where a directory should be) stops the
// installation with exit 1.
bool planTarget(Plan& plan) {
  const std::string& targetPath = plan.command.targetPath;
  if (directoryExists(targetPath.c_str())) {
    plan.questions.push_back(overwritePrompt(targetPath));
    return true;
  }
  FileSystem& disk = fileSystem();
  std::set<std::string> created;
  for (const std::string& level : directoryLevels(targetPath.c_str())) {
    if (disk.exists(level.c_str())) {
      continue;
    }
    plan.questions.push_back(createPrompt(level));
    // A level is made in the one before it, which must be a directory by
    // then: the drive's root, one that exists, or one made just before.
    const size_t cut = level.find_last_of('\\');
    std::string parent = cut == std::string::npos ? "" : level.substr(0, cut);
    if (parent.size() == 2 && parent[1] == ':') {
      parent += '\\';
    }
    if (parent.empty() ||
        (created.count(parent) == 0 && !disk.isDirectory(parent.c_str()))) {
      plan.code = kTargetNotCreated;
      plan.message = kCreateFailedMessage;
      return false;
    }
    created.insert(level);
  }
  return true;
}

// Reads the index's path records as they are and as the installer's rewrite
// leaves them, and looks on the CD for the directories and files it names.
void planIndex(Plan& plan, MemoryFiles& memory, const std::string& indexPath) {
  const std::string& before = memory.bytesOf(indexPath);
  // An index shorter than its header fails the installer's open below.
  IndexHeader header{};
  if (before.size() >= kIndexHeaderSize) {
    decodeIndexHeader(reinterpret_cast<const unsigned char*>(before.data()),
                      header);
  }
  const size_t base = kIndexHeaderSize + kNameRecordSize * header.nameCount;
  const size_t count =
      before.size() > base ? (before.size() - base) / kPathRecordSize : 0;
  plan.pathRecords = static_cast<long>(count);
  std::map<char, unsigned long> letters;
  for (size_t i = 0; i < count; ++i) {
    ++letters[before[base + i * kPathRecordSize]];
  }
  for (const auto& [letter, records] : letters) {
    plan.drives.push_back({letter, records});
  }
  {
    ScopedFileSystem use(memory);
    NoProgress quiet;
    const bool opened = openIndex(indexPath.c_str(), "r+b");
    const bool rewritten =
        opened && rewriteDriveLetters(plan.command.cdDriveLetter, quiet);
    if (!closeIndex() || !rewritten) {
      fail(plan, opened ? kDriveLetterNotWritten : kInstalledIndexNotOpened,
           opened ? kDriveLettersNotAdjustedMessage : kIndexNotOpenedMessage);
      return;
    }
  }
  plan.indexDone = true;
  const char drive[] = {plan.command.cdDriveLetter, ':', '\\', '\0'};
  if (!fileSystem().isDirectory(drive)) {
    return;  // the CD is not mapped here: nothing to look for
  }
  const std::string& after = memory.bytesOf(indexPath);
  std::vector<std::string> paths(count);
  std::map<std::string, bool> present;
  for (size_t i = 0; i < count; ++i) {
    paths[i] = pathText(after.data() + base + i * kPathRecordSize);
    if (present.emplace(paths[i], false).second) {
      const bool found =
          fileSystem().isDirectory(withoutTrailingBackslash(paths[i]).c_str());
      present[paths[i]] = found;
      if (!found) {
        plan.warnings.push_back("index path " + paths[i] +
                                " is not a directory on the CD");
      }
    }
  }
  std::map<std::string, std::set<std::string>> held;
  for (uint32_t n = 0; n < header.nameCount; ++n) {
    const size_t at = kIndexHeaderSize + kNameRecordSize * n;
    if (at + kNameRecordSize > after.size()) {
      break;
    }
    NameRecord record;
    std::memcpy(&record, after.data() + at, sizeof record);
    if (record.pathNumber() >= count || !present[paths[record.pathNumber()]]) {
      continue;
    }
    const std::string& directory = paths[record.pathNumber()];
    auto names = held.find(directory);
    if (names == held.end()) {
      std::vector<std::string> found;
      copySourceNames((directory + "*.*").c_str(), found);
      names = held.emplace(directory,
                           std::set<std::string>(found.begin(), found.end()))
                  .first;
    }
    const std::string name = keyAsFileName(record.nameKey);
    if (names->second.count(name) == 0) {
      plan.warnings.push_back("index names " + directory + name +
                              ", which the CD lacks");
    }
  }
}

void makePlan(Plan& plan) {
  const InstallRefusal refusal = refuseCommand(plan.command);
  if (refusal.code != kInstalled) {
    plan.code = refusal.code;
    plan.message = refusal.message;
    return;
  }
  if (!planTarget(plan)) {
    return;
  }
  const InstallRefusal templates = refuseTemplates();
  if (templates.code != kInstalled) {
    fail(plan, templates.code, templates.message);
    return;
  }
  const std::string& targetPath = plan.command.targetPath;
  MemoryFiles memory;

  // DIR.LST, copied and rewritten for the target.
  plan.listCopy.push_back(plannedFile("DIR.LST", targetPath + "DIR.LST"));
  if (copyRefused(plan, plan.listCopy.back(), kListNotCopied)) {
    return;
  }
  const std::string listPath = targetPath + "DIR.LST";
  std::string bytes;
  if (const int error = readWholeFile("DIR.LST", bytes); error != 0) {
    fail(plan, kListNotCopied, copyFailedMessage(error));
    return;
  }
  memory.put(listPath, bytes);
  {
    ScopedFileSystem use(memory);
    NoProgress quiet;
    const ListRewriteResult result =
        rewriteListRecords(targetPath.c_str(), plan.command.cdDriveLetter,
                           plan.command.directAccess, quiet);
    if (result.end == ListRewriteEnd::tooManyRecords) {
      fail(plan, kTooManyListRecords, tooManyRecordsMessage(result.record));
      return;
    }
  }
  const std::string& list = memory.bytesOf(listPath);
  for (size_t at = 0; at + kRecordSize <= list.size(); at += kRecordSize) {
    ListRecord record;
    std::memcpy(&record, list.data() + at, sizeof record);
    plan.records.push_back(
        {static_cast<unsigned>(at / kRecordSize + 1),
         cutAtSpace(fieldWithoutTrailingSpaces(record.listingPath,
                                               sizeof record.listingPath)),
         downloadPathLine(record),
         fieldWithoutTrailingSpaces(record.description,
                                    sizeof record.description)});
  }
  plan.recordsDone = true;

  // The index, copied and given the CD's drive letter.
  const std::string indexPath = targetPath + indexFileName;
  plan.indexCopy.push_back(plannedFile(indexFileName, indexPath));
  if (copyRefused(plan, plan.indexCopy.back(), kIndexNotCopied)) {
    return;
  }
  if (const int error = readWholeFile(indexFileName, bytes); error != 0) {
    fail(plan, kIndexNotCopied, copyFailedMessage(error));
    return;
  }
  memory.put(indexPath, bytes);
  planIndex(plan, memory, indexPath);
  if (plan.code != kInstalled) {
    return;
  }

  // The listing files, DIR???. as COPY finds them.
  std::vector<std::string> listings;
  if (const int error = copySourceNames("DIR???.", listings); error != 0) {
    fail(plan, kListingsNotCopied, copyFailedMessage(error));
    return;
  }
  std::set<std::string> named;
  for (const PlannedRecord& record : plan.records) {
    char name[16];
    std::snprintf(name, sizeof name, "DIR%03u", record.number);
    named.insert(name);
    if (!std::binary_search(listings.begin(), listings.end(), name)) {
      plan.warnings.push_back("record " + std::to_string(record.number) +
                              " names listing " + name +
                              ", which the CD lacks");
    }
  }
  bool refused = false;
  for (const std::string& name : listings) {
    plan.listingCopies.push_back(plannedFile(name, targetPath + name));
    refused = refused || plan.listingCopies.back().readOnly;
    if (named.count(name) == 0) {
      plan.warnings.push_back("listing " + name +
                              " on the CD is named by no record");
    }
  }
  if (refused) {
    fail(plan, kListingsNotCopied, copyFailedMessage(kAccessDenied));
    return;
  }

  // DLPATH.LST and the guide, as the installer's passes write them.
  const std::string downloadPath = targetPath + "DLPATH.LST";
  plan.downloadFile.push_back(plannedFile("", downloadPath));
  if (plan.downloadFile.back().readOnly) {
    fail(plan, kDownloadPathsNotCreated, "");
    return;
  }
  memory.put(downloadPath, "");
  {
    ScopedFileSystem use(memory);
    NoProgress quiet;
    std::unique_ptr<Stream> out = openStream(downloadPath.c_str(), "wt");
    writeDownloadPaths(*out, targetPath.c_str(), plan.command.directAccess,
                       quiet);
    out->close();
  }
  const std::string& lines = memory.bytesOf(downloadPath);
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find("\r\n", at);
    if (end == std::string::npos) {
      end = lines.size();
    }
    plan.downloadLines.push_back(lines.substr(at, end - at));
    at = end + 2;
  }
  const std::string guidePath = targetPath + "DIR.";
  plan.guideFile.push_back(plannedFile("", guidePath));
  if (plan.guideFile.back().readOnly) {
    fail(plan, kGuideNotCreated, kGuideNotCreatedMessage);
    return;
  }
  memory.put(guidePath, "");
  {
    ScopedFileSystem use(memory);
    PageCount pages;
    std::unique_ptr<Stream> out = openStream(guidePath.c_str(), "wt");
    buildGuide(*out, targetPath.c_str(), pages);
    out->close();
    plan.guidePages = pages.pages;
  }
  plan.guideDone = true;
}

// ---- the report as text

std::string shown(const std::string& text) {
  return printableText(text);
}

void writeFile(const PlannedFile& file) {
  if (!file.source.empty()) {
    consolePrint("copy %s to %s, %lld bytes\n", shown(file.source).c_str(),
                 shown(file.destination).c_str(), file.size);
    consolePrint("  from %s\n", shown(file.sourceHost).c_str());
  } else {
    consolePrint("write %s\n", shown(file.destination).c_str());
  }
  consolePrint("  to %s%s\n",
               file.destinationHost.empty()
                   ? "(no host path)"
                   : shown(file.destinationHost).c_str(),
               !file.replaces  ? ""
               : file.readOnly ? ", replacing a read-only file: this fails"
                               : ", replacing the file there");
}

void writeText(const Plan& plan) {
  const InstallCommand& command = plan.command;
  consolePrint("plan: tarvelo %s %c%s\n", shown(command.targetPath).c_str(),
               command.cdDriveLetter, command.directAccess ? " /D" : "");
  if (command.thirdIgnored) {
    consoleWrite(kThirdIgnoredWarning);
  }
  consoleWrite(buildingLine(command.directAccess).c_str());
  for (const std::string& question : plan.questions) {
    consolePrint("asks: %s\n", shown(question).c_str());
  }
  for (const PlannedFile& file : plan.listCopy) {
    writeFile(file);
  }
  for (const PlannedRecord& record : plan.records) {
    consolePrint("record %u: %s\t%s\t%s\n", record.number,
                 shown(record.listingPath).c_str(),
                 record.downloadPath.empty()
                     ? "(no download path)"
                     : shown(record.downloadPath).c_str(),
                 shown(record.description).c_str());
  }
  for (const PlannedFile& file : plan.indexCopy) {
    writeFile(file);
  }
  if (plan.indexDone) {
    consolePrint("index: %ld path records\n", plan.pathRecords);
    for (const DriveLetters& drive : plan.drives) {
      consolePrint("index: %lu on drive %s, to become %s\n", drive.records,
                   shown(std::string(1, drive.now)).c_str(),
                   shown(std::string(1, command.cdDriveLetter)).c_str());
    }
  }
  for (const PlannedFile& file : plan.listingCopies) {
    writeFile(file);
  }
  for (const PlannedFile& file : plan.downloadFile) {
    writeFile(file);
  }
  for (const std::string& line : plan.downloadLines) {
    consolePrint("  DLPATH.LST: %s\n", shown(line).c_str());
  }
  for (const PlannedFile& file : plan.guideFile) {
    writeFile(file);
  }
  if (plan.guideDone) {
    consolePrint("  guide: %u page%s\n", plan.guidePages,
                 plan.guidePages == 1 ? "" : "s");
  }
  for (const std::string& warning : plan.warnings) {
    consolePrint("warning: %s\n", shown(warning).c_str());
  }
  if (plan.code != kInstalled) {
    consolePrint("fails with exit %u:\n", plan.code);
    size_t at = 0;
    while (at < plan.message.size()) {
      const size_t end = plan.message.find('\n', at);
      consolePrint("  %s\n", shown(plan.message.substr(at, end - at)).c_str());
      at = end == std::string::npos ? plan.message.size() : end + 1;
    }
  } else {
    consoleWrite("Installation Complete!\n");
  }
  consolePrint("plan: %zu warning%s\n", plan.warnings.size(),
               plan.warnings.size() == 1 ? "" : "s");
}

// ---- the report as JSON

// A DOS text as a JSON string: control bytes escaped, every other byte as
// the console passes text on.
std::string json(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string jsonFiles(const std::vector<PlannedFile>& files) {
  std::string out = "[";
  for (const PlannedFile& file : files) {
    if (out.size() > 1) {
      out += ",";
    }
    out += "{";
    if (!file.source.empty()) {
      out += "\"source\":" + json(file.source) +
             ",\"sourceHost\":" + json(file.sourceHost) +
             ",\"size\":" + std::to_string(file.size) + ",";
    }
    out += "\"destination\":" + json(file.destination) +
           ",\"destinationHost\":" + json(file.destinationHost) +
           ",\"replaces\":" + (file.replaces ? "true" : "false") +
           ",\"readOnly\":" + (file.readOnly ? "true" : "false") + "}";
  }
  return out + "]";
}

std::string jsonStrings(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (const std::string& text : texts) {
    out += (out.size() > 1 ? "," : "") + json(text);
  }
  return out + "]";
}

void writeJson(const Plan& plan, int exitCode) {
  const InstallCommand& command = plan.command;
  std::string out =
      "{\"target\":" + json(command.targetPath) +
      ",\"drive\":" + json(std::string(1, command.cdDriveLetter)) +
      ",\"directAccess\":" + (command.directAccess ? "true" : "false") +
      ",\"thirdIgnored\":" + (command.thirdIgnored ? "true" : "false") +
      ",\"questions\":" + jsonStrings(plan.questions);
  std::vector<PlannedFile> copies = plan.listCopy;
  copies.insert(copies.end(), plan.indexCopy.begin(), plan.indexCopy.end());
  copies.insert(copies.end(), plan.listingCopies.begin(),
                plan.listingCopies.end());
  out += ",\"copies\":" + jsonFiles(copies);
  out += ",\"records\":[";
  for (const PlannedRecord& record : plan.records) {
    out += std::string(record.number > 1 ? "," : "") +
           "{\"number\":" + std::to_string(record.number) +
           ",\"listingPath\":" + json(record.listingPath) +
           ",\"downloadPath\":" + json(record.downloadPath) +
           ",\"description\":" + json(record.description) + "}";
  }
  out += "]";
  if (plan.indexDone) {
    out += ",\"index\":{\"pathRecords\":" + std::to_string(plan.pathRecords) +
           ",\"drives\":[";
    for (size_t i = 0; i < plan.drives.size(); ++i) {
      out += std::string(i > 0 ? "," : "") +
             "{\"now\":" + json(std::string(1, plan.drives[i].now)) +
             ",\"becomes\":" + json(std::string(1, command.cdDriveLetter)) +
             ",\"records\":" + std::to_string(plan.drives[i].records) + "}";
    }
    out += "]}";
  }
  std::vector<PlannedFile> writes = plan.downloadFile;
  writes.insert(writes.end(), plan.guideFile.begin(), plan.guideFile.end());
  out += ",\"writes\":" + jsonFiles(writes);
  if (!plan.downloadFile.empty() && plan.code != kDownloadPathsNotCreated) {
    out += ",\"downloadPathList\":" + jsonStrings(plan.downloadLines);
  }
  if (plan.guideDone) {
    out += ",\"guidePages\":" + std::to_string(plan.guidePages);
  }
  out += ",\"warnings\":" + jsonStrings(plan.warnings);
  out += ",\"installerExit\":" + std::to_string(plan.code);
  if (plan.code != kInstalled) {
    out += ",\"message\":" + json(plan.message);
  }
  out += ",\"exit\":" + std::to_string(exitCode) + "}\n";
  consoleWrite(out.c_str());
}

}  // namespace

int runPlan(const KitArguments& arguments) {
  const std::vector<GivenOption>& options = arguments.options;
  std::vector<const char*> operands = arguments.operands;
  bool asJson = false;
  bool strict = false;
  const char* option = nullptr;
  for (const GivenOption& given : options) {
    const std::string name = given.name;
    if (name == "--json") {
      asJson = true;
    } else if (name == "--strict") {
      strict = true;
    } else {
      option = given.name;
    }
  }
  if (option != nullptr && operands.size() < 3) {
    operands.push_back(option);
  }
  if (operands.size() < 2) {
    return usageError("a target and a CD-ROM drive are needed");
  }
  if (operands.size() > 3) {
    return usageError("unexpected argument %s",
                      printableText(operands[3]).c_str());
  }
  char* installArgs[] = {
      const_cast<char*>("tarvelo"), const_cast<char*>(operands[0]),
      const_cast<char*>(operands[1]),
      const_cast<char*>(operands.size() > 2 ? operands[2] : "")};
  Plan plan;
  plan.command =
      readInstallCommand(static_cast<int>(operands.size()) + 1, installArgs);
  makePlan(plan);
  closeList();
  closeIndex();
  const int exitCode = plan.code != kInstalled            ? plan.code
                       : strict && !plan.warnings.empty() ? kKitNotAll
                                                          : kKitSuccess;
  if (asJson) {
    writeJson(plan, exitCode);
  } else {
    writeText(plan);
  }
  return exitCode;
}
