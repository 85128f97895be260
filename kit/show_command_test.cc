// show over the file system in force: a display file whose reads fail part
// of the way through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_commands.h"
#include "lists/list_fixture.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

class ShowCommand : public ListTest {
 protected:
  void TearDown() override { setProgramName("tarvelo"); }

  int run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tarvelo-kit");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return runKit(static_cast<int>(arguments.size()), argv.data());
  }
};

TEST_F(ShowCommand, AReadFaultPartWayIsNamedAndLeavesNoWebPage) {
  // Longer than one block read, so that the fault comes after pages went
  // out.
  std::string bytes = "@POFF@";
  while (bytes.size() < 200 * 1024) {
    bytes += "@X1Fa row of the screen\r\n";
  }
  writeFile("BIG", bytes);
  const struct {
    const char* option;
    const char* value;
  } cases[] = {{"--plain", nullptr}, {"--html", "C:\\BIG.HTM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    screen.output.clear();
    screen.errorOutput.clear();
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(FileOp::read, 2, kReadFault, true);
    ScopedFileSystem use(faulty);
    std::vector<std::string> arguments = {"show", c.option};
    if (c.value != nullptr) {
      arguments.push_back(c.value);
    }
    arguments.push_back("C:\\BIG");
    EXPECT_EQ(kKitFailure, run(arguments));
    EXPECT_EQ(std::string(programName()) +
                  ": C:\\BIG: the display file cannot be read (DOS error 30)\n",
              screen.errorOutput);
    if (c.value == nullptr) {
      // What was read before the fault was shown.
      EXPECT_EQ(0u, screen.output.find("a row of the screen\n"));
    } else {
      EXPECT_FALSE(hostExists(host("BIG.HTM")));
    }
  }
}

// A console that says it is a terminal, as a sysop's is.
struct TerminalConsole : ScriptedConsole {
  bool outputIsTerminal() override { return true; }
};

// Colour goes to a terminal only, NO_COLOR turns it off there, and
// --color=always or never has the last word.
TEST_F(ShowCommand, ColourOnlyWhereItIsWanted) {
  writeFile("SCREEN", "@X1FHello@X07\r\n");
  const struct {
    bool terminal;
    const char* noColor;  // null: not set
    const char* option;   // null: none
    bool coloured;
  } cases[] = {
      {true, nullptr, nullptr, true},
      {false, nullptr, nullptr, false},
      {true, "1", nullptr, false},
      {true, "", nullptr, true},  // set but empty: as if not set
      {false, nullptr, "--color=always", true},
      {true, "1", "--color=always", true},
      {true, nullptr, "--color=never", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminal ? "terminal" : "pipe") + " " +
                 (c.noColor != nullptr ? c.noColor : "-") + " " +
                 (c.option != nullptr ? c.option : "-"));
    ScopedEnvironment noColor("NO_COLOR", c.noColor);
    TerminalConsole terminal;
    ScriptedConsole pipe;
    ScriptedConsole& console =
        c.terminal ? static_cast<ScriptedConsole&>(terminal) : pipe;
    ScopedConsole use(console);
    std::vector<std::string> arguments = {"show", "--no-pause"};
    if (c.option != nullptr) {
      arguments.push_back(c.option);
    }
    arguments.push_back("C:\\SCREEN");
    EXPECT_EQ(kKitSuccess, run(arguments));
    EXPECT_NE(std::string::npos, console.output.find("Hello"));
    EXPECT_EQ(c.coloured, console.output.find('\x1B') != std::string::npos);
  }
}

TEST_F(ShowCommand, FindsShownFilesBesideTheFileAndNamesPrograms) {
  writeFile(
      "BOARD/MAIN",
      "%SUB\\NEAR\r\n%U:\\PCB\\GEN\\MENU\r\n%C:\\GONE\r\n!RUN.PPE x\r\nend");
  writeFile("BOARD/SUB/NEAR", "near\r\n");
  writeFile("BOARD/MENU", "menu\r\n");
  EXPECT_EQ(kKitSuccess, run({"show", "--plain", "C:\\BOARD\\MAIN"}));
  EXPECT_EQ(
      "near\nmenu\n-- C:\\GONE is not to be found --\n"
      "-- the BBS runs RUN.PPE x here --\nend\n",
      screen.output);
  // The program passed by is named on standard error.
  EXPECT_NE(std::string::npos,
            screen.errorOutput.find(
                ": C:\\BOARD\\MAIN: the BBS runs RUN.PPE x there; show "
                "passes it by\n"));
}

}  // namespace
