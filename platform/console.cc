// The console as DOS offers it: output gathered and shown in code page 437
// or UTF-8, keys one at a time as DOS delivers them, over the host's console
// calls.

#include "platform/console.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host/host.h"
#include "platform/names/printable_text.h"

namespace {

constexpr size_t kOutputBufferSize = 64 * 1024;
constexpr std::chrono::milliseconds kTerminalFlushInterval{50};

bool chooseUtf8() {
  const char* setting = std::getenv("TARVELO_CONSOLE");
  if (setting != nullptr && std::strcmp(setting, "utf8") == 0) {
    return true;
  }
  if (setting != nullptr && std::strcmp(setting, "cp437") == 0) {
    return false;
  }
  // Code page 437's letters 0x80 to 0x9F are C1 controls (CSI, OSC, DCS, ST)
  // to an 8-bit terminal, whatever the locale says: its bytes go raw only
  // where the operator says the terminal speaks it.
  return hostTextIsUtf8();
}

class DosConsole : public Console {
 public:
  void write(const char* bytes, size_t count) override {
    prepareOutput();
    // Converted straight into what is pending: a report of many lines goes
    // through here in large pieces, without a copy of each.
    if (utf8_) {
      appendCp437AsUtf8(bytes, count, &pending_);
    } else {
      pending_.append(bytes, count);
    }
    if (pending_.size() >= kOutputBufferSize) {
      flush();
    } else if (onTerminal_ && std::chrono::steady_clock::now() - lastFlush_ >=
                                  kTerminalFlushInterval) {
      // A terminal gets every byte, but a run of progress lines in a few
      // writes rather than one each, often enough for the operator to see
      // the count move.
      flush();
    }
  }

  void writeError(const char* bytes, size_t count) override {
    prepareOutput();
    flush();
    if (utf8Errors_) {
      std::string converted;
      appendCp437AsUtf8(bytes, count, &converted);
      hostWriteOutput(2, converted.data(), converted.size());
    } else {
      hostWriteOutput(2, bytes, count);
    }
  }

  void flush() override {
    if (!pending_.empty()) {
      const int error = hostWriteOutput(1, pending_.data(), pending_.size());
      if (outputError_ == 0) {
        outputError_ = error;
      }
      pending_.clear();
    }
    if (onTerminal_) {
      lastFlush_ = std::chrono::steady_clock::now();
    }
  }

  bool keyWaiting() override {
    prepareInput();
    while (keys_.empty() && !inputEnded_) {
      if (!hostInputWaiting(0)) {
        return false;
      }
      takeKeyFromInput();
    }
    return !keys_.empty();
  }

  int readKey(bool echo) override {
    prepareInput();
    flush();
    while (keys_.empty() && !inputEnded_) {
      takeKeyFromInput();
    }
    if (keys_.empty()) {
      // At the end of piped input every wait is answered as Escape.
      return kKeyEscape;
    }
    int key = keys_.front();
    keys_.pop_front();
    // The first half of an extended key shows nothing; the second is echoed
    // as the character its scan code stands for, as DOS's echoing read does.
    bool secondHalf = extendedHalfPending_;
    extendedHalfPending_ = key == kKeyExtended && !secondHalf;
    if (echo && (secondHalf || key != kKeyExtended)) {
      char byte = static_cast<char>(key);
      write(&byte, 1);
      flush();
    }
    return key;
  }

  bool outputIsTerminal() override {
    prepareOutput();
    return onTerminal_;
  }

  int outputError() override { return outputError_; }

  void flushAtExit() { flush(); }

 private:
  void prepareOutput() {
    if (outputPrepared_) {
      return;
    }
    outputPrepared_ = true;
    const bool utf8 = chooseUtf8();
    // A console window shows code page 437 itself.
    const HostOutput output = hostOutputKind(1);
    utf8_ = utf8 && output != HostOutput::console;
    utf8Errors_ = utf8 && hostOutputKind(2) != HostOutput::console;
    onTerminal_ = output != HostOutput::plain;
  }

  void prepareInput() {
    if (inputPrepared_) {
      return;
    }
    inputPrepared_ = true;
    fromTerminal_ = hostPrepareKeys();
  }

  void takeKeyFromInput() {
    if (!fromTerminal_) {
      const int byte = hostReadByte();
      if (byte < 0) {
        inputEnded_ = true;
      } else if (byte != '\n') {
        // Answers come one a line, so line feeds are no keys.
        keys_.push_back(byte);
      }
      return;
    }
    std::vector<int> codes;
    if (!hostReadKey(&codes)) {
      inputEnded_ = true;
      return;
    }
    for (int key : codes) {
      keys_.push_back(key);
    }
  }

  bool outputPrepared_ = false;
  bool utf8_ = false;
  bool utf8Errors_ = false;
  bool onTerminal_ = false;
  // When output last went to the terminal; long ago at start, so that the
  // first line shows at once.
  std::chrono::steady_clock::time_point lastFlush_;
  std::string pending_;
  int outputError_ = 0;
  bool inputPrepared_ = false;
  bool fromTerminal_ = false;
  bool inputEnded_ = false;
  bool extendedHalfPending_ = false;
  std::deque<int> keys_;
};

// Never destroyed, so that output written while the process ends still has
// a console; what is buffered is written out by the exit handler.
DosConsole& dosConsole() {
  static DosConsole* instance = [] {
    DosConsole* made = new DosConsole;
    std::atexit([] { dosConsole().flushAtExit(); });
    return made;
  }();
  return *instance;
}

Console* consoleInForce = nullptr;

}  // namespace

Console& console() {
  return consoleInForce != nullptr ? *consoleInForce : dosConsole();
}

ScopedConsole::ScopedConsole(Console& replacement) : previous_(consoleInForce) {
  consoleInForce = &replacement;
}

ScopedConsole::~ScopedConsole() {
  consoleInForce = previous_;
}

void consoleWrite(const char* text) {
  console().write(text, std::strlen(text));
}

namespace {

std::string formatted(const char* format, va_list arguments) {
  char small[1024];
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) {
    return "";
  }
  if (static_cast<size_t>(length) < sizeof small) {
    return std::string(small, static_cast<size_t>(length));
  }
  std::string large(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(large.data(), large.size(), format, arguments);
  large.resize(static_cast<size_t>(length));
  return large;
}

}  // namespace

void consolePrint(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatted(format, arguments);
  va_end(arguments);
  console().write(text.data(), text.size());
}

void consoleError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text =
      std::string(programName()) + ": " + formatted(format, arguments) + "\n";
  va_end(arguments);
  console().writeError(text.data(), text.size());
}

int waitForKey(bool echo) {
  console().flush();
  return console().readKey(echo);
}

Answer readYesNo(bool echo) {
  const int key = waitForKey(echo);
  if (key == kKeyExtended) {
    return Answer::extendedKey;
  }
  return key == 'Y' || key == 'y' ? Answer::yes : Answer::no;
}

bool openClosedStandardHandles() {
  return hostOpenClosedStandardHandles();
}
