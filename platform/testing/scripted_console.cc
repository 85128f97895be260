/*
 * Plays scripted keys to a program and collects its output in strings.
 */
#include "platform/testing/scripted_console.h"

void ScriptedConsole::write(const char* bytes, size_t count) {
  output.append(bytes, count);
}

void ScriptedConsole::writeError(const char* bytes, size_t count) {
  errorOutput.append(bytes, count);
}

bool ScriptedConsole::keyWaiting() {
  return next_ < keys_.size();
}

int ScriptedConsole::readKey(bool echo) {
  outputLengthAtLastKey = output.size();
  ++keysRead;
  if (next_ >= keys_.size()) {
    return kKeyEscape;
  }
  const bool secondHalf = extendedHalfPending_;
  char key = keys_[next_++];
  // A prefix value in second place is the key itself, so two in a row make one pair. Echo skips
  // the prefix and shows the second half.
  extendedHalfPending_ = key == kKeyExtended && !secondHalf;
  if (echo && (secondHalf || key != kKeyExtended)) {
    output += key;
  }
  return static_cast<unsigned char>(key);
}
