#include <cstring>
#include <memory>
#include <string>

#include "display/display_file.h"
#include "display/display_render.h"
#include "kit/kit_commands.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/printable_text.h"
#include "platform/stream.h"

namespace {

int showError(const char* problem) {
  consoleError("show: %s; try tarvelo-kit show --help", problem);
  return kKitFailure;
}

// The directory part of a DOS path, with its separator: `C:\PCB\` for
// `C:\PCB\DIR`, `C:` for `C:DIR`, empty for `DIR`.
std::string directoryOf(const char* path) {
  const std::string text = path;
  const size_t cut = text.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

// What @NUMDIR@ shows: the records of the directory list beside the file,
// when there is one to read.
bool countDirectories(const char* path, std::string& count) {
  const std::string list = directoryOf(path) + "DIR.LST";
  std::unique_ptr<Stream> stream = openStream(list.c_str(), "rb");
  if (!stream) {
    return false;
  }
  const int64_t size = stream->size();
  stream->close();
  if (size < 0) {
    return false;
  }
  count = std::to_string(size / static_cast<int64_t>(kRecordSize));
  return true;
}

bool writeOutput(const char* path, const std::string& bytes) {
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(path, "wb", &error);
  if (!stream) {
    consoleError("%s: cannot be created (DOS error %d)",
                 printableText(path).c_str(), error);
    return false;
  }
  const bool written =
      stream->write(bytes.data(), bytes.size()) == bytes.size();
  const int closed = stream->close();
  if (!written || closed != 0) {
    consoleError("%s: cannot be written (DOS error %d)",
                 printableText(path).c_str(),
                 closed != 0 ? closed : kKitFailure);
    return false;
  }
  return true;
}

void write(const std::string& bytes) {
  console().write(bytes.data(), bytes.size());
}

// Asks as the BBS does at a page's end; false when the caller chose to stop.
bool askToGoOn(const DisplayPage& page, bool& nonStop) {
  const bool wait = page.end == PageEnd::wait;
  write(wait ? "\x1B[0m-- Press Enter to continue --"
        : page.mayStop
            ? "\x1B[0m-- More? Enter goes on, N stops, S runs to the end --"
            : "\x1B[0m-- More? Enter goes on, S runs to the end --");
  const int key = waitForKey(false);
  if (key == kKeyExtended) {
    waitForKey(false);
  }
  write("\r\x1B[K");
  if (wait) {
    return true;
  }
  if (key == 's' || key == 'S') {
    nonStop = true;
  }
  return !(page.mayStop && (key == 'n' || key == 'N'));
}

}  // namespace

int runShow(const KitArguments& arguments) {
  const int argc = arguments.argc;
  char** argv = arguments.argv;
  bool pausing = true;
  bool pauseChosen = false;
  bool plain = false;
  const char* htmlPath = nullptr;
  const char* pngPath = nullptr;
  const char* path = nullptr;
  MacroValues values = sampleMacroValues();
  bool numdirSet = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const bool takesValue = std::strcmp(argument, "--set") == 0 ||
                            std::strcmp(argument, "--html") == 0 ||
                            std::strcmp(argument, "--png") == 0;
    if (takesValue && i + 1 >= argc) {
      return showError((std::string(argument) + " needs a value").c_str());
    }
    if (std::strcmp(argument, "--no-pause") == 0) {
      pausing = false;
      pauseChosen = true;
    } else if (std::strcmp(argument, "--pause") == 0) {
      pausing = true;
      pauseChosen = true;
    } else if (std::strcmp(argument, "--plain") == 0) {
      plain = true;
    } else if (std::strcmp(argument, "--html") == 0) {
      htmlPath = argv[++i];
    } else if (std::strcmp(argument, "--png") == 0) {
      pngPath = argv[++i];
    } else if (std::strcmp(argument, "--set") == 0) {
      const std::string setting = argv[++i];
      const size_t equals = setting.find('=');
      if (equals == std::string::npos || equals == 0) {
        return showError("--set takes NAME=VALUE");
      }
      std::string name = setting.substr(0, equals);
      name = upperAsciiText(name);
      numdirSet = numdirSet || name == "NUMDIR";
      values[name] = setting.substr(equals + 1);
    } else if (argument[0] == '-' && argument[1] != '\0') {
      return showError(("unknown option " + printableText(argument)).c_str());
    } else if (path == nullptr) {
      path = argument;
    } else {
      return showError("expected one display FILE");
    }
  }
  if (path == nullptr) {
    return showError("expected one display FILE");
  }
  if (pngPath != nullptr && !pngAvailable()) {
    consoleError(
        "show: --png needs libansilove, and this tarvelo-kit was built "
        "without it");
    return kKitFailure;
  }
  std::string bytes;
  const int error = readWholeFile(path, bytes);
  if (error != 0) {
    consoleError("%s: the display file cannot be read (DOS error %d)",
                 printableText(path).c_str(), error);
    return kKitFailure;
  }
  if (!numdirSet) {
    countDirectories(path, values["NUMDIR"]);
  }
  const Display display = playDisplayFile(bytes, values);

  if (htmlPath != nullptr || pngPath != nullptr) {
    if (htmlPath != nullptr &&
        !writeOutput(htmlPath, htmlPage(display, path))) {
      return kKitFailure;
    }
    if (pngPath != nullptr) {
      std::string png;
      if (!pngPicture(display, png)) {
        consoleError("%s: libansilove could not draw the picture",
                     printableText(pngPath).c_str());
        return kKitFailure;
      }
      if (!writeOutput(pngPath, png)) {
        return kKitFailure;
      }
    }
    return kKitSuccess;
  }

  // Pauses are for an operator at a terminal; into a pipe or a file they
  // would wait for keys nobody sees asked for.
  if (!pauseChosen) {
    pausing = console().outputIsTerminal();
  }
  bool nonStop = !pausing || plain;
  for (size_t p = 0; p < display.pages.size(); ++p) {
    const DisplayPage& page = display.pages[p];
    if (plain) {
      write(plainText(page));
      continue;
    }
    // Running through, a clear would wipe the pages before it.
    write(terminalText(page, pausing));
    if (!nonStop) {
      write(std::string(static_cast<size_t>(page.beeps), '\a'));
    }
    const bool asks = page.end == PageEnd::more || page.end == PageEnd::pause ||
                      page.end == PageEnd::wait;
    if (asks && !nonStop && p + 1 < display.pages.size() &&
        !askToGoOn(page, nonStop)) {
      return kKitAborted;
    }
  }
  if (display.hungUp && !plain) {
    write("\x1B[0m-- the BBS hangs up here --\n");
  }
  console().flush();
  return kKitSuccess;
}
