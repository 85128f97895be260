// The FILES.BBS form: what another BBS package's file area reads.

#include "export/export_formats.h"
#include "listing/listing_writer.h"

std::string filesBbsArea(const ExportArea& area) {
  if (area.entries.empty()) {
    return "";
  }
  // No control byte reaches a line raw: the record's text as the entries'.
  const std::string download = withoutControlBytes(area.downloadPath);
  std::string out = "; " + std::to_string(area.record) + " " +
                    withoutControlBytes(area.area) +
                    (download.empty() ? "" : " (" + download + ")") + "\n";
  for (const ListingEntry& entry : area.entries) {
    if (isFilesBbsName(entry.name)) {
      out += formatFilesBbsEntry(entry.name, entry.description);
    }
  }
  return out;
}

std::vector<std::string> namesNoFilesBbsCarries(const ExportArea& area) {
  std::vector<std::string> names;
  for (const ListingEntry& entry : area.entries) {
    if (!isFilesBbsName(entry.name)) {
      names.push_back(entry.name);
    }
  }
  return names;
}
