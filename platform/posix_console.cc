#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/console.h"
#include "platform/console_codes.h"
#include "platform/file_system.h"

namespace {

constexpr size_t kOutputBufferSize = 64 * 1024;
constexpr std::chrono::milliseconds kTerminalFlushInterval{50};

void writeAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

bool chooseUtf8() {
  const char* setting = std::getenv("TARVELO_CONSOLE");
  if (setting != nullptr && std::strcmp(setting, "utf8") == 0) {
    return true;
  }
  if (setting != nullptr && std::strcmp(setting, "cp437") == 0) {
    return false;
  }
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                     std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

// The terminal settings in force before keys were read raw, put back when
// the program ends, is interrupted or is stopped, and the single-key settings
// put in force again when it is continued.
struct termios savedTerminal;
struct termios rawTerminal;
// Keys are read raw from the first wait for a key until the program ends;
// in between the terminal is raw except while the program is stopped.
volatile sig_atomic_t rawKeysWanted = 0;
volatile sig_atomic_t terminalIsRaw = 0;

void restoreTerminal() {
  if (terminalIsRaw) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    terminalIsRaw = 0;
  }
}

void endRawKeys() {
  rawKeysWanted = 0;
  restoreTerminal();
}

void setHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

// A signal the program was started with ignored (nohup, a job in the
// background of a shell without job control) stays ignored.
void catchUnlessIgnored(int signalNumber, void (*handler)(int)) {
  struct sigaction previous = {};
  if (sigaction(signalNumber, nullptr, &previous) == 0 &&
      previous.sa_handler == SIG_IGN) {
    return;
  }
  setHandler(signalNumber, handler);
}

// The signal is blocked while its handler runs, so the raised one ends the
// program, as it would have without a handler, once the handler returns.
void restoreTerminalAndDie(int signalNumber) {
  endRawKeys();
  setHandler(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Ctrl-Z: the shell gets the terminal back as it was, and the program stops
// as it would have without a handler.
void restoreTerminalAndStop(int signalNumber) {
  int savedErrno = errno;
  restoreTerminal();
  setHandler(signalNumber, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(signalNumber);
  // Here the program has been continued, and the terminal made raw again.
  setHandler(signalNumber, restoreTerminalAndStop);
  errno = savedErrno;
}

// Continued after any stop: whatever the shell did with the terminal
// meanwhile, keys are read one at a time again.
void makeTerminalRawAgain(int) {
  int savedErrno = errno;
  if (rawKeysWanted) {
    terminalIsRaw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &rawTerminal);
  }
  errno = savedErrno;
}

class PosixConsole : public Console {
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
    if (utf8_) {
      std::string converted;
      appendCp437AsUtf8(bytes, count, &converted);
      writeAll(STDERR_FILENO, converted.data(), converted.size());
    } else {
      writeAll(STDERR_FILENO, bytes, count);
    }
  }

  void flush() override {
    if (!pending_.empty()) {
      writeAll(STDOUT_FILENO, pending_.data(), pending_.size());
      pending_.clear();
    }
    if (onTerminal_) {
      lastFlush_ = std::chrono::steady_clock::now();
    }
  }

  bool keyWaiting() override {
    prepareInput();
    while (keys_.empty() && !inputEnded_) {
      if (!byteArrives(0)) {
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

  void flushAtExit() { flush(); }

 private:
  void prepareOutput() {
    if (outputPrepared_) {
      return;
    }
    outputPrepared_ = true;
    utf8_ = chooseUtf8();
    onTerminal_ = isatty(STDOUT_FILENO);
  }

  void prepareInput() {
    if (inputPrepared_) {
      return;
    }
    inputPrepared_ = true;
    fromTerminal_ = isatty(STDIN_FILENO);
    if (!fromTerminal_ || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
      fromTerminal_ = false;
      return;
    }
    rawTerminal = savedTerminal;
    // Enter must arrive as the carriage return DOS gives, and keys must come
    // one at a time without being shown; Ctrl-C, Ctrl-\ and Ctrl-Z still
    // interrupt and stop.
    rawTerminal.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    rawTerminal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    rawTerminal.c_cc[VMIN] = 1;
    rawTerminal.c_cc[VTIME] = 0;
    // The handlers are in place before the terminal turns raw, so that no
    // signal can find it raw with nobody to put it back.
    rawKeysWanted = 1;
    terminalIsRaw = 1;
    std::atexit(endRawKeys);
    for (int signalNumber : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
      catchUnlessIgnored(signalNumber, restoreTerminalAndDie);
    }
    catchUnlessIgnored(SIGTSTP, restoreTerminalAndStop);
    setHandler(SIGCONT, makeTerminalRawAgain);
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &rawTerminal) != 0) {
      rawKeysWanted = 0;
      terminalIsRaw = 0;
    }
  }

  bool byteArrives(int waitMs) {
    if (pushedByte_ >= 0) {
      return true;
    }
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    int ready;
    do {
      ready = poll(&input, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
  }

  // One byte of input, waiting for it; -1 at the end of the input.
  int nextByte() {
    if (pushedByte_ >= 0) {
      int byte = pushedByte_;
      pushedByte_ = -1;
      return byte;
    }
    unsigned char byte;
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, &byte, 1);
      if (n == 1) {
        return byte;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      return -1;
    }
  }

  void takeKeyFromInput() {
    int byte = nextByte();
    if (byte < 0) {
      inputEnded_ = true;
      return;
    }
    if (!fromTerminal_) {
      // Answers come one a line, so line feeds are no keys.
      if (byte != '\n') {
        keys_.push_back(byte);
      }
      return;
    }
    auto following = [this](int waitMs) {
      return byteArrives(waitMs) ? nextByte() : -1;
    };
    for (int key : decodeTerminalKey(byte, following)) {
      keys_.push_back(key);
    }
  }

  bool outputPrepared_ = false;
  bool utf8_ = false;
  bool onTerminal_ = false;
  // When output last went to the terminal; long ago at start, so that the
  // first line shows at once.
  std::chrono::steady_clock::time_point lastFlush_;
  std::string pending_;
  bool inputPrepared_ = false;
  bool fromTerminal_ = false;
  bool inputEnded_ = false;
  bool extendedHalfPending_ = false;
  int pushedByte_ = -1;
  std::deque<int> keys_;
};

// Never destroyed, so that output written while the process ends still has
// a console; what is buffered is written out by the exit handler.
PosixConsole& posixConsole() {
  static PosixConsole* instance = [] {
    PosixConsole* made = new PosixConsole;
    std::atexit([] { posixConsole().flushAtExit(); });
    return made;
  }();
  return *instance;
}

Console* consoleInForce = nullptr;

}  // namespace

Console& console() {
  return consoleInForce != nullptr ? *consoleInForce : posixConsole();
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

bool openClosedStandardHandles() {
  for (int handle = STDIN_FILENO; handle <= STDERR_FILENO; ++handle) {
    if (fcntl(handle, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // Every lower handle is open by now, so the null device takes the
    // number of this one.
    int opened;
    do {
      opened = open("/dev/null", O_RDWR);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
      return false;
    }
  }
  return true;
}
