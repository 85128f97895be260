// Feeds arbitrary bytes to the description lists a collection keeps beside
// its files (FILES.BBS, DESCRIPT.ION), and checks that every description
// read, written back as a FILES.BBS entry, reads back the same: its text as
// a listing holds it (control bytes dropped, tabs made blanks), the blanks
// that led its first line aside. Any crash, overrun, sanitizer report or
// difference is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "listing/listing_writer.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) {
      return lines;
    }
    from = end + 1;
  }
}

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.pop_back();
  }
  return text;
}

void checkRoundTrip(const std::string& name, const std::string& text) {
  if (!isFilesBbsName(name)) {
    return;
  }
  const std::vector<std::string> lines = linesOf(text);
  std::string expected;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = withoutTrailingBlanks(withoutControlBytes(lines[i]));
    if (i == 0) {
      line.erase(0, line.find_first_not_of(' '));
    }
    expected += (i == 0 ? "" : "\n") + line;
  }
  const auto read = readFilesBbs(formatFilesBbsEntry(name, lines));
  const auto found = read.find(name);
  if (read.size() != 1 || found == read.end() || found->second != expected) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, text] : readFilesBbs(bytes)) {
    checkRoundTrip(name, text);
  }
  for (const auto& [name, text] : readDescriptIon(bytes)) {
    checkRoundTrip(name, text);
  }
  return 0;
}
