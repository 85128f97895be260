// The manual, the completion and the README each name every command and
// option of the toolkit's table.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/kit_commands.h"

namespace {

std::string sourceFile(const char* name) {
  std::ifstream in(std::string(TARVELO_SOURCE_DIR) + "/" + name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string fullName(const KitCommand& command) {
  return command.group[0] != '\0'
             ? std::string(command.group) + " " + command.name
             : std::string(command.name);
}

// The documented options of a command: what the docs must name.
std::vector<const KitOption*> offered(const KitCommand& command) {
  std::vector<const KitOption*> options;
  for (const KitOption& option : command.options) {
    if (option.help != nullptr) {
      options.push_back(&option);
    }
  }
  return options;
}

// True when `word` stands in `text` as a whole word: not as the start of a
// longer option (--from in --from-to) or the end of one.
bool hasWord(const std::string& text, const std::string& word) {
  const auto isWordByte = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '-';
  };
  for (size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !isWordByte(text[at - 1])) &&
        (end == text.size() || !isWordByte(text[end]))) {
      return true;
    }
  }
  return false;
}

// The text from the first line that begins with `start` up to, not
// including, the next `end` after it (a line that begins so when `end`
// begins with a line feed); empty when no line begins with `start`.
std::string section(const std::string& text, const std::string& start,
                    const std::vector<std::string>& ends) {
  const std::string lines = "\n" + text;
  const size_t from = lines.find("\n" + start);
  if (from == std::string::npos) {
    return "";
  }
  size_t to = lines.size();
  for (const std::string& end : ends) {
    const size_t found = lines.find(end, from + 1 + start.size());
    to = found != std::string::npos && found < to ? found : to;
  }
  return lines.substr(from + 1, to - from - 1);
}

// What stands between `open` and the next `"` in text; empty without it.
std::string quoted(const std::string& text, const std::string& open) {
  const size_t at = text.find(open);
  if (at == std::string::npos) {
    return "";
  }
  const size_t from = at + open.size();
  return text.substr(from, text.find('"', from) - from);
}

TEST(KitDocs, EveryOptionIsInItsCommandsUsage) {
  for (const KitCommand& command : kKitCommands) {
    SCOPED_TRACE(fullName(command));
    const std::string usage = command.usage;
    const std::string synopsis = usage.substr(0, usage.find("\n\n"));
    for (const KitOption* option : offered(command)) {
      EXPECT_TRUE(hasWord(synopsis, option->name)) << option->name;
    }
  }
}

TEST(KitDocs, TheManualNamesEveryCommandAndOption) {
  const std::string manual = sourceFile("man/tarvelo-kit.1");
  ASSERT_FALSE(manual.empty());
  const std::string synopsis =
      section(manual, ".Sh SYNOPSIS", {"\n.Sh DESCRIPTION"});
  const std::string description =
      section(manual, ".Sh DESCRIPTION", {"\n.Sh ENVIRONMENT"});
  for (const KitCommand& command : kKitCommands) {
    const std::string name = fullName(command);
    SCOPED_TRACE(name);
    const std::string used = section(synopsis, ".Cm " + name, {"\n.Nm"});
    const std::string told =
        section(description, ".It Cm " + name, {"\n.It Cm ", "\n.Ss "});
    EXPECT_FALSE(used.empty()) << "no synopsis";
    EXPECT_FALSE(told.empty()) << "no entry";
    for (const KitOption* option : offered(command)) {
      // mdoc's Fl writes the first dash itself.
      const std::string flag = std::string("Fl ") + (option->name + 1);
      EXPECT_TRUE(hasWord(used, flag)) << "synopsis lacks " << option->name;
      EXPECT_TRUE(hasWord(told, flag)) << "entry lacks " << option->name;
    }
  }
}

TEST(KitDocs, TheReadmeSummaryNamesEveryCommandAndOption) {
  const std::string readme = sourceFile("README.md");
  ASSERT_FALSE(readme.empty());
  for (const KitCommand& command : kKitCommands) {
    const std::string name = fullName(command);
    SCOPED_TRACE(name);
    // The command's line, and the one that goes on with its arguments.
    const std::string line = section(readme, "    tarvelo-kit " + name + " ",
                                     {"\n    tarvelo-kit ", "\n\n"});
    EXPECT_FALSE(line.empty()) << "not in the summary";
    for (const KitOption* option : offered(command)) {
      EXPECT_TRUE(hasWord(line, option->name)) << option->name;
    }
  }
}

// The bash and the zsh completion are written in one form: a row of words
// offered after `tarvelo-kit` and after each group, and a row of options per
// command. zsh names its words `offer`, since `words` is its own.
class KitCompletion
    : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(KitCompletion, OffersEveryCommandAndOption) {
  const std::string completion = sourceFile(GetParam().first);
  const std::string wordsKey = GetParam().second;
  ASSERT_FALSE(completion.empty());
  // The words offered after `tarvelo-kit`, or after a group's name.
  const auto wordsAt = [&completion, &wordsKey](const std::string& key) {
    return quoted(section(completion, "    " + key + ")", {"\n"}),
                  wordsKey + "=\"");
  };
  const std::string top = wordsAt("1:*");
  for (const KitGroup& group : kKitGroups) {
    EXPECT_TRUE(hasWord(top, group.name)) << group.name;
  }
  for (const KitCommand& command : kKitCommands) {
    const std::string name = fullName(command);
    SCOPED_TRACE(name);
    if (command.group[0] == '\0') {
      EXPECT_TRUE(hasWord(top, command.name));
    } else {
      EXPECT_TRUE(hasWord(wordsAt("2:\"" + std::string(command.group) + " \"*"),
                          command.name));
    }
    // Its row of options: exactly the table's, and the options whose value
    // is no file among those that take a value.
    const std::string key =
        command.group[0] != '\0' ? "\"" + name + "\")" : name + ")";
    const std::string row = section(completion, "    " + key, {";;"});
    const std::string options = quoted(row, "options=\"");
    const std::string values = quoted(row, "values=\"");
    std::string expected;
    for (const KitOption* option : offered(command)) {
      expected += (expected.empty() ? "" : " ") + std::string(option->name);
    }
    EXPECT_EQ(expected, options);
    std::istringstream words(values);
    for (std::string value; words >> value;) {
      bool takesValue = false;
      for (const KitOption* option : offered(command)) {
        takesValue =
            takesValue || (value == option->name && option->value != nullptr);
      }
      EXPECT_TRUE(takesValue) << value << " takes no value";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    BashAndZsh, KitCompletion,
    testing::Values(std::make_pair("completion/tarvelo-kit.bash", "words"),
                    std::make_pair("completion/_tarvelo-kit", "offer")));

// The installer has no table: its completions offer its options and /D.
TEST(KitDocs, TheInstallersCompletionsOfferItsOptions) {
  for (const char* file : {"completion/tarvelo.bash", "completion/_tarvelo"}) {
    SCOPED_TRACE(file);
    const std::string completion = sourceFile(file);
    EXPECT_TRUE(hasWord(completion, "--help"));
    EXPECT_TRUE(hasWord(completion, "--version"));
    EXPECT_NE(std::string::npos, completion.find("\"/D\""));
  }
}

}  // namespace
