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
  for (const ListingEntry& entry : area.entries) {
    const std::string date = isoDateOf(entry.date);
    out += "{\"record\":" + std::to_string(area.record) +
           ",\"area\":" + jsonText(area.area) +
           ",\"downloadPath\":" + jsonText(area.downloadPath) +
           ",\"name\":" + jsonText(entry.name) +
           ",\"size\":" + std::to_string(entry.size) +
           ",\"date\":" + (date.empty() ? "null" : "\"" + date + "\"") +
           ",\"description\":" + jsonText(wholeDescription(entry)) + "}\n";
  }
  return out;
}
