// listing lines: what each line of a listing file is.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "listing/listing_line.h"
#include "platform/console.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

// The report of `listing lines` is put together in a large piece that goes
// to the console whole: a listing may run to many thousands of lines, and a
// formatted print and a console write per line would cost more than reading
// them.
//
// The line numbers count up by one, so the number is kept as text and
// counted up there, and each kind's name is looked up once.
class LinesReport {
 public:
  LinesReport() {
    for (size_t k = 0; k < kKinds; ++k) {
      kindNames_[k] = lineKindName(static_cast<LineKind>(k));
    }
  }
  ~LinesReport() { flush(); }

  /// Reports the next line; the first is line 1.
  void line(LineKind kind) {
    if (used_ > kFlushAt) {
      flush();
    }
    countUp();
    char* at = buffer_ + used_;
    at = append(at, std::string_view(number_ + kNumberSize - numberLength_,
                                     numberLength_));
    *at++ = '\t';
    const size_t k = static_cast<size_t>(kind);
    at = append(at, k < kKinds ? kindNames_[k] : lineKindName(kind));
    if (kind == LineKind::FileEntryLine) {
      *at++ = '\t';
      const std::string_view name(
          entryName,
          std::find(entryName, entryName + kEntryNameSize, '\0') - entryName);
      // A CD's listing may carry control bytes in a name; they are shown
      // escaped rather than handed to the terminal.
      if (std::any_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
          })) {
        at = append(at, printableText(name));
      } else {
        at = append(at, name);
      }
      *at++ = '\t';
      const uint32_t size = static_cast<uint32_t>(entrySize);
      at = std::to_chars(at, at + 11, size).ptr;
      *at++ = '\t';
      formatListingDate(at, entryDate);
      at += 8;
      total_ += size;
    }
    *at++ = '\n';
    used_ = static_cast<size_t>(at - buffer_);
  }

  void flush() {
    if (used_ != 0) {
      console().write(buffer_, used_);
      used_ = 0;
    }
  }

  /// The sum of the sizes of the entries reported, in full width.
  int64_t total() const { return total_; }

 private:
  // Counts the line number up by one in its text, digit by digit from the
  // right.
  void countUp() {
    size_t at = kNumberSize;
    while (at > kNumberSize - numberLength_ && number_[at - 1] == '9') {
      number_[--at] = '0';
    }
    if (at == kNumberSize - numberLength_) {
      number_[--at] = '1';
      ++numberLength_;
    } else {
      ++number_[at - 1];
    }
  }

  static char* append(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }

  static constexpr size_t kFlushAt = 1 << 20;
  static constexpr size_t kKinds = 7;
  // Room for any count of lines a file can hold.
  static constexpr size_t kNumberSize = 20;
  // One report line at most: a line number, the longest kind, a name
  // (each byte escaped at worst), a signed size and a date with their tabs.
  static constexpr size_t kLongestLine =
      kNumberSize + 1 + 16 + 1 + 4 * kEntryNameSize + 1 + 11 + 1 + 8 + 1;

  size_t used_ = 0;
  int64_t total_ = 0;
  char number_[kNumberSize] = {};
  size_t numberLength_ = 0;
  std::string_view kindNames_[kKinds];
  char buffer_[kFlushAt + kLongestLine];
};

}  // namespace

int listingLines(const KitArguments& arguments) {
  const std::vector<const char*>& operands = arguments.operands;
  FileArgument file;
  if (!takeFileArgument(operands[0], file)) {
    return kKitFailure;
  }
  const char* path = operands[0];
  // The open itself tells a file that cannot be read: asking first would
  // resolve the path twice for every listing.
  int error = 0;
  std::unique_ptr<Stream> stream = openStream(file.path.c_str(), "rt", &error);
  if (!stream) {
    consoleError("%s: the listing file cannot be opened%s",
                 printableText(path).c_str(), file.exists ? "" : takenAs(file));
    return kKitFailure;
  }
  listingLineNumber = 0;
  listingEndReached = 0;
  listingTotal = 0;
  std::unique_ptr<LinesReport> report(new LinesReport);
  // Counted here in full: the listing's own 16-bit count starts again after
  // line 65,535, and people and scripts read these numbers.
  uint64_t lineNumber = 0;
  while (readListingLine(*stream)) {
    ++lineNumber;
    report->line(classifyListingLine());
  }
  const bool failed = stream->error();
  const int readError = stream->lastError();
  stream->close();
  report->flush();
  if (failed) {
    consoleError("%s: reading stopped at line %llu (DOS error %d)",
                 printableText(path).c_str(),
                 static_cast<unsigned long long>(lineNumber), readError);
    return kKitFailure;
  }
  // Summed here in 64 bits: the listing's own total wraps at 4 GiB.
  consolePrint("total\t%lld\n", static_cast<long long>(report->total()));
  return kKitSuccess;
}
