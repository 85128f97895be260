#pragma once

// Shared by the tests of passes over records: a Progress that writes down
// what it is told, one line per call.

#include <string>

#include "lists/progress.h"

/// Keeps "number text" per record or page (the text left out when empty)
/// and "end" for the end of the pass, each followed by a line feed.
struct ProgressLog : Progress {
  void reached(long number, const char* text) override {
    log += std::to_string(number);
    if (*text != '\0') {
      log += ' ';
      log += text;
    }
    log += '\n';
  }
  void ended() override { log += "end\n"; }

  std::string log;
};
