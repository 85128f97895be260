// The Windows host half of the console: console modes, code page 437 shown
// through the console API, key events and the standard handles.

#include "platform/host/windows/windows_console.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/windows/windows_errors.h"
#include "platform/keys/console_keys.h"
#include "platform/names/printable_text.h"

namespace {

HANDLE standardHandle(int stream) {
  HANDLE handle = GetStdHandle(stream == 0   ? STD_INPUT_HANDLE
                               : stream == 2 ? STD_ERROR_HANDLE
                                             : STD_OUTPUT_HANDLE);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool isConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The input mode in force before keys were read one at a time, put back on
// every way out: the end of the program, Ctrl-C, Ctrl-Break, the window
// closed.
HANDLE keyInput = nullptr;
DWORD savedInputMode = 0;
volatile LONG inputModeChanged = 0;

void restoreInputMode() {
  if (InterlockedExchange(&inputModeChanged, 0) != 0) {
    SetConsoleMode(keyInput, savedInputMode);
  }
}

BOOL WINAPI restoreOnSignal(DWORD) {
  restoreInputMode();
  // The host's own handler then ends the program.
  return FALSE;
}

// The next key-down event of the console, waiting for it with a wait;
// false when none came.
bool keyEventArrives(DWORD waitMs, KEY_EVENT_RECORD* key) {
  for (;;) {
    if (WaitForSingleObject(keyInput, waitMs) != WAIT_OBJECT_0) {
      return false;
    }
    INPUT_RECORD record;
    DWORD count = 0;
    if (!PeekConsoleInputW(keyInput, &record, 1, &count) || count == 0) {
      return false;
    }
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
      *key = record.Event.KeyEvent;
      return true;
    }
    // Mouse, focus and key-up events are no keys.
    ReadConsoleInputW(keyInput, &record, 1, &count);
  }
}

int cp437Of(wchar_t character) {
  if (character == 0) {
    return 0;
  }
  if (character < 0x80) {
    return static_cast<int>(character);
  }
  char byte = 0;
  BOOL lost = FALSE;
  if (WideCharToMultiByte(437, 0, &character, 1, &byte, 1, nullptr, &lost) !=
          1 ||
      lost) {
    return 0;
  }
  return static_cast<unsigned char>(byte);
}

}  // namespace

std::wstring consoleTextOf(const char* bytes, size_t count) {
  // The characters are the ones UTF-8 output is given, control glyphs
  // included: one table, in the DOS half.
  std::string utf8;
  appendCp437AsUtf8(bytes, count, &utf8);
  if (utf8.empty()) {
    return std::wstring();
  }
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

HostOutput hostOutputKind(int stream) {
  return isConsole(standardHandle(stream)) ? HostOutput::console
                                           : HostOutput::plain;
}

bool hostTextIsUtf8() {
  // Redirected output is raw code page 437 unless TARVELO_CONSOLE says; a
  // console window is given the characters themselves.
  return false;
}

int hostWriteOutput(int stream, const char* bytes, size_t count) {
  HANDLE handle = standardHandle(stream);
  if (handle == nullptr || count == 0) {
    return 0;
  }
  if (isConsole(handle)) {
    // Whatever the console's own code page, the characters the bytes stand
    // for.
    const std::wstring wide = consoleTextOf(bytes, count);
    size_t done = 0;
    while (done < wide.size()) {
      DWORD put = 0;
      if (!WriteConsoleW(handle, wide.data() + done,
                         static_cast<DWORD>(wide.size() - done), &put,
                         nullptr)) {
        return dosErrorFromWindows(GetLastError());
      }
      if (put == 0) {
        return dosErrorFromWindows(ERROR_WRITE_FAULT);
      }
      done += put;
    }
    return 0;
  }
  while (count > 0) {
    DWORD put = 0;
    if (!WriteFile(handle, bytes, static_cast<DWORD>(count), &put, nullptr)) {
      return dosErrorFromWindows(GetLastError());
    }
    if (put == 0) {
      return dosErrorFromWindows(ERROR_DISK_FULL);
    }
    bytes += put;
    count -= put;
  }
  return 0;
}

bool hostPrepareKeys() {
  keyInput = standardHandle(0);
  if (!isConsole(keyInput)) {
    return false;
  }
  DWORD mode;
  GetConsoleMode(keyInput, &mode);
  savedInputMode = mode;
  // The handler is in place before the mode changes, so that no Ctrl-C can
  // find the console changed with nobody to put it back.
  SetConsoleCtrlHandler(restoreOnSignal, TRUE);
  std::atexit(restoreInputMode);
  // One key at a time, not shown; Ctrl-C still interrupts.
  const DWORD raw =
      (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                  ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT)) |
      ENABLE_PROCESSED_INPUT;
  if (SetConsoleMode(keyInput, raw)) {
    InterlockedExchange(&inputModeChanged, 1);
  }
  return true;
}

bool hostInputWaiting(int waitMs) {
  HANDLE input = standardHandle(0);
  if (input == nullptr) {
    // A missing input has ended: reading it says so at once.
    return true;
  }
  if (isConsole(input)) {
    keyInput = input;
    KEY_EVENT_RECORD key;
    return keyEventArrives(static_cast<DWORD>(waitMs), &key);
  }
  if (GetFileType(input) == FILE_TYPE_PIPE) {
    const DWORD start = GetTickCount();
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
        // A pipe whose writer has gone has ended.
        return true;
      }
      if (available > 0) {
        return true;
      }
      if (GetTickCount() - start >= static_cast<DWORD>(waitMs)) {
        return false;
      }
      Sleep(1);
    }
  }
  return true;
}

bool hostReadKey(std::vector<int>* codes) {
  KEY_EVENT_RECORD key;
  if (!keyEventArrives(INFINITE, &key)) {
    return false;
  }
  INPUT_RECORD record;
  DWORD count = 0;
  if (!ReadConsoleInputW(keyInput, &record, 1, &count) || count == 0) {
    return false;
  }
  *codes =
      decodeConsoleKey(cp437Of(key.uChar.UnicodeChar), key.wVirtualScanCode,
                       (key.dwControlKeyState & ENHANCED_KEY) != 0);
  return true;
}

int hostReadByte() {
  HANDLE input = standardHandle(0);
  if (input == nullptr) {
    return -1;
  }
  unsigned char byte;
  DWORD got = 0;
  if (!ReadFile(input, &byte, 1, &got, nullptr) || got != 1) {
    return -1;
  }
  return byte;
}

bool hostOpenClosedStandardHandles() {
  const DWORD names[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD name : names) {
    HANDLE handle = GetStdHandle(name);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        (GetFileType(handle) != FILE_TYPE_UNKNOWN ||
         GetLastError() == NO_ERROR)) {
      continue;
    }
    // A missing handle is the null device: output dropped, input ended.
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (null == INVALID_HANDLE_VALUE) {
      return false;
    }
    SetStdHandle(name, null);
  }
  return true;
}
