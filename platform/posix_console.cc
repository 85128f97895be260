#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"

namespace {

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

class PosixConsole : public Console {
 public:
  void write(const char* bytes, size_t count) override {
    writeAll(1, bytes, count);
  }
  void writeError(const char* bytes, size_t count) override {
    writeAll(2, bytes, count);
  }
  void flush() override {}
  bool keyWaiting() override { return true; }
  int readKey(bool echo) override {
    unsigned char byte;
    do {
      if (::read(0, &byte, 1) != 1) {
        return kKeyEscape;
      }
    } while (byte == '\n');
    if (echo) {
      write(reinterpret_cast<const char*>(&byte), 1);
    }
    return byte;
  }
};

PosixConsole posixConsole;
Console* consoleInForce = &posixConsole;

}  // namespace

Console& console() {
  return *consoleInForce;
}

ScopedConsole::ScopedConsole(Console& replacement) : previous_(consoleInForce) {
  consoleInForce = &replacement;
}

ScopedConsole::~ScopedConsole() {
  consoleInForce = previous_;
}

void consoleWrite(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  console().write(text, length);
}

void consolePrint(const char* format, ...) {
  char buffer[4096];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length > 0) {
    console().write(buffer, std::min<size_t>(static_cast<size_t>(length),
                                             sizeof buffer - 1));
  }
}

void consoleError(const char* format, ...) {
  char buffer[4096];
  int lead = std::snprintf(buffer, sizeof buffer, "%s: ", programName());
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer + lead, sizeof buffer - lead - 1, format, arguments);
  va_end(arguments);
  std::string line = std::string(buffer) + "\n";
  console().writeError(line.data(), line.size());
}

int waitForKey(bool echo) {
  console().flush();
  return console().readKey(echo);
}
