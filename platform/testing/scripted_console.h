#pragma once

#include <string>

#include "platform/console.h"

/// A console whose keys come from a string and whose output is kept as exact
/// bytes. When the keys run out, a read answers Escape and no key is waiting,
/// as at the end of piped input.
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::string keys = "") : keys_(std::move(keys)) {}

  void write(const char* bytes, size_t count) override;
  void writeError(const char* bytes, size_t count) override;
  void flush() override { ++flushCount; }
  int outputError() override { return failedOutput; }
  bool keyWaiting() override;
  int readKey(bool echo) override;

  /// Appends keys to those still to be read.
  void addKeys(const std::string& keys) { keys_ += keys; }
  /// Keys not read yet.
  std::string remainingKeys() const { return keys_.substr(next_); }

  std::string output;       ///< everything written to standard output
  std::string errorOutput;  ///< everything written to standard error
  int flushCount = 0;
  /// What outputError answers: a DOS error number makes standard output one
  /// that failed.
  int failedOutput = 0;
  int keysRead = 0;
  /// Length of `output` when the last key was read, so a test can tell what
  /// was on the screen when the program waited.
  size_t outputLengthAtLastKey = 0;

 private:
  std::string keys_;
  size_t next_ = 0;
  bool extendedHalfPending_ = false;
};
