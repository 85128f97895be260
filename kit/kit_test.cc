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

// Every command: its help opens with its usage line, its group's list shows
// it with its synopsis and summary, and an unknown option is one line naming
// it and where the help is.
TEST_F(KitTable, HelpAndUsageErrorsComeFromTheTable) {
  for (const KitCommand& command : kKitCommands) {
    const std::string group = command.group;
    const std::string name =
        group.empty() ? command.name : group + " " + command.name;
    SCOPED_TRACE(name);
    std::string synopsis = command.usage;
    synopsis = synopsis.substr(0, synopsis.find('\n'));
    ASSERT_EQ(kKitSuccess, run({group.empty() ? "--help" : group, "--help"}));
    const std::string listed = "  " + std::string(command.name) +
                               (group.empty() ? "" : " " + synopsis) + " ";
    EXPECT_NE(std::string::npos, screen.output.find(listed));
    EXPECT_NE(std::string::npos, screen.output.find(command.summary));

    std::vector<std::string> words = {command.name, "--help"};
    if (!group.empty()) {
      words.insert(words.begin(), group);
    }
    EXPECT_EQ(kKitSuccess, run(words));
    EXPECT_EQ(0u, screen.output.find("usage: tarvelo-kit " + name +
                                     (synopsis.empty() ? "" : " ") + synopsis +
                                     "\n"));
    EXPECT_EQ("", screen.errorOutput);

    words.back() = "--bogus";
    EXPECT_EQ(kKitFailure, run(words));
    EXPECT_EQ("", screen.output);
    EXPECT_EQ("tarvelo-kit: " + name +
                  ": unexpected argument --bogus\n"
                  "Try 'tarvelo-kit " +
                  name + " --help'.\n",
              screen.errorOutput);
  }
  for (const KitGroup& group : kKitGroups) {
    EXPECT_EQ(kKitFailure, run({group.name}));
    EXPECT_EQ("tarvelo-kit: " + std::string(group.name) +
                  ": no command given\nTry 'tarvelo-kit " + group.name +
                  " --help'.\n",
              screen.errorOutput);
  }
  EXPECT_EQ(kKitSuccess, run({"--help"}));
  for (const KitGroup& group : kKitGroups) {
    EXPECT_NE(std::string::npos,
              screen.output.find(std::string("  ") + group.name + " "));
  }
  EXPECT_EQ(kKitFailure, run({"frobnicate"}));
  EXPECT_EQ(
      "tarvelo-kit: unknown command frobnicate\nTry 'tarvelo-kit --help'.\n",
      screen.errorOutput);
  EXPECT_EQ(kKitSuccess, run({"--version"}));
  EXPECT_EQ(0u, screen.output.find("tarvelo-kit "));
}

// Options are read by the running command's row: a value joined by `=` or
// in the next word, `--` ending the options, `-` an operand, and help asked
// for before `--` only.
TEST_F(KitTable, OptionsAreReadByTheRow) {
  const KitCommand command = {
      "",
      "cmd",
      "",
      "",
      {{"--from", "N", "first", KitOptionId::from},
       {"--exclude", "PATTERN", "leave out", KitOptionId::exclude, kRepeatable},
       {"--yes", nullptr, "do it", KitOptionId::yes},
       {"-D", nullptr, nullptr, KitOptionId::direct},
       {"-d", nullptr, nullptr, KitOptionId::direct}},
      {1, 3, "too few", nullptr, 2},
      nullptr};
  const struct {
    std::vector<const char*> words;
    bool read;
    const char* options;   // name=value, a blank between
    const char* operands;  // a blank between
  } cases[] = {
      {{"--from", "3", "A"}, true, "--from=3", "A"},
      {{"--from=4", "-", "--yes"}, true, "--from=4 --yes", "-"},
      {{"--", "--yes", "B"}, true, "", "--yes B"},
      {{"--exclude=A", "X", "--exclude", "B"},
       true,
       "--exclude=A --exclude=B",
       "X"},
      // From the third operand on, a word that is no option is taken as it
      // comes; one that is stays an option.
      {{"A", "B", "-x"}, true, "", "A B -x"},
      {{"A", "B", "--yes"}, true, "--yes", "A B"},
      {{"-x", "A", "B"}, false, "", ""},
      {{"--from"}, false, "", ""},
      {{"--yes=1", "A"}, false, "", ""},
      {{"--fro", "3", "A"}, false, "", ""},
      {{"--from", "1", "--from=2", "A"}, false, "", ""},
      {{"-D", "-d", "A"}, false, "", ""},  // one identity, two spellings
      {{"--yes"}, false, "", ""},          // too few operands
      {{"A", "B", "C", "D"}, false, "", ""},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("cmd")};
    std::string trace;
    for (const char* word : c.words) {
      argv.push_back(const_cast<char*>(word));
      trace += std::string(word) + " ";
    }
    SCOPED_TRACE(trace);
    KitArguments arguments;
    ASSERT_EQ(c.read, readArguments(static_cast<int>(argv.size()), argv.data(),
                                    command, arguments));
    if (!c.read) {
      continue;
    }
    std::string options;
    for (const GivenOption& option : arguments.options) {
      options +=
          (options.empty() ? "" : " ") + std::string(option.name) +
          (option.value != nullptr ? "=" + std::string(option.value) : "");
    }
    std::string operands;
    for (const char* operand : arguments.operands) {
      operands += (operands.empty() ? "" : " ") + std::string(operand);
    }
    EXPECT_EQ(c.options, options);
    EXPECT_EQ(c.operands, operands);
  }
  EXPECT_EQ(kKitSuccess, run({"index", "dump", "--help", "--"}));
  EXPECT_EQ(0u, screen.output.find("usage: tarvelo-kit index dump INDEX\n"));
  EXPECT_EQ(kKitFailure, run({"index", "dump", "--", "--help"}));
  EXPECT_EQ("", screen.output);
}

// Each option of the table is asked for by its identity: every row's
// options have one, and two spellings share one only where they are one
// option (-D and -d).
TEST(KitTableRows, EveryOptionHasItsIdentity) {
  for (const KitCommand& command : kKitCommands) {
    SCOPED_TRACE(command.name);
    for (const KitOption& option : command.options) {
      SCOPED_TRACE(option.name);
      EXPECT_NE(KitOptionId::none, option.id);
      for (const KitOption& other : command.options) {
        if (&other != &option && other.id == option.id) {
          EXPECT_TRUE(option.help == nullptr || other.help == nullptr);
        }
      }
    }
  }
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
