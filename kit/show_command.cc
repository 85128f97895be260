#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/display_file.h"
#include "display/display_render.h"
#include "display/page_prompt.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

int showError(const char* problem) {
  return usageError("%s", problem);
}

// The directory part of a DOS path, with its separator: `C:\PCB\` for
// `C:\PCB\DIR`, `C:` for `C:DIR`, empty for `DIR`.
std::string directoryOf(const char* path) {
  return std::string(dosPathParts(path).folder);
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

// What show does for a display file's `%` and `!` lines. A `%` file is
// looked for where the BBS would find it (its path through the drives), then
// at that path taken from the played file's folder, then under its own name
// in that folder, where a copy of a board's files keeps them together.
class ShownFiles : public DisplayDirectives {
 public:
  ShownFiles(const char* path, bool namePrograms)
      : folder_(directoryOf(path)), namePrograms_(namePrograms) {}

  std::unique_ptr<Stream> openShown(std::string_view name) override {
    const std::string given(name);
    const std::string candidates[] = {
        given,
        folder_ + given,
        folder_ + std::string(dosPathParts(given).name),
    };
    for (const std::string& candidate : candidates) {
      // A pipe or a device would hold the read for ever.
      if (!candidate.empty() && fileSystem().isRegularFile(candidate.c_str())) {
        if (isOutput(candidate)) {
          includedOutput_ = given;
          return nullptr;
        }
        std::unique_ptr<Stream> stream = openStream(candidate.c_str(), "rb");
        if (stream) {
          return stream;
        }
      }
    }
    return nullptr;
  }

  // The files being written, which no include may read: each would be
  // replaced by the page drawn from it.
  void setOutputs(std::vector<const FileArgument*> outputs) {
    outputs_ = std::move(outputs);
  }

  // The include line's name of a file being written, if one was met.
  const std::string& includedOutput() const { return includedOutput_; }

  bool programLine(std::string_view line) override {
    programs_.emplace_back(line);
    return namePrograms_;
  }

  // Names on standard error the programs the BBS would have run.
  void report(const char* path) const {
    for (const std::string& program : programs_) {
      consoleError("%s: the BBS runs %s there; show passes it by",
                   printableText(path).c_str(), printableText(program).c_str());
    }
  }

 private:
  bool isOutput(const std::string& path) const {
    FileArgument shown;
    shown.path = path;
    shown.exists = true;
    for (const FileArgument* output : outputs_) {
      if (isSameFile(*output, shown)) {
        return true;
      }
    }
    return false;
  }

  std::string folder_;
  bool namePrograms_;
  std::vector<std::string> programs_;
  std::vector<const FileArgument*> outputs_;
  std::string includedOutput_;
};

void write(const std::string& bytes) {
  console().write(bytes.data(), bytes.size());
}

// Waits for a key until the deadline; false when none came.
bool keyArrives(std::chrono::steady_clock::time_point deadline) {
  console().flush();
  while (!console().keyWaiting()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Asks as the BBS does at a page's end; false when the caller chose to stop.
bool askToGoOn(const PagePrompt& prompt, bool mayStop, bool& nonStop) {
  write(std::string("\x1B[0m") +
        (mayStop ? prompt.text : prompt.textWithoutStop) + " ");
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(prompt.goesOnAfterSeconds);
  std::string keys;
  size_t shown = 0;  // the typed keys echoed
  PromptAnswer answer = PromptAnswer::undecided;
  while (answer == PromptAnswer::undecided) {
    if (prompt.goesOnAfterSeconds > 0 && !keyArrives(deadline)) {
      answer = PromptAnswer::goOn;
      break;
    }
    const int key = waitForKey(false);
    if (key == kKeyExtended) {
      waitForKey(false);
      continue;
    }
    keys += static_cast<char>(key);
    if (prompt.readsLine && key > ' ' && key < 0x7F) {
      write(std::string(1, static_cast<char>(key)));
      ++shown;
    } else if (prompt.readsLine && key == kKeyBackspace && shown > 0) {
      write("\b \b");
      --shown;
    }
    answer = answerPrompt(prompt, mayStop, keys);
  }
  write("\r\x1B[K");
  nonStop = nonStop || answer == PromptAnswer::nonStop;
  return answer != PromptAnswer::stop;
}

// The pages on the console as they are played: as text alone, or in colour
// with the BBS's pauses where they are wanted.
class ScreenSink : public PageSink {
 public:
  ScreenSink(bool plain, bool pausing)
      : plain_(plain), pausing_(pausing), nonStop_(!pausing || plain) {}

  bool pageRows(const DisplayPage& rows, bool, bool last) override {
    if (plain_) {
      write(plainText(rows));
      return true;
    }
    // Running through, a clear would wipe the pages before it.
    write(terminalText(rows, pausing_));
    if (!last) {
      return true;
    }
    if (!nonStop_) {
      write(std::string(static_cast<size_t>(rows.beeps), '\a'));
    }
    // A page that ends in a prompt always has another after it.
    const PagePrompt* prompt = pagePrompt(rows.end);
    return prompt == nullptr || nonStop_ ||
           askToGoOn(*prompt, rows.mayStop, nonStop_);
  }

 private:
  bool plain_;
  bool pausing_;
  bool nonStop_;
};

// A file written as the pages are played, beside its name under a
// temporary one, made at the start, that takes its name only when whole: a
// failed run (a full disk, a read fault) leaves the earlier file as it was
// and no temporary file behind. The first failure is kept, and nothing more
// is written after it.
class OutputFile {
 public:
  explicit OutputFile(const FileArgument& file)
      : path_(file.path.c_str()), shown_(file.shown.c_str()) {}
  ~OutputFile() {
    if (stream_) {
      stream_->close();
    }
    if (!temp_.empty()) {
      removeTemp(temp_);
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, said, when it cannot be made: its folder cannot be written, or
  // its name is taken by what no page may replace (a directory, a device, a
  // pipe).
  bool open() {
    int error = fileSystem().exists(path_) && !fileSystem().isRegularFile(path_)
                    ? kAccessDenied
                    : createTempBeside(path_, std::string(), temp_);
    if (error == 0) {
      stream_ = openStream(temp_.c_str(), "wb", &error);
    } else {
      temp_.clear();
    }
    if (!stream_) {
      consoleError("%s: cannot be created (DOS error %d)",
                   printableText(shown_).c_str(), error);
      return false;
    }
    return true;
  }

  bool write(const std::string& bytes) {
    written_ =
        written_ && stream_->write(bytes.data(), bytes.size()) == bytes.size();
    return written_;
  }

  // Puts the file in place; false, with the reason told, when it could not
  // be written whole.
  bool close() {
    const int closed = stream_->close();
    stream_.reset();
    if (!written_ || closed != 0) {
      consoleError("%s: cannot be written (DOS error %d)",
                   printableText(shown_).c_str(),
                   closed != 0 ? closed : kKitFailure);
      return false;
    }
    const std::string temp = std::move(temp_);
    temp_.clear();
    return replaceWithTemp(temp, path_, "file") == 0;
  }

 private:
  const char* path_;
  const char* shown_;
  std::string temp_;
  std::unique_ptr<Stream> stream_;
  bool written_ = true;
};

// The pages to the web page and to the picture's rows, as asked.
class PictureSink : public PageSink {
 public:
  PictureSink(OutputFile* html, bool picture)
      : html_(html), picture_(picture), rows_(kPictureRowLimit) {}

  bool pageRows(const DisplayPage& rows, bool first, bool last) override {
    if (picture_ && !rows_.overLimit) {
      rows_.pageRows(rows, first, last);
    }
    if (html_ != nullptr) {
      return html_->write(htmlRows(rows, first, last));
    }
    return !rows_.overLimit;
  }

  Display& display() { return rows_.display; }
  bool overLimit() const { return rows_.overLimit; }

 private:
  OutputFile* html_;
  bool picture_;
  DisplayCollector rows_;
};

// Plays the display file through the player, a block at a time; 0, or the
// DOS error number of the read that failed.
// A build without libansilove cannot draw; one with it cannot where the
// library was not installed beside it.
void reportPngUnavailable() {
  if (pngSupport() == PngSupport::notBuilt) {
    consoleError(
        "show: --png needs libansilove, and this tarvelo-kit was built "
        "without it");
  } else {
    consoleError(
        "show: --png draws with libansilove, and %s cannot be loaded here: "
        "install libansilove (Debian's libansilove1)",
        pngLibraryName());
  }
}

// A macro the BBS does not know is printed as it stands, so that a
// misspelt one looks like text: each is named once.
void noteUnknownMacros(const std::string& path, const DisplayPlayer& player) {
  for (const std::string& name : player.unknownMacros()) {
    consoleError(
        "%s: @%s@ is no macro the BBS knows; it is shown as it "
        "stands",
        printableText(path).c_str(), printableText(name).c_str());
  }
}

int playFile(Stream& stream, DisplayPlayer& player) {
  char block[64 * 1024];
  size_t got = 0;
  while ((got = stream.read(block, sizeof block)) > 0) {
    if (!player.play(std::string_view(block, got))) {
      break;
    }
  }
  const int readError = stream.lastError();
  const int closeError = stream.close();
  if (readError != 0 || closeError != 0) {
    return readError != 0 ? readError : closeError;
  }
  player.finish();
  return 0;
}

// The files that `%` lines show are followed only so far in all; the page
// says where, standard error that it happened.
void reportShownFilesCut(const char* path, const DisplayPlayer& player) {
  if (player.shownFilesCut()) {
    consoleError(
        "%s: the files its %% lines show are followed up to %d files or %zu "
        "KiB in all; the rest is left out",
        printableText(path).c_str(), kMostShownFiles, kMostShownBytes / 1024);
  }
}

void reportReadFault(const char* path, int error) {
  consoleError("%s: the display file cannot be read (DOS error %d)",
               printableText(path).c_str(), error);
}

}  // namespace

namespace {

// What the command line asks of show.
struct ShowRequest {
  bool pausing = true;
  bool pauseChosen = false;
  bool plain = false;
  std::string color = "auto";
  const char* path = nullptr;
  const char* htmlPath = nullptr;
  const char* pngPath = nullptr;
  MacroValues values = sampleMacroValues();
  bool numdirSet = false;
};

// False after a usage error has been said.
bool readShowRequest(const KitArguments& arguments, ShowRequest& request) {
  for (const GivenOption& option : arguments.options) {
    // Of --pause and --no-pause, the one given last stands.
    if (option.id == KitOptionId::pause || option.id == KitOptionId::noPause) {
      request.pausing = option.id == KitOptionId::pause;
      request.pauseChosen = true;
    }
  }
  request.plain = arguments.has(KitOptionId::plain);
  if (const char* color = arguments.value(KitOptionId::color)) {
    request.color = color;
    if (request.color != "always" && request.color != "never" &&
        request.color != "auto") {
      showError("--color takes always, never or auto");
      return false;
    }
  }
  request.htmlPath = arguments.value(KitOptionId::html);
  request.pngPath = arguments.value(KitOptionId::png);
  for (const char* given : arguments.values(KitOptionId::set)) {
    const std::string setting = given;
    const size_t equals = setting.find('=');
    if (equals == std::string::npos || equals == 0) {
      showError("--set takes NAME=VALUE");
      return false;
    }
    const std::string name = upperAsciiText(setting.substr(0, equals));
    request.numdirSet = request.numdirSet || name == "NUMDIR";
    request.values[name] = setting.substr(equals + 1);
  }
  request.path = arguments.operands[0];
  return true;
}

// --html and --png: the screens written to a web page, a picture or both,
// nothing shown.
int writePictures(const ShowRequest& request, Stream& input,
                  const FileArgument& htmlFile, const FileArgument& pngFile) {
  const char* path = request.path;
  const char* htmlPath = request.htmlPath;
  const char* pngPath = request.pngPath;
  OutputFile html(htmlFile);
  if (htmlPath != nullptr && !html.open()) {
    return kKitFailure;
  }
  PictureSink sink(htmlPath != nullptr ? &html : nullptr, pngPath != nullptr);
  ShownFiles directives(path, false);
  directives.setOutputs({&htmlFile, &pngFile});
  DisplayPlayer player(request.values, sink, &directives);
  if (htmlPath != nullptr) {
    html.write(htmlStart(path));
  }
  const int error = playFile(input, player);
  if (error != 0) {
    reportReadFault(path, error);
    return kKitFailure;
  }
  if (!directives.includedOutput().empty()) {
    consoleError("%s: includes %s, a file being written; write to another file",
                 printableText(path).c_str(),
                 printableText(directives.includedOutput()).c_str());
    return kKitFailure;
  }
  directives.report(path);
  reportShownFilesCut(path, player);
  noteUnknownMacros(path, player);
  if (htmlPath != nullptr) {
    html.write(htmlEnd());
    if (!html.close()) {
      return kKitFailure;
    }
  }
  if (pngPath != nullptr) {
    if (sink.overLimit()) {
      consoleError(
          "%s: the picture stops after %d rows (%d pixels), as tall as "
          "--png draws; --html shows any length",
          printableText(path).c_str(), kPictureRowLimit, kPictureRowLimit * 16);
    }
    std::string png;
    if (!pngPicture(sink.display(), png)) {
      consoleError("%s: libansilove could not draw the picture",
                   printableText(pngPath).c_str());
      return kKitFailure;
    }
    OutputFile picture(pngFile);
    if (!picture.open()) {
      return kKitFailure;
    }
    picture.write(png);
    if (!picture.close()) {
      return kKitFailure;
    }
  }
  return kKitSuccess;
}

// The screens shown on the console, as the BBS shows them to a caller.
int showOnScreen(const ShowRequest& request, Stream& input) {
  const char* path = request.path;
  bool pausing = request.pausing;
  bool plain = request.plain;
  const std::string& color = request.color;
  // Pauses are for an operator at a terminal; into a pipe or a file they
  // would wait for keys nobody sees asked for.
  if (!request.pauseChosen) {
    pausing = console().outputIsTerminal();
  }
  // Colour is for a terminal too, and off wherever NO_COLOR is set, unless
  // asked for: without it the text is shown alone.
  const char* noColor = std::getenv("NO_COLOR");
  if (color == "never" ||
      (color == "auto" && (!console().outputIsTerminal() ||
                           (noColor != nullptr && noColor[0] != '\0')))) {
    plain = true;
  }
  ScreenSink sink(plain, pausing);
  ShownFiles directives(path, plain);
  DisplayPlayer player(request.values, sink, &directives);
  const int error = playFile(input, player);
  if (error != 0) {
    reportReadFault(path, error);
    return kKitFailure;
  }
  console().flush();
  directives.report(path);
  reportShownFilesCut(path, player);
  noteUnknownMacros(path, player);
  if (player.stopped()) {
    return kKitAborted;
  }
  if (player.hungUp() && !plain) {
    write("\x1B[0m-- the BBS hangs up here --\n");
  }
  console().flush();
  return kKitSuccess;
}

}  // namespace

int runShow(const KitArguments& arguments) {
  ShowRequest request;
  if (!readShowRequest(arguments, request)) {
    return kKitFailure;
  }
  const char* path = request.path;
  const char* htmlPath = request.htmlPath;
  const char* pngPath = request.pngPath;
  // Host files keep the names typed: guide.html is read and written as
  // guide.html.
  FileArgument display;
  FileArgument htmlFile;
  FileArgument pngFile;
  if (!takeFileArgument(path, display) ||
      (htmlPath != nullptr &&
       !takeFileArgument(htmlPath, htmlFile, FileRole::output)) ||
      (pngPath != nullptr &&
       !takeFileArgument(pngPath, pngFile, FileRole::output))) {
    return kKitFailure;
  }
  // A page or a picture written over the display file would leave nothing
  // of it to draw, and nothing of it afterwards.
  for (const FileArgument* output : {&htmlFile, &pngFile}) {
    if (isSameFile(*output, display)) {
      consoleError("%s: is %s itself; write the %s to another file",
                   printableText(output->shown).c_str(),
                   printableText(path).c_str(),
                   output == &htmlFile ? "page" : "picture");
      return kKitFailure;
    }
  }
  if (htmlPath != nullptr && pngPath != nullptr &&
      (htmlFile.path == pngFile.path || isSameFile(pngFile, htmlFile))) {
    consoleError("--html and --png name one file, %s; give each its own",
                 printableText(pngPath).c_str());
    return kKitFailure;
  }
  const char* source = display.path.c_str();
  if (pngPath != nullptr && !pngAvailable()) {
    reportPngUnavailable();
    return kKitFailure;
  }
  // A pipe or a device would hold the open or the reads for ever; a
  // directory is no display file either.
  if (fileSystem().exists(source) && !fileSystem().isRegularFile(source)) {
    consoleError("%s: %s, not a display file", printableText(path).c_str(),
                 fileSystem().isDirectory(source)
                     ? "a directory"
                     : "a device, a pipe or a socket");
    return kKitFailure;
  }
  int error = 0;
  std::unique_ptr<Stream> input = openStream(source, "rb", &error);
  if (!input) {
    reportReadFault(path, error);
    return kKitFailure;
  }
  if (!request.numdirSet) {
    countDirectories(source, request.values["NUMDIR"]);
  }
  return htmlPath != nullptr || pngPath != nullptr
             ? writePictures(request, *input, htmlFile, pngFile)
             : showOnScreen(request, *input);
}
