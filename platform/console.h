#pragma once

#include <cstddef>

#include "platform/codes/dos_codes.h"  // IWYU pragma: export
#include "platform/codes/printf_format.h"

/// Keyboard and screen as DOS offers them. Output is code page 437 bytes.
struct Console {
  virtual ~Console() = default;
  /// Writes bytes to standard output.
  virtual void write(const char* bytes, size_t count) = 0;
  /// Writes bytes to standard error.
  virtual void writeError(const char* bytes, size_t count) = 0;
  /// Makes everything written so far visible.
  virtual void flush() = 0;
  /// True when a key can be read without waiting.
  virtual bool keyWaiting() = 0;
  /// 0 while everything written to standard output has gone out; else the
  /// DOS error number of the first write there that failed (a full disk, a
  /// pipe closed), kept for the rest of the run. Asked after a flush.
  virtual int outputError() { return 0; }
  /// True when standard output is a terminal, where a pause can be seen and
  /// answered; false into a pipe or a file (and in the test consoles).
  virtual bool outputIsTerminal() { return false; }
  /// One key code, waiting for it; 0 is the first half of an extended key.
  /// With echo the key is shown as it is read.
  virtual int readKey(bool echo) = 0;
};

/// The console in force: the POSIX one unless a ScopedConsole says otherwise.
Console& console();

/// Puts another console in force for the guard's lifetime.
class ScopedConsole {
 public:
  explicit ScopedConsole(Console& replacement);
  ~ScopedConsole();
  ScopedConsole(const ScopedConsole&) = delete;
  ScopedConsole& operator=(const ScopedConsole&) = delete;

 private:
  Console* previous_;
};

/// Writes a terminated text to standard output as it stands.
void consoleWrite(const char* text);
/// Formatted write to standard output, as printf.
void consolePrint(const char* format, ...) PRINTF_FORMAT(1, 2);
/// Formatted line to standard error, led by the program's name and ": ",
/// ended with a line feed.
void consoleError(const char* format, ...) PRINTF_FORMAT(1, 2);
/// Makes the output visible, waits until a key is waiting and reads it.
int waitForKey(bool echo);

/// The key that answers a (Y or N) question.
enum class Answer { yes, no, extendedKey };
/// Waits for the answer to a (Y or N) question, as waitForKey: Y in either
/// case is yes, the first half of an extended key is told apart (its second
/// half is left to be read), any other key is no.
Answer readYesNo(bool echo);

/// Opens the null device on each of standard input, output and error that
/// the program was started without, so that no file it opens later takes the
/// number of one of them: console text then goes nowhere, and a closed input
/// is one that has ended. Called before anything else. False when the null
/// device could not be opened; a standard handle is then still closed and the
/// program must end without opening a file.
bool openClosedStandardHandles();
