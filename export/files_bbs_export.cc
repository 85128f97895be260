// The FILES.BBS form: what another BBS package's file area reads.

#include "export/export_formats.h"
#include "listing/listing_writer.h"

std::string filesBbsArea(const ExportArea& area) {
  if (area.entries.empty()) {
    return "";
  }
  std::string out =
      "; " + std::to_string(area.record) + " " + area.area +
      (area.downloadPath.empty() ? "" : " (" + area.downloadPath + ")") + "\n";
  for (const ListingEntry& entry : area.entries) {
    out += formatFilesBbsEntry(entry.name, entry.description);
  }
  return out;
}
