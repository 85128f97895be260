// The JSON Lines form: one object per entry, for scripts.

#include "export/export_formats.h"
#include "export/json_text.h"

namespace {

// A listing's text as a JSON string, its code page 437 letters and signs
// as the escapes of their Unicode characters.
std::string jsonText(const std::string& cp437) {
  return jsonString(cp437, JsonHighBytes::cp437AsEscapes);
}

}  // namespace

std::string jsonArea(const ExportArea& area) {
  std::string out;
  for (size_t i = 0; i < area.entries.size(); ++i) {
    const ListingEntry& entry = area.entries[i];
    const std::string& directory = directoryOf(area, i);
    const std::string date = isoDateOf(entry.date);
    const std::string values[8] = {
        std::to_string(area.record),
        jsonText(area.area),
        jsonText(area.downloadPath),
        jsonText(entry.name),
        directory.empty() ? "null" : jsonText(directory),
        std::to_string(entry.size),
        date.empty() ? "null" : "\"" + date + "\"",
        jsonText(wholeDescription(entry)),
    };
    for (size_t f = 0; f < 8; ++f) {
      out += (f == 0 ? "{\"" : ",\"") + std::string(kExportFields[f]) +
             "\":" + values[f];
    }
    out += "}\n";
  }
  return out;
}
