#include "display/page_prompt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PagePrompt, AsksAsTheBbsDoes) {
  const struct {
    PageEnd end;
    bool readsLine, enterOnly;
    int seconds;
  } rows[] = {
      {PageEnd::more, true, false, 0},
      {PageEnd::pause, false, false, 10},
      {PageEnd::wait, false, true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.end));
    const PagePrompt* prompt = pagePrompt(row.end);
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(row.readsLine, prompt->readsLine);
    EXPECT_EQ(row.enterOnly, prompt->enterOnly);
    EXPECT_EQ(row.seconds, prompt->goesOnAfterSeconds);
  }
  EXPECT_EQ(nullptr, pagePrompt(PageEnd::none));
  EXPECT_EQ(nullptr, pagePrompt(PageEnd::cleared));
}

TEST(PagePrompt, KeysAnswerAsTheCallerMeantThem) {
  using A = PromptAnswer;
  const struct {
    PageEnd end;
    bool mayStop;
    std::string keys;
    PromptAnswer answer;
  } cases[] = {
      {PageEnd::more, true, "\r", A::goOn},
      {PageEnd::more, true, "y\r", A::goOn},
      {PageEnd::more, true, "n", A::undecided},  // the line is not ended
      {PageEnd::more, true, "n\r", A::stop},
      {PageEnd::more, true, "N\n", A::stop},  // a line feed from a pipe
      {PageEnd::more, true, "ns\r", A::nonStop},
      {PageEnd::more, true, "NS", A::undecided},
      {PageEnd::more, true, "s\r", A::nonStop},
      {PageEnd::more, true, "nx\bs\r", A::nonStop},  // backspace takes back
      {PageEnd::more, true, "n\x1B", A::stop},       // piped input ended
      {PageEnd::more, false, "n\r", A::goOn},        // under @QOFF@
      {PageEnd::more, false, "ns\r", A::nonStop},
      {PageEnd::pause, true, "", A::undecided},
      {PageEnd::pause, true, "n", A::goOn},       // any key, N too
      {PageEnd::wait, true, "ns", A::undecided},  // Enter alone
      {PageEnd::wait, true, "x\r", A::goOn},
      {PageEnd::wait, true, "\x1B", A::goOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + " " + c.keys);
    EXPECT_EQ(c.answer, answerPrompt(*pagePrompt(c.end), c.mayStop, c.keys));
  }
}

}  // namespace
