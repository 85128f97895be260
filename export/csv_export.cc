// The CSV form (RFC 4180): one row per entry, for spreadsheets.

#include "export/export_formats.h"
#include "platform/names/printable_text.h"

namespace {

// A text cell. A spreadsheet takes a cell that begins with = + - or @ (or
// with a tab or CR before one) as a formula, and a formula in a file's
// description can fetch or run what its author chose: such a cell is
// written behind an apostrophe, which spreadsheets take as the mark of
// text. Numbers (the record, the size) are written as numbers.
std::string csvText(std::string text) {
  if (!text.empty() &&
      std::string("=+-@\t\r").find(text[0]) != std::string::npos) {
    text.insert(0, 1, '\'');
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  return out + "\"";
}

// A text as the target takes it: on a terminal each line's control bytes
// as \xNN, the line feeds that join the lines of a description kept.
std::string shown(const std::string& text, ExportTarget target) {
  if (target == ExportTarget::file) {
    return text;
  }
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    out += printableText(text.substr(from, end - from));
    if (end == std::string::npos) {
      return out;
    }
    out += '\n';
    from = end + 1;
  }
}

}  // namespace

std::string csvArea(const ExportArea& area, ExportTarget target) {
  std::string out;
  for (size_t i = 0; i < area.entries.size(); ++i) {
    const ListingEntry& entry = area.entries[i];
    out += std::to_string(area.record) + "," +
           csvText(shown(area.area, target)) + "," +
           csvText(shown(area.downloadPath, target)) + "," +
           csvText(shown(entry.name, target)) + "," +
           csvText(shown(directoryOf(area, i), target)) + "," +
           std::to_string(entry.size) + "," + isoDateOf(entry.date) + "," +
           csvText(shown(wholeDescription(entry), target)) + "\r\n";
  }
  return out;
}
