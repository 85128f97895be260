// tarvelo-kit plan: what `tarvelo TARGET DRIVE [/D]` would do here, told
// before it is done. The installation itself runs, in a dry run: its reads
// reach the disk, its writes stay in memory, every question is answered Y,
// and each COPY and each file it writes is noted as it happens. The report
// is what was noted, the files as the run left them in memory, and how the
// run ended.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "export/json_text.h"
#include "index/index_check.h"
#include "index/index_file.h"
#include "installer/installer.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "lists/conference_files.h"
#include "lists/list_paths.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/copy_sources.h"
#include "platform/dry_run_in_force.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

// A file the installation puts into the target: copied from the CD, or
// written by the installer itself (no source then).
struct PlannedFile {
  // Empty for a file the installer writes itself; the text and JSON reports tell the two kinds
  // apart by this.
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

// One DIR.LST record as the installed list holds it; numbers start at 1, which writeJson() relies
// on to place its commas.
struct PlannedRecord {
  unsigned number;
  std::string listingPath;
  std::string downloadPath;
  std::string description;
};

// How many of the index's path records begin with the letter `now` before the installer rewrites
// them.
struct DriveLetters {
  char now;
  unsigned long records;
};

// What both reports are made from. runPlan() fills in the command, PlanWatcher the part of each
// step as it ends, and makePlan() the questions and the outcome. A step that was not reached
// leaves its lists empty and its done flag false, and the reports go by that.
struct Plan {
  InstallCommand command;
  std::vector<std::string> questions;
  std::vector<PlannedFile> listCopy;
  std::vector<PlannedRecord> records;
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
  std::vector<std::string> reasons;
};

// Must run before the copy or write it describes: `replaces` asks the file system in force whether
// the destination is there already, and afterwards the new file itself would answer yes.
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

// ---- what the run is seen to do

// The operator at the console: every question is answered Y and noted, the
// installer's own output is kept rather than shown, and what goes to
// standard error (a drive that is not mapped) reaches it.
class AnsweringConsole : public Console {
 public:
  explicit AnsweringConsole(Console& real) : real_(real) {}

  // The text is appended to and not cleared, because PlanWatcher marks the steps by their offset
  // in it and readKey() looks back in it for the question.
  void write(const char* bytes, size_t count) override {
    output.append(bytes, count);
  }
  void writeError(const char* bytes, size_t count) override {
    real_.writeError(bytes, count);
  }
  void flush() override {}
  bool keyWaiting() override { return false; }
  // The question is the line written so far.
  int readKey(bool) override {
    // For output `Ready\nSure? ` the last line feed is at 5, so the question is the text from 6,
    // `Sure? `; without a line feed it is the whole output.
    const size_t start = output.find_last_of('\n');
    questions.push_back(
        output.substr(start == std::string::npos ? 0 : start + 1));
    return 'Y';
  }

  std::string output;
  std::vector<std::string> questions;

 private:
  Console& real_;
};

std::string cutAtSpace(const std::string& text) {
  return text.substr(0, text.find(' '));
}

// The directory text of a path record: up to a space or a zero byte.
std::string pathText(const char* record) {
  // The record has a fixed width and need not hold a terminator, so the width bounds the scan.
  size_t length = 0;
  while (length < kPathRecordSize && record[length] != ' ' &&
         record[length] != '\0') {
    ++length;
  }
  return std::string(record, length);
}

std::string withoutTrailingBackslash(std::string path) {
  // The length test spares a root: `E:\` has three characters and keeps its backslash, while
  // `E:\CD\` becomes `E:\CD`.
  if (path.size() > 3 && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

// The records of the installed DIR.LST, as the run left it in the dry run,
// read through the record store.
void noteRecords(Plan& plan, const std::string& list) {
  FileArgument file;
  file.path = list;
  file.shown = list;
  file.exists = true;
  if (!openListForReading(file)) {
    return;  // said why
  }
  for (uint32_t n = 1; n <= recordCount && readRecord(static_cast<uint16_t>(n));
       ++n) {
    const ListRecord& record = currentRecord;
    plan.records.push_back(
        {static_cast<unsigned>(n),
         cutAtSpace(fieldWithoutTrailingSpaces(record.listingPath,
                                               sizeof record.listingPath)),
         downloadPathLine(record),
         fieldWithoutTrailingSpaces(record.description,
                                    sizeof record.description)});
  }
  closeList();
}

// The index's path records as the CD has them and as the installation left
// them (`installed`, in the dry run; empty when the run left none), and the
// directories and files they name that the CD lacks.
void noteIndex(Plan& plan, const std::string& installed) {
  // The installer copies the index as it finds it and rewrites its drive
  // letters; a damaged one is installed all the same, and the BBS misreads
  // it.
  std::string problem;
  if (!openCheckedIndex(kIndexName, "rb", problem)) {
    plan.warnings.push_back(std::string(kIndexName) + ": " + problem +
                            "; the installer copies it as it is");
  } else {
    closeIndex();
  }
  // The CD's index, read as the installer read it: its names and its path
  // records' drive letters.
  uint16_t nameCount = 0;
  uint32_t count = 0;
  std::map<char, unsigned long> letters;
  if (openIndex(kIndexName, "rb")) {
    nameCount = indexHeader.nameCount;
    count = static_cast<uint32_t>(std::max(pathRecordCount(), int32_t{0}));
    for (uint32_t i = 0; i < count && readPathRecordNumber(i); ++i) {
      ++letters[pathBuffer.pathText[0]];
    }
  }
  closeIndex();
  plan.indexDone = true;
  plan.pathRecords = static_cast<long>(count);
  for (const auto& [letter, records] : letters) {
    plan.drives.push_back({letter, records});
  }
  const char drive[] = {plan.command.cdDriveLetter, ':', '\\', '\0'};
  if (!fileSystem().isDirectory(drive) || installed.empty() ||
      !openIndex(installed.c_str(), "rb") ||
      indexFileSize() < pathRecordOffset(nameCount, count)) {
    closeIndex();
    return;  // the CD is not mapped here: nothing to look for
  }
  std::vector<std::string> paths(count);
  std::map<std::string, bool> present;
  for (uint32_t i = 0; i < count; ++i) {
    if (readPathRecordNumber(i)) {
      paths[i] = pathText(pathBuffer.pathText);
    }
  }
  for (const std::string& path : paths) {
    if (present.emplace(path, false).second) {
      const bool found =
          fileSystem().isDirectory(withoutTrailingBackslash(path).c_str());
      present[path] = found;
      if (!found) {
        plan.warnings.push_back("index path " + path +
                                " is not a directory on the CD");
      }
    }
  }
  std::map<std::string, std::set<std::string>> held;
  for (uint32_t n = 0;
       n < nameCount && readNameRecord(static_cast<uint16_t>(n)); ++n) {
    const NameRecord& record = nameRecordBuffer;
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
  closeIndex();
}

// The listings the records name against those COPY found on the CD.
void noteListings(Plan& plan, const std::vector<std::string>& listings) {
  std::set<std::string> named;
  for (const PlannedRecord& record : plan.records) {
    char name[16];
    // The listing's name follows from the record's number, not from its stored path: record 7
    // gives DIR007, record 120 gives DIR120.
    std::snprintf(name, sizeof name, "DIR%03u", record.number);
    named.insert(name);
    // Needs `listings` in ascending order; with unsorted names the search could miss some and give
    // false warnings.
    if (!std::binary_search(listings.begin(), listings.end(), name)) {
      plan.warnings.push_back("record " + std::to_string(record.number) +
                              " names listing " + name +
                              ", which the CD lacks");
    }
  }
  for (const std::string& name : listings) {
    if (named.count(name) == 0) {
      plan.warnings.push_back("listing " + name +
                              " on the CD is named by no record");
    }
  }
}

void noteDownloadPaths(Plan& plan, const std::string& lines) {
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find("\r\n", at);
    if (end == std::string::npos) {
      end = lines.size();
    }
    plan.downloadLines.push_back(lines.substr(at, end - at));
    at = end + 2;
  }
}

// What one step of the installation was to put into the target, noted
// before it ran, and how it ended.
struct StepSeen {
  std::vector<PlannedFile> files;
  // The CD's files its COPY takes, when COPY found them.
  std::vector<std::string> sources;
  bool sourcesFound = false;
  bool ran = false;
  uint16_t code = kInstalled;
};

// The steps by the file they copy or write, as each names it.
class PlanWatcher : public StepWatcher {
 public:
  explicit PlanWatcher(const std::string& targetPath)
      : targetPath_(targetPath) {}

  void stepStarted(const Step& step) override {
    if (step.copies != nullptr) {
      StepSeen& seen = steps_[step.copies];
      seen.sourcesFound = copySourceNames(step.copies, seen.sources) == 0;
      if (seen.sourcesFound) {
        for (const std::string& name : seen.sources) {
          seen.files.push_back(plannedFile(name, targetPath_ + name));
        }
      }
    }
    if (step.writes != nullptr) {
      steps_[step.writes].files.push_back(
          plannedFile("", targetPath_ + step.writes));
    }
  }

  void stepEnded(const Step& step, uint16_t code) override {
    for (const char* file : {step.copies, step.writes}) {
      if (file != nullptr) {
        steps_[file].ran = true;
        steps_[file].code = code;
        if (const auto then = whenEnded_.find(file); then != whenEnded_.end()) {
          then->second(steps_[file]);
        }
      }
    }
  }

  // What to note of the files a step leaves as it ends, while the run has
  // not gone on past it.
  void whenEnded(const char* file, std::function<void(const StepSeen&)> then) {
    whenEnded_[file] = std::move(then);
  }

  // The step that copies or writes `file`.
  const StepSeen& step(const char* file) { return steps_[file]; }
  bool succeeded(const char* file) {
    return step(file).ran && step(file).code == kInstalled;
  }

 private:
  std::string targetPath_;
  std::map<std::string, StepSeen> steps_;
  std::map<std::string, std::function<void(const StepSeen&)>> whenEnded_;
};

void makePlan(Plan& plan) {
  DryRunInForce dryRun;
  AnsweringConsole operatorAnswers(console());
  ScopedConsole answered(operatorAnswers);
  const std::string& targetPath = plan.command.targetPath;
  PlanWatcher steps(targetPath);
  // The index is looked at as its step ends: both indexes are read whole,
  // and the files written after it would be held in memory beside them.
  const std::string index = targetPath + kIndexName;
  steps.whenEnded(kIndexName, [&](const StepSeen& seen) {
    if (seen.code == kInstalled) {
      noteIndex(plan, dryRun.bytesAt(index.c_str()) != nullptr ? index
                                                               : std::string());
    }
  });
  const InstallResult result = installConference(plan.command, &steps);
  plan.questions = operatorAnswers.questions;
  plan.code = result.code;
  plan.message = result.message;
  plan.reasons = result.reasons;
  // What each step put into the target, as the dry run holds it.
  const std::string list = targetPath + kListName;
  const std::string downloadPaths = targetPath + kDownloadPathList;
  const std::string guide = targetPath + kGuideName;
  plan.listCopy = steps.step(kListName).files;
  if (const std::string* bytes = dryRun.bytesAt(list.c_str());
      bytes != nullptr && steps.succeeded(kListName)) {
    noteRecords(plan, list);
  }
  plan.indexCopy = steps.step(kIndexName).files;
  plan.listingCopies = steps.step(kListingSources).files;
  if (steps.step(kListingSources).sourcesFound) {
    noteListings(plan, steps.step(kListingSources).sources);
  }
  plan.downloadFile = steps.step(kDownloadPathList).files;
  if (const std::string* bytes = dryRun.bytesAt(downloadPaths.c_str())) {
    noteDownloadPaths(plan, *bytes);
  }
  plan.guideFile = steps.step(kGuideName).files;
  if (dryRun.bytesAt(guide.c_str()) != nullptr) {
    plan.guideDone = true;
    plan.guidePages = result.guidePages;
  }
  plan.warnings.insert(plan.warnings.end(), result.notes.begin(),
                       result.notes.end());
  // Nothing the run opened outlives the dry run.
  closeList();
  closeIndex();
}

// ---- the drives the run reaches

// The drives of the target and of the CD-ROM, and what stands for each on
// the host, so that a sysop sees which folder or image a letter is.
std::vector<char> plannedDrives(const InstallCommand& command) {
  std::vector<char> letters;
  for (const char typed : {command.targetPath[0], command.cdDriveLetter}) {
    const char letter = upperAscii(typed);
    if (isDosDriveLetter(letter) &&
        std::find(letters.begin(), letters.end(), letter) == letters.end()) {
      letters.push_back(letter);
    }
  }
  return letters;
}

void writeDrivesText(const InstallCommand& command) {
  const std::string config = dosboxConfigurationInForce();
  if (!config.empty()) {
    consolePrint("DOSBox configuration: %s\n", printableText(config).c_str());
  }
  for (const char letter : plannedDrives(command)) {
    const DriveFolder folder = driveFolderOf(letter);
    if (folder.host.empty()) {
      consolePrint("drive %c: not mapped\n", letter);
    } else {
      consolePrint("drive %c: %s %s (%s)\n", letter,
                   folder.isImage ? "the image" : "the folder",
                   printableText(folder.host).c_str(), folder.setBy.c_str());
    }
  }
}

std::string drivesJson(const InstallCommand& command) {
  const std::string config = dosboxConfigurationInForce();
  std::string out =
      ",\"dosboxConfig\":" +
      (config.empty() ? std::string("null") : jsonString(config)) +
      ",\"driveFolders\":[";
  bool first = true;
  for (const char letter : plannedDrives(command)) {
    const DriveFolder folder = driveFolderOf(letter);
    out +=
        std::string(first ? "" : ",") +
        "{\"letter\":" + jsonString(std::string(1, letter)) + ",\"host\":" +
        (folder.host.empty() ? std::string("null") : jsonString(folder.host)) +
        ",\"image\":" + (folder.isImage ? "true" : "false") + ",\"setBy\":" +
        (folder.setBy.empty() ? std::string("null")
                              : jsonString(folder.setBy)) +
        "}";
    first = false;
  }
  return out + "]";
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
  writeDrivesText(command);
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
    for (const std::string& reason : plan.reasons) {
      consolePrint("  tarvelo: %s\n", shown(reason).c_str());
    }
  } else {
    consoleWrite("Installation Complete!\n");
  }
  consolePrint("plan: %zu warning%s\n", plan.warnings.size(),
               plan.warnings.size() == 1 ? "" : "s");
}

// ---- the report as JSON

std::string json(const std::string& text) {
  return jsonString(text);
}

std::string jsonFiles(const std::vector<PlannedFile>& files) {
  std::string out = "[";
  for (const PlannedFile& file : files) {
    // A length above 1 means that an entry already follows the bracket and a comma is due.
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
      ",\"questions\":" + jsonStrings(plan.questions) + drivesJson(command);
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
    out += ",\"reasons\":" + jsonStrings(plan.reasons);
  }
  out += ",\"exit\":" + std::to_string(exitCode) + "}\n";
  consoleWrite(out.c_str());
}

}  // namespace

// The command line is read as the installer reads its own: a target, a
// drive and whatever comes third, which is /D or ignored with a warning (the
// table takes any word there as an operand). -D given before the target
// stands for that third word.
int runPlan(const KitArguments& arguments) {
  const bool asJson = arguments.has(KitOptionId::json);
  const bool strict = arguments.has(KitOptionId::strict);
  std::vector<const char*> operands = arguments.operands;
  for (const GivenOption& option : arguments.options) {
    if (option.id == KitOptionId::direct && operands.size() == 2) {
      operands.push_back(option.name);
    }
  }
  Plan plan;
  plan.command = readInstallCommand(
      operands[0], operands[1], operands.size() > 2 ? operands[2] : nullptr);
  if (plan.command.thirdIgnored) {
    plan.warnings.push_back(thirdIgnoredReason(plan.command.option));
  }
  makePlan(plan);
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
