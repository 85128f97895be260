#include "listing/listing_writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/names/dos_names.h"

namespace {

constexpr size_t kLineRoom = kListingWidth - kDescriptionColumn;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && isBlank(text[first])) {
    ++first;
  }
  size_t last = text.size();
  while (last > first && isBlank(text[last - 1])) {
    --last;
  }
  return text.substr(first, last - first);
}

// The lines of a text file, its line ends being CR LF, LF or CR alone; a
// Ctrl-Z ends it, as DOS's text mode would.
std::vector<std::string> textLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool ended = true;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == 0x1A) {
      break;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
      lines.push_back(line);
      line.clear();
      ended = true;
      continue;
    }
    line += c;
    ended = false;
  }
  if (!ended) {
    lines.push_back(line);
  }
  return lines;
}

// A line too long for the listing's width, broken at its last blank within
// the width (a word longer than the width is broken within it).
std::vector<std::string> wrappedLine(std::string line) {
  std::vector<std::string> pieces;
  while (line.size() > kLineRoom) {
    size_t cut = line.rfind(' ', kLineRoom);
    size_t next = cut;
    if (cut == std::string::npos || cut == 0) {
      cut = next = kLineRoom;
    } else {
      ++next;
    }
    std::string piece = line.substr(0, cut);
    while (!piece.empty() && piece.back() == ' ') {
      piece.pop_back();
    }
    pieces.push_back(piece);
    line.erase(0, next);
    while (!line.empty() && line.front() == ' ') {
      line.erase(0, 1);
    }
  }
  if (!line.empty()) {
    pieces.push_back(line);
  }
  return pieces;
}

}  // namespace

std::string withoutControlBytes(const std::string& raw) {
  std::string line;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == 0x1B && i + 1 < raw.size() && raw[i + 1] == '[') {
      // An ANSI sequence (colours, cursor moves) goes whole: its
      // parameters would be left as text.
      i += 2;
      while (i < raw.size() && !(raw[i] >= 0x40 && raw[i] <= 0x7E)) {
        ++i;
      }
      continue;
    }
    if (c == '\t') {
      line += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      line += c;
    }
  }
  return line;
}

std::vector<std::string> cleanDescription(const std::string& text,
                                          size_t mostLines, bool* shortened) {
  std::vector<std::string> lines;
  bool blankPending = false;
  if (shortened != nullptr) {
    *shortened = false;
  }
  for (const std::string& raw : textLines(text)) {
    std::string line = withoutControlBytes(raw);
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    if (line.empty()) {
      blankPending = !lines.empty();
      continue;
    }
    if (blankPending && lines.size() < mostLines) {
      lines.push_back("");
    }
    blankPending = false;
    for (std::string& piece : wrappedLine(line)) {
      if (lines.size() >= mostLines) {
        if (shortened != nullptr) {
          *shortened = true;
        }
        return lines;
      }
      lines.push_back(std::move(piece));
    }
  }
  return lines;
}

bool formatFileEntry(const std::string& name, int64_t size, int year, int month,
                     int day, const std::vector<std::string>& description,
                     std::string& lines) {
  const std::string sizeText = std::to_string(size < 0 ? 0 : size);
  if (name.size() > 12 || name.size() + 1 + sizeText.size() > 21 ||
      year < 1980 || year > 2079) {
    return false;
  }
  std::string line = name;
  line.append(21 - name.size() - sizeText.size(), ' ');
  line += sizeText;
  char date[16];
  std::snprintf(date, sizeof date, "  %02d-%02d-%02d  ", month % 100, day % 100,
                year % 100);
  line += date;
  line += description.empty() ? std::string(" ") : description[0];
  lines += line;
  lines += '\n';
  for (size_t i = 1; i < description.size(); ++i) {
    lines.append(kContinuationColumn, ' ');
    lines += description[i].empty() ? "|" : "| ";
    lines += description[i];
    lines += '\n';
  }
  return true;
}

bool isFilesBbsName(const std::string& name) {
  if (name.empty() || name[0] == ';' || name[0] == '-') {
    return false;
  }
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return false;
    }
  }
  return true;
}

std::string formatFilesBbsEntry(const std::string& name,
                                const std::vector<std::string>& description) {
  std::string line = withoutControlBytes(name);
  line.append(kFilesBbsColumn - std::min(line.size(), kFilesBbsColumn - 1),
              ' ');
  if (!description.empty()) {
    line += withoutControlBytes(description[0]);
  }
  while (!line.empty() && isBlank(line.back())) {
    line.pop_back();
  }
  std::string lines = line + "\n";
  for (size_t i = 1; i < description.size(); ++i) {
    // Behind the `|` mark the text is taken as it stands: a leading `+` or
    // `|`, blanks that indent it, an empty line within the description.
    std::string text = withoutControlBytes(description[i]);
    while (!text.empty() && isBlank(text.back())) {
      text.pop_back();
    }
    lines += std::string(kFilesBbsColumn, ' ') + (text.empty() ? "|" : "| ") +
             text + "\n";
  }
  return lines;
}

std::map<std::string, std::string> readFilesBbs(const std::string& bytes) {
  std::map<std::string, std::string> descriptions;
  std::string* last = nullptr;
  for (const std::string& line : textLines(bytes)) {
    if (line.empty()) {
      continue;
    }
    if (isBlank(line[0])) {
      if (last == nullptr) {
        continue;
      }
      std::string text = trimmed(line);
      if (!text.empty() && (text[0] == '|' || text[0] == '+')) {
        // The mark and the one blank after it; blanks beyond indent the
        // text.
        text = text.substr(text.size() > 1 && isBlank(text[1]) ? 2 : 1);
      }
      *last += '\n';
      *last += text;
      continue;
    }
    if (line[0] == '-' || line[0] == ';') {
      last = nullptr;
      continue;
    }
    size_t end = 0;
    while (end < line.size() && !isBlank(line[end])) {
      ++end;
    }
    last = &descriptions[upperAsciiText(line.substr(0, end))];
    *last = trimmed(line.substr(end));
  }
  return descriptions;
}

std::map<std::string, std::string> readDescriptIon(const std::string& bytes) {
  std::map<std::string, std::string> descriptions;
  for (const std::string& line : textLines(bytes)) {
    std::string name;
    size_t rest = 0;
    if (!line.empty() && line[0] == '"') {
      const size_t close = line.find('"', 1);
      if (close == std::string::npos) {
        continue;
      }
      name = line.substr(1, close - 1);
      rest = close + 1;
    } else {
      while (rest < line.size() && !isBlank(line[rest])) {
        ++rest;
      }
      name = line.substr(0, rest);
    }
    if (name.empty()) {
      continue;
    }
    descriptions[upperAsciiText(name)] = trimmed(line.substr(rest));
  }
  return descriptions;
}
