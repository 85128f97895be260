// The POSIX host half of the console: terminal modes, signals and the
// standard handles.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/posix/posix_errors.h"
#include "platform/keys/console_codes.h"

namespace {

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

// True while the program stops itself for a Ctrl-Z.
volatile sig_atomic_t stopping = 0;

void makeRawIfWanted() {
  if (rawKeysWanted) {
    terminalIsRaw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &rawTerminal);
  }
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
  // Continued, the terminal turns raw only once this handler is back in
  // place: a Ctrl-Z that came in between would find it raw and nobody to put
  // it back.
  stopping = 1;
  raise(signalNumber);
  setHandler(signalNumber, restoreTerminalAndStop);
  stopping = 0;
  makeRawIfWanted();
  errno = savedErrno;
}

// Continued after any stop: whatever the shell did with the terminal
// meanwhile, keys are read one at a time again.
void makeTerminalRawAgain(int) {
  int savedErrno = errno;
  if (!stopping) {
    makeRawIfWanted();
  }
  errno = savedErrno;
}

// One byte of input, waiting for it; -1 at the end of the input.
int nextByte() {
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

}  // namespace

HostOutput hostOutputKind(int stream) {
  return isatty(stream == 2 ? STDERR_FILENO : STDOUT_FILENO)
             ? HostOutput::terminal
             : HostOutput::plain;
}

bool hostTextIsUtf8() {
  return true;
}

int hostWriteOutput(int stream, const char* bytes, size_t count) {
  const int fd = stream == 2 ? STDERR_FILENO : STDOUT_FILENO;
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return dosErrorFromErrno(errno);
    }
    if (n == 0) {
      // A write that takes nothing and says no why: a full device.
      return dosErrorFromErrno(ENOSPC);
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

bool hostPrepareKeys() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
    return false;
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
  return true;
}

bool hostInputWaiting(int waitMs) {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = poll(&input, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool hostReadKey(std::vector<int>* codes) {
  const int byte = nextByte();
  if (byte < 0) {
    return false;
  }
  auto following = [](int waitMs) {
    return hostInputWaiting(waitMs) ? nextByte() : -1;
  };
  *codes = decodeTerminalKey(byte, following);
  return true;
}

int hostReadByte() {
  return nextByte();
}

bool hostOpenClosedStandardHandles() {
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
