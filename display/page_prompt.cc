#include "display/page_prompt.h"

#include <string>

#include "platform/console.h"
#include "platform/names/dos_names.h"

const PagePrompt kPagePrompts[3] = {
    // The more prompt reads a line: the caller's habitual NS is one
    // answer, not an N and a stray S.
    {PageEnd::more,
     "-- More? Enter or Y goes on, N stops, NS runs to the end --",
     "-- More? Enter or Y goes on, NS runs to the end --", true, false, 0},
    // @PAUSE@ goes on by itself after ten seconds.
    {PageEnd::pause, "-- Any key goes on, or 10 seconds --",
     "-- Any key goes on, or 10 seconds --", false, false, 10},
    {PageEnd::wait, "-- Press Enter to continue --",
     "-- Press Enter to continue --", false, true, 0},
};

const PagePrompt* pagePrompt(PageEnd end) {
  for (const PagePrompt& prompt : kPagePrompts) {
    if (prompt.end == end) {
      return &prompt;
    }
  }
  return nullptr;
}

PromptAnswer answerPrompt(const PagePrompt& prompt, bool mayStop,
                          std::string_view keys) {
  std::string line;
  for (const char c : keys) {
    const bool lineEnd = c == kKeyEnter || c == '\n' || c == kKeyEscape;
    if (!prompt.readsLine) {
      if (lineEnd || !prompt.enterOnly) {
        return PromptAnswer::goOn;
      }
      continue;
    }
    if (!lineEnd) {
      if (c == kKeyBackspace) {
        if (!line.empty()) {
          line.pop_back();
        }
      } else if (c != ' ') {
        line += upperAscii(static_cast<char>(c));
      }
      continue;
    }
    if (line == "NS" || line == "S") {
      return PromptAnswer::nonStop;
    }
    if (line == "N" && mayStop) {
      return PromptAnswer::stop;
    }
    return PromptAnswer::goOn;
  }
  return PromptAnswer::undecided;
}
