// The CSV form (RFC 4180): one row per entry, for spreadsheets.

#include "export/export_formats.h"

namespace {

std::string csvField(const std::string& text) {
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

}  // namespace

std::string csvArea(const ExportArea& area) {
  std::string out;
  for (const ListingEntry& entry : area.entries) {
    out += std::to_string(area.record) + "," + csvField(area.area) + "," +
           csvField(area.downloadPath) + "," + csvField(entry.name) + "," +
           std::to_string(entry.size) + "," + isoDateOf(entry.date) + "," +
           csvField(wholeDescription(entry)) + "\r\n";
  }
  return out;
}
