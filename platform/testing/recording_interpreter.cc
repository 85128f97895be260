/*
 * Keeps command lines instead of running them and looks up each answer by call number.
 */
#include "platform/testing/recording_interpreter.h"

int RecordingInterpreter::run(const char* commandLine) {
  commandLines.push_back(commandLine);
  // The line is already stored, so the first call is number 1.
  int call = static_cast<int>(commandLines.size());
  for (const auto& [number, status] : statuses_) {
    if (number == call) {
      return status;
    }
  }
  return defaultStatus;
}

void RecordingInterpreter::setStatus(int call, int status) {
  for (auto& entry : statuses_) {
    if (entry.first == call) {
      entry.second = status;
      return;
    }
  }
  statuses_.emplace_back(call, status);
}
