#include "export/export_area.h"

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
