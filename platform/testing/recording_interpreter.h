#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"

/// An interpreter that runs nothing: it keeps every command line and answers
/// with the status a test sets (per call number, else the default).
class RecordingInterpreter : public CommandInterpreter {
 public:
  int run(const char* commandLine) override;

  /// The status of the call numbered `call`, counting from 1.
  void setStatus(int call, int status);

  std::vector<std::string> commandLines;
  int defaultStatus = 0;

 private:
  std::vector<std::pair<int, int>> statuses_;
};
