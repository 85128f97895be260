#include "export/export_area.h"

#include <cstring>

#include "index/index_file.h"
#include "index/lookup.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

namespace {

// A record's text ends at a zero byte, as the walker and the installer read
// it: lists made by other tools pad with them.
std::string upToZero(std::string text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

std::vector<ExportArea> exportAreasOf(const std::vector<ListRecord>& records) {
  std::vector<ExportArea> areas;
  areas.reserve(records.size());
  for (const ListRecord& record : records) {
    ExportArea area;
    area.record = areas.size() + 1;
    const std::string description =
        upToZero({record.description, sizeof record.description});
    area.area =
        fieldWithoutTrailingSpaces(description.data(), description.size());
    area.downloadPath = upToZero(
        fieldUpToSpace(record.downloadPath, sizeof record.downloadPath));
    area.listingPath =
        upToZero(fieldUpToSpace(record.listingPath, sizeof record.listingPath));
    areas.push_back(std::move(area));
  }
  return areas;
}

std::string listingNameOf(const std::string& listingPath) {
  return std::string(dosPathParts(listingPath).name);
}

bool placeEntries(ExportArea& area, bool indexOpen) {
  area.directories.assign(area.entries.size(), area.downloadPath);
  if (!area.downloadPath.empty() || !indexOpen) {
    return true;
  }
  bool read = true;
  for (size_t i = 0; i < area.entries.size(); ++i) {
    const std::string name = upperAsciiText(area.entries[i].name);
    // The wildcards of a lookup are no part of a listed name.
    if (name.find_first_of("?*") != std::string::npos) {
      continue;
    }
    indexError = 0;
    char path[kPathRecordSize + 1];
    if (lookupName(name.c_str()) && readPathRecord(path)) {
      area.directories[i] = path;
    } else if (indexError != 0 && indexError != kIndexNameNotAscii) {
      read = false;
    }
  }
  return read;
}
