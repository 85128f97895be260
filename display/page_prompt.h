#pragma once

// The prompts a caller meets where the BBS ends a page, and what the keys
// typed there answer.

#include <string_view>

#include "display/display_file.h"

/// How the BBS asks at a page's end.
struct PagePrompt {
  PageEnd end;
  /// The prompt's words where the caller may stop the display (@QON@).
  const char* text;
  /// Its words under @QOFF@, where N stops nothing.
  const char* textWithoutStop;
  /// True when a line ended by Enter answers it, the typed keys shown: the
  /// more prompt's Y, N and NS. False when one key does (@PAUSE@), or Enter
  /// alone (@WAIT@).
  bool readsLine;
  /// True when only Enter answers; other keys are not taken.
  bool enterOnly;
  /// Seconds after which the prompt goes on by itself; 0 waits for ever.
  int goesOnAfterSeconds;
};

/// The prompts, one row for each page end that asks.
extern const PagePrompt kPagePrompts[3];

/// The row for a page's end, or null where the BBS asks nothing (the file
/// ended, the screen was cleared).
const PagePrompt* pagePrompt(PageEnd end);

/// What the keys typed at a prompt say.
enum class PromptAnswer {
  undecided,  ///< the prompt wants more keys
  goOn,       ///< the next page
  stop,       ///< the caller stops the display
  nonStop,    ///< every page to the end, without asking again
};

/// The answer of the keys typed so far at a prompt, as DOS key codes in
/// order (Enter is 13; a line feed from a pipe counts as Enter, and Escape,
/// which ends piped input, ends a line as it stands). Backspace takes back
/// the key before it. N stops only where the caller may stop.
PromptAnswer answerPrompt(const PagePrompt& prompt, bool mayStop,
                          std::string_view keys);
