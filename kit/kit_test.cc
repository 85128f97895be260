#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_commands.h"
#include "platform/file_system.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

class KitTable : public ::testing::Test {
 protected:
  void TearDown() override { setProgramName("tarvelo"); }

  // Runs `tarvelo-kit ARGS...`; output lands in screen.
  int run(std::vector<std::string> args) {
    screen.output.clear();
    screen.errorOutput.clear();
    args.insert(args.begin(), "tarvelo-kit");
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return runKit(static_cast<int>(args.size()), argv.data());
  }

  TempDrive drive{'C'};
  ScopedWorkingDirectory workingDirectory{drive.hostDir()};
  ScriptedConsole screen;
  ScopedConsole useScreen{screen};
};

// Every command of every group: its help opens with its usage line, the
// group's list shows it with its summary, and an unknown option is one line
// naming it and where the help is.
TEST_F(KitTable, HelpAndUsageErrorsComeFromTheTable) {
  for (size_t g = 0; g < kKitGroupCount; ++g) {
    const KitGroup& group = kKitGroups[g];
    ASSERT_EQ(kKitSuccess, run({group.name, "--help"}));
    const std::string groupUsage = screen.output;
    for (size_t c = 0; c < group.count; ++c) {
      const KitCommand& command = group.commands[c];
      const std::string name = std::string(group.name) + " " + command.name;
      SCOPED_TRACE(name);
      std::string synopsis = command.usage;
      synopsis = synopsis.substr(0, synopsis.find('\n'));
      EXPECT_NE(std::string::npos,
                groupUsage.find("  " + std::string(command.name) + " " +
                                synopsis + " "));
      EXPECT_NE(std::string::npos, groupUsage.find(command.summary));

      EXPECT_EQ(kKitSuccess, run({group.name, command.name, "--help"}));
      EXPECT_EQ(0u, screen.output.find("usage: tarvelo-kit " + name + " " +
                                       synopsis + "\n"));
      EXPECT_EQ("", screen.errorOutput);

      EXPECT_EQ(kKitFailure, run({group.name, command.name, "--bogus"}));
      EXPECT_EQ("", screen.output);
      EXPECT_EQ("tarvelo-kit: " + name +
                    ": unexpected argument --bogus\n"
                    "Try 'tarvelo-kit " +
                    name + " --help'.\n",
                screen.errorOutput);
    }
    EXPECT_EQ(kKitFailure, run({group.name}));
    EXPECT_EQ("tarvelo-kit: " + std::string(group.name) +
                  ": no command given\nTry 'tarvelo-kit " + group.name +
                  " --help'.\n",
              screen.errorOutput);
  }
  EXPECT_EQ(kKitSuccess, run({"--help"}));
  for (const char* name : {"index", "list", "listing", "version"}) {
    EXPECT_NE(std::string::npos, screen.output.find(std::string("  ") + name));
  }
  EXPECT_EQ(kKitFailure, run({"frobnicate"}));
  EXPECT_EQ(
      "tarvelo-kit: unknown command frobnicate\nTry 'tarvelo-kit --help'.\n",
      screen.errorOutput);
  EXPECT_EQ(kKitSuccess, run({"--version"}));
  EXPECT_EQ(0u, screen.output.find("tarvelo-kit "));
}

TEST(ParseNumber, TakesDigitsWithinTheRangeOnly) {
  const struct {
    const char* text;
    bool taken;
    unsigned long value;
  } cases[] = {
      {"1", true, 1},   {"65535", true, 65535},
      {"0", false, 0},  {"65536", false, 0},
      {"", false, 0},   {"+3", false, 0},
      {"-3", false, 0}, {"3x", false, 0},
      {" 3", false, 0}, {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned long value = 0;
    EXPECT_EQ(c.taken, parseNumber(c.text, 1, 65535, value));
    EXPECT_EQ(c.value, value);
  }
}

}  // namespace
