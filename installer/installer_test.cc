#include "installer/installer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/recording_interpreter.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

constexpr size_t kBannerBytes = 14 * 79 + 1;

std::string field(const std::string& text, size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

std::string listRecord(const std::string& listing, const std::string& download,
                       const std::string& description) {
  return field(listing, 30) + field(download, 30) + field(description, 35) +
         '\x7F';
}

// An index of one name and two path records under the publisher's drive D.
std::string indexTemplate() {
  std::string bytes(128, '\0');
  bytes[0] = 1;
  for (int letter = 1; letter < 26; ++letter) {
    bytes[2 + 2 * letter] = 1;
  }
  bytes += std::string("A       ZIP") + '\0' + '\0';
  bytes += field(std::string("D:\\UTIL\\") + '\0', 64);
  bytes += field(std::string("D:\\GAMES\\") + '\0', 64);
  return bytes;
}

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    templates = {
        {"DIR.LST", listRecord("D:\\DIR001", "\\UTIL\\", "Utilities") +
                        listRecord("D:\\DIR002", "\\GAMES\\", "Games")},
        {"QUORIN02.IDX", indexTemplate()},
        {"DIR001", "A.ZIP          10  01-02-93  A file\r\n"},
        {"DIR002", "Games\r\n"},
    };
    for (const auto& [name, bytes] : templates) {
      ASSERT_TRUE(writeHostFile(cd.hostPath(name), bytes));
    }
  }

  // Puts the templates where the copies would have put them, for runs whose
  // interpreter only records its command lines.
  void placeCopies(const std::string& hostDir) {
    for (const auto& [name, bytes] : templates) {
      ASSERT_TRUE(writeHostFile(hostDir + "/" + name, bytes));
    }
  }

  uint16_t run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tarvelo");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return runInstallation(static_cast<int16_t>(arguments.size()), argv.data());
  }

  std::string afterBanner() const {
    return screen.output.size() < kBannerBytes
               ? ""
               : screen.output.substr(kBannerBytes);
  }

  std::vector<std::pair<std::string, std::string>> templates;
  TempDrive c{'C'};
  TempDrive cd{'K'};
  ScopedWorkingDirectory inCd{cd.hostDir()};
  ScriptedConsole screen;
  ScopedConsole useScreen{screen};
};

TEST_F(InstallationTest, BannerHasFourteenLinesOfSeventyEightColumns) {
  run({});
  const std::string banner = screen.output.substr(0, kBannerBytes);
  ASSERT_EQ('\n', banner.back());
  for (int line = 0; line < 14; ++line) {
    SCOPED_TRACE(line + 1);
    EXPECT_EQ('\n', banner[line * 79 + 78]);
    EXPECT_EQ(std::string::npos, banner.substr(line * 79, 78).find('\n'));
  }
  auto at = [&](int line, int column, size_t length) {
    return banner.substr((line - 1) * 79 + column - 1, length);
  };
  EXPECT_EQ("This CD-ROM Installation Utility will", at(3, 38, 37));
  EXPECT_EQ("Ver: 1.2", at(4, 27, 8));
  EXPECT_EQ("copy and build the File System for BBS", at(4, 38, 38));
  EXPECT_EQ("SysOps running PCBoard(tm) v14-15.x", at(5, 38, 35));
  EXPECT_EQ(std::string(78, '\xFE'), at(6, 1, 78));
  EXPECT_EQ("ROM Publishing Presents!", at(7, 34, 24));
  EXPECT_EQ("**  The 1st in the Brisantel Series  **", at(9, 37, 39));
  EXPECT_EQ(std::string(78, ' '), at(10, 1, 78));
  EXPECT_EQ("Your Comments and Suggestions are Welcome!", at(14, 1, 42));
  // The block letters use only the double-line box characters.
  const std::string boxes = "\xB9\xBA\xBB\xBC\xC8\xC9\xCA\xCB\xCC\xCD ";
  for (int line : {1, 2, 3}) {
    EXPECT_EQ(std::string::npos, at(line, 1, 36).find_first_not_of(boxes));
  }
  EXPECT_EQ(std::string(4, ' '), at(3, 34, 4));
}

TEST_F(InstallationTest, FewerThanTwoArgumentsShowTheHelpPages) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"C:\\PCB"}}) {
    screen.output.clear();
    screen.addKeys("ab");
    EXPECT_EQ(0, run(arguments));
    const std::string help = afterBanner();
    EXPECT_EQ(0u, help.find("Press Any Key for Program Features & Usage..."
                            "\n\n\n\n\nProgram features:\n"));
    EXPECT_NE(std::string::npos,
              help.find("Example:  TARVELO C:\\PCB\\CONF0010 K\n"
                        "          TARVELO D:\\QUORIN02 J /D\n"
                        "Press Any Key for the Command Line Parameters...\n"
                        "Required command line parameters:\n"));
    EXPECT_NE(std::string::npos,
              help.rfind("     may help some Sysops get CD-ROM Downloaders "
                         "setup quicker.\n"));
    EXPECT_EQ(std::string::npos, help.find("Tarvelo - Building"));
  }
  screen.output.clear();
  screen.addKeys(std::string("\0;", 2));
  EXPECT_EQ(0, run({}));
  EXPECT_EQ("Press Any Key for Program Features & Usage...", afterBanner());
}

TEST_F(InstallationTest, TargetPathLengthIsCheckedWithItsBackslash) {
  RecordingInterpreter interpreter;
  ScopedCommandInterpreter useInterpreter(interpreter);
  screen.addKeys("n");
  ASSERT_TRUE(writeHostFile(c.hostPath("ABCDEFGH/IJKLMNOP/QR/KEEP"), ""));
  EXPECT_EQ(2, run({"C:\\ABCDEFGH\\IJKLMNOP\\QR", "K"}));
  screen.output.clear();
  EXPECT_EQ(99, run({"C:\\ABCDEFGH\\IJKLMNOP\\QRS", "K", "X"}));
  EXPECT_EQ(
      "WARNING - Parameter 3 ignored\n"
      "Tarvelo - Building In-Direct Access File System\n"
      "ERROR - Path Specified is too long to Build DIR.LST\n"
      "      - Mustbe shorted by 1 characters\n",
      afterBanner());
}

TEST_F(InstallationTest, OverwritePromptTakesOnlyYes) {
  const struct {
    std::string keys;
    int exitCode;
    const char* answer;
  } cases[] = {
      {"y", 0, "\n"},
      {"Y", 0, "\n"},
      {"n", 2, "\nProgram Aborted, User doesn't wish to overwrite files.\n\n"},
      {"\r", 2, "\nProgram Aborted, User doesn't wish to overwrite files.\n\n"},
      {"", 2, "\nProgram Aborted, User doesn't wish to overwrite files.\n\n"},
      {std::string("\0H", 2), 2,
       "\nProgram Aborted, a simple Y or N would do!\n\n"},
  };
  ASSERT_TRUE(writeHostFile(c.hostPath("PCB/KEEP"), ""));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    screen.output.clear();
    screen.addKeys(c.keys);
    EXPECT_EQ(c.exitCode, run({"C:\\PCB", "K"}));
    const std::string prompt =
        "Tarvelo - Building In-Direct Access File System\n"
        "Overwrite files in C:\\PCB\\ (Y or N) ? ";
    EXPECT_EQ(prompt + c.answer,
              afterBanner().substr(0, prompt.size() + strlen(c.answer)));
    EXPECT_EQ("", screen.remainingKeys());
  }
}

TEST_F(InstallationTest, CopiesNameTheTargetDirectoryWithoutBackslash) {
  const struct {
    const char* argument;
    const char* hostDir;  // relative to C:'s root
    const char* targetDir;
  } cases[] = {
      {"C:\\PCB\\CONF0010", "PCB/CONF0010", "C:\\PCB\\CONF0010"},
      {"C:\\PCB\\CONF0010\\", "PCB/CONF0010", "C:\\PCB\\CONF0010"},
      {"C:\\", "", "C:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    RecordingInterpreter interpreter;
    ScopedCommandInterpreter useInterpreter(interpreter);
    placeCopies(this->c.hostPath(c.hostDir));
    screen.addKeys("y");
    EXPECT_EQ(0, run({c.argument, "K"}));
    const std::string target = c.targetDir;
    EXPECT_EQ((std::vector<std::string>{"COPY DIR.LST " + target + " >NUL",
                                        "COPY QUORIN02.IDX " + target + " >NUL",
                                        "COPY DIR???. " + target + " >NUL"}),
              interpreter.commandLines);
  }
}

TEST_F(InstallationTest, FailedCopyEndsTheRunWithItsStep) {
  const struct {
    int call;
    int status;
    int exitCode;
    const char* message;
  } cases[] = {
      {1, kAccessDenied, 11, "ERROR - Copy failed, DOS Error 5\n"},
      {1, -1, 11, "ERROR - Copy failed, DOS Error 65535\n"},
      {2, kDiskFull, 21, "ERROR - Copy failed, DOS Error 39\n"},
      {3, kFileNotFound, 31, "ERROR - Copy failed, DOS Error 2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    RecordingInterpreter interpreter;
    interpreter.setStatus(c.call, c.status);
    ScopedCommandInterpreter useInterpreter(interpreter);
    placeCopies(this->c.hostPath("PCB"));
    screen.output.clear();
    screen.addKeys("y");
    EXPECT_EQ(c.exitCode, run({"C:\\PCB", "K"}));
    EXPECT_EQ(static_cast<size_t>(c.call), interpreter.commandLines.size());
    const std::string ending = std::string(c.message) +
                               "Tarvelo terminated with Error Code " +
                               std::to_string(c.exitCode) + "\n";
    ASSERT_GE(screen.output.size(), ending.size());
    EXPECT_EQ(ending,
              screen.output.substr(screen.output.size() - ending.size()));
  }
}

// Each file operation that fails ends the run in the step that made it, with
// that step's code and never with "Installation Complete!".
TEST_F(InstallationTest, FailedFileOperationEndsTheRunWithItsStep) {
  const struct {
    FileOp op;
    int call;
    bool direct;
    int exitCode;
  } cases[] = {
      {FileOp::open, 1, false, 13},   // the installed list
      {FileOp::open, 2, false, 23},   // the installed index
      {FileOp::open, 3, false, 41},   // DLPATH.LST
      {FileOp::open, 4, true, 43},    // the list again, for DLPATH.LST
      {FileOp::open, 4, false, 51},   // DIR.
      {FileOp::open, 5, false, 52},   // the list, for the guide
      {FileOp::read, 1, false, 12},   // a record of the installed list
      {FileOp::write, 1, false, 14},  // a record written back
      {FileOp::write, 3, false, 22},  // a path record of the index
      {FileOp::close, 1, false, 14},  // the rewritten list
      {FileOp::close, 2, false, 22},  // the rewritten index
      {FileOp::close, 3, false, 44},  // DLPATH.LST
      {FileOp::close, 5, false, 53},  // DIR.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    RecordingInterpreter interpreter;
    ScopedCommandInterpreter useInterpreter(interpreter);
    placeCopies(this->c.hostPath("PCB"));
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(c.op, c.call, kWriteFault);
    ScopedFileSystem useFaulty(faulty);
    screen.output.clear();
    screen.addKeys("y");
    std::vector<std::string> arguments{"C:\\PCB", "K"};
    if (c.direct) {
      arguments.push_back("/D");
    }
    EXPECT_EQ(c.exitCode, run(arguments));
    const std::string ending = "Tarvelo terminated with Error Code " +
                               std::to_string(c.exitCode) + "\n";
    EXPECT_EQ(ending,
              screen.output.substr(screen.output.size() - ending.size()));
    EXPECT_EQ(std::string::npos, screen.output.find("Installation Complete!"));
  }
}

TEST_F(InstallationTest, FullRunRewritesTheInstalledFiles) {
  screen.addKeys("yy");
  EXPECT_EQ(0, run({"C:\\PCB\\CONF0010", "k", "-d"}));
  EXPECT_EQ(
      "Tarvelo - Building Direct Access File System\n"
      "Create SubDirectory C:\\PCB (Y or N) ? \n"
      "Create SubDirectory C:\\PCB\\CONF0010 (Y or N) ? \n"
      "Copy DIR.LST Template file to BBS SubDirectory...\n"
      "Correcting Dir Text File Paths...\n"
      "C:\\PCB\\CONF0010\\DIR001\rC:\\PCB\\CONF0010\\DIR002\r\n"
      "Copy QUORIN02.IDX Template file to BBS SubDirectory...\n"
      "Processing Path   1\rProcessing Path   2\r\n"
      "CD-ROM Drive Letter adjusted in .IDX file\n"
      "Copy DIR???. Text Files to BBS SubDirectory...\n"
      "Text Files have been Copied to C:\\PCB\\CONF0010\n"
      "Building DLPATH.LST file...\n"
      "k:\\UTIL\\\rk:\\GAMES\\\r\n"
      "Building Quick Reference Guide Page   1\r\n"
      "Installation Complete!\n",
      afterBanner());
  const std::string installed = c.hostPath("PCB/CONF0010");
  EXPECT_EQ(listRecord("C:\\PCB\\CONF0010\\DIR001", "k:\\UTIL\\", "Utilities") +
                listRecord("C:\\PCB\\CONF0010\\DIR002", "k:\\GAMES\\", "Games"),
            readHostFile(installed + "/DIR.LST"));
  EXPECT_EQ("k:\\UTIL\\\r\nk:\\GAMES\\\r\n",
            readHostFile(installed + "/DLPATH.LST"));
  std::string index = indexTemplate();
  index[128 + 13] = 'k';
  index[128 + 13 + 64] = 'k';
  EXPECT_EQ(index, readHostFile(installed + "/QUORIN02.IDX"));
  EXPECT_EQ(templates[2].second, readHostFile(installed + "/DIR001"));
  EXPECT_EQ(templates[3].second, readHostFile(installed + "/DIR002"));
}

// Notes each step as it ends, by name and code.
struct NotedSteps : StepWatcher {
  void stepEnded(const Step& step, uint16_t code) override {
    steps.push_back(std::string(step.name) + " " + std::to_string(code));
  }
  std::vector<std::string> steps;
};

// The watcher hears each step in turn up to the one that failed, and the
// result holds exactly the lines shown for the failure.
TEST_F(InstallationTest, InstallConferenceTellsEachStepAndTheFailureShown) {
  const struct {
    const char* target;
    int failingCopy;  // 0: every COPY succeeds
    uint16_t code;
    std::vector<std::string> steps;
    const char* message;
  } cases[] = {
      {"C:\\PCB",
       0,
       0,
       {"templates 0", "list 0", "index 0", "listings 0", "download paths 0",
        "guide 0"},
       ""},
      {"C:\\PCB",
       2,
       21,
       {"templates 0", "list 0", "index 21"},
       "ERROR - Copy failed, DOS Error 39\n"
       "Tarvelo terminated with Error Code 21\n"},
      {"C:\\PCB\\A_TARGET_TOO_LONG_NOW",
       0,
       99,
       {},
       "ERROR - Path Specified is too long to Build DIR.LST\n"
       "      - Mustbe shorted by 5 characters\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RecordingInterpreter interpreter;
    if (c.failingCopy != 0) {
      interpreter.setStatus(c.failingCopy, kDiskFull);
    }
    ScopedCommandInterpreter useInterpreter(interpreter);
    placeCopies(this->c.hostPath("PCB"));
    screen.output.clear();
    screen.addKeys("y");
    NotedSteps watcher;
    const InstallResult result =
        installConference(readInstallCommand(c.target, "K", nullptr), &watcher);
    EXPECT_EQ(c.code, result.code);
    EXPECT_EQ(c.steps, watcher.steps);
    EXPECT_EQ(c.message, result.message);
    const std::string shown =
        c.code == 0 ? std::string("Installation Complete!\n") : c.message;
    ASSERT_GE(screen.output.size(), shown.size());
    EXPECT_EQ(shown, screen.output.substr(screen.output.size() - shown.size()));
  }
}

// Notes each step as it begins, with the files it names, and as it ends.
struct NotedStepFiles : StepWatcher {
  void stepStarted(const Step& step) override {
    steps.push_back(std::string("start ") + step.name + " copies " +
                    (step.copies != nullptr ? step.copies : "-") + " writes " +
                    (step.writes != nullptr ? step.writes : "-"));
  }
  void stepEnded(const Step& step, uint16_t) override {
    steps.push_back(std::string("end ") + step.name);
  }
  std::vector<std::string> steps;
};

// Each step is told as it begins, naming what it copies from the CD or
// writes itself, and the result counts the guide's pages as they were shown.
TEST_F(InstallationTest, InstallConferenceNamesEachStepsFilesAndTheGuidePages) {
  RecordingInterpreter interpreter;
  ScopedCommandInterpreter useInterpreter(interpreter);
  placeCopies(c.hostPath("PCB"));
  screen.addKeys("y");
  NotedStepFiles watcher;
  const InstallResult result =
      installConference(readInstallCommand("C:\\PCB", "K", nullptr), &watcher);
  ASSERT_EQ(0, result.code);
  const std::vector<std::string> expected = {
      "start templates copies - writes -",
      "end templates",
      "start list copies DIR.LST writes -",
      "end list",
      "start index copies QUORIN02.IDX writes -",
      "end index",
      "start listings copies DIR???. writes -",
      "end listings",
      "start download paths copies - writes DLPATH.LST",
      "end download paths",
      "start guide copies - writes DIR.",
      "end guide",
  };
  EXPECT_EQ(expected, watcher.steps);
  size_t pages = 0;
  for (size_t at = screen.output.find("Building Quick Reference Guide Page");
       at != std::string::npos;
       at = screen.output.find("Building Quick Reference Guide Page", at + 1)) {
    ++pages;
  }
  EXPECT_NE(0u, pages);
  EXPECT_EQ(pages, result.guidePages);
}

// The DOS text of each refusal stays; the reason beside it says what the
// host did to the command line, and a target on the CD's drive is refused
// before anything is asked.
TEST_F(InstallationTest, RefusalsSayWhyForTheHost) {
  const struct {
    const char* target;
    uint16_t code;
    const char* reasonStart;  // empty: no reason
  } cases[] = {
      {"C:PCBCONF0010", 98, "the target arrived as C:PCBCONF0010, without"},
      {"/srv/bbs/PCB/CONF0010/TOO/LONG", 99,
       "/srv/bbs/PCB/CONF0010/TOO/LONG is a host path"},
      {"/PCB", 98, "/PCB is a host path"},
      {"K:\\CONF10", 95, "K:\\CONF10 lies on the CD-ROM in drive K:"},
      {"k:\\", 95, "k:\\ lies on the CD-ROM in drive K:"},
      {"C:\\PCB\\", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    RecordingInterpreter interpreter;
    ScopedCommandInterpreter useInterpreter(interpreter);
    placeCopies(this->c.hostPath("PCB"));
    screen.output.clear();
    screen.addKeys("y");
    const InstallResult result =
        installConference(readInstallCommand(c.target, "K", nullptr), nullptr);
    EXPECT_EQ(c.code, result.code);
    if (c.reasonStart[0] == '\0') {
      EXPECT_TRUE(result.reasons.empty());
      continue;
    }
    ASSERT_EQ(1u, result.reasons.size());
    EXPECT_EQ(0u, result.reasons[0].rfind(c.reasonStart, 0))
        << result.reasons[0];
    EXPECT_EQ(std::string::npos, screen.output.find("(Y or N)"));
  }
}

// The directory that cannot be made is blamed on the host folder behind
// its drive, once, after "Failed to Create Directory": one that is gone, or
// a file, which the drives take for a CD image.
TEST_F(InstallationTest, FailedCreateNamesTheMissingDriveFolder) {
  TempDrive missing('M');
  const std::string gone = missing.hostDir();
  std::filesystem::remove_all(gone);
  for (const bool file : {false, true}) {
    if (file) {
      std::FILE* made = std::fopen(gone.c_str(), "wb");
      ASSERT_NE(nullptr, made);
      std::fputs("no image", made);
      std::fclose(made);
    }
    screen.addKeys("y");
    const InstallResult result =
        installConference(readInstallCommand("M:\\PCB", "K", nullptr), nullptr);
    EXPECT_EQ(kTargetNotCreated, result.code);
    EXPECT_EQ("ERROR - Failed to Create Directory\n", result.message);
    ASSERT_EQ(1u, result.reasons.size());
    EXPECT_EQ(
        file ? "M:\\PCB cannot be created: drive M: is the CD image " + gone +
                   ", which cannot be written: give the target on a "
                   "drive that is a host folder"
             : "M:\\PCB cannot be created: drive M: is the host folder " +
                   gone + ", which does not exist; create it first (mkdir -p)",
        result.reasons[0]);
  }
  std::filesystem::remove(gone);
}

}  // namespace
