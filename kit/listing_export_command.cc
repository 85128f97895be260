// listing export: every file entry of a conference's listings, for the file
// areas of other BBS packages (FILES.BBS), for spreadsheets (CSV) and for
// scripts (JSON Lines). The forms themselves are export/'s.

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_area.h"
#include "export/export_formats.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "listing/listing_entries.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/names/printable_text.h"

namespace {

struct ExportRequest {
  ExportFormat format = ExportFormat::filesBbs;
  unsigned long only = 0;  // a record number, 0 for all
  FileArgument list;
};

// False after a usage error has been said.
bool readExportRequest(const KitArguments& arguments, ExportRequest& request) {
  const char* format = arguments.value(KitOptionId::format);
  if (format == nullptr) {
    usageError("--format is missing: files.bbs, csv or json");
    return false;
  }
  if (!exportFormatNamed(format, request.format)) {
    usageError("--format takes files.bbs, csv or json, not %s",
               printableText(format).c_str());
    return false;
  }
  const char* record = arguments.value(KitOptionId::record);
  if (record != nullptr && !parseNumber(record, 1, 65535, request.only)) {
    usageError("--record takes a record number from 1, not %s",
               printableText(record).c_str());
    return false;
  }
  return true;
}

// Every record of the list; false after the reason has been said.
bool readRecords(const FileArgument& list, std::vector<ListRecord>& records) {
  if (!openListForReading(list)) {
    return false;
  }
  for (uint32_t n = 1; n <= wholeRecordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      break;
    }
    records.push_back(currentRecord);
  }
  closeList();
  return true;
}

// A template's records name their listings on the CD's drive, an installed
// conference's beside DIR.LST: the listing of that name beside DIR.LST is
// read when there is one, else the one the record names.
std::string listingPathOf(const FileArgument& list, const ExportArea& area) {
  const std::string name = listingNameOf(area.listingPath);
  const std::string beside = besidePath(list.path, name.c_str());
  return !name.empty() && fileSystem().isRegularFile(beside.c_str())
             ? beside
             : area.listingPath;
}

}  // namespace

int listingExport(const KitArguments& arguments) {
  ExportRequest request;
  if (!readExportRequest(arguments, request)) {
    return kKitFailure;
  }
  std::vector<ListRecord> records;
  if (!takeListArgument(
          arguments.operands.empty() ? nullptr : arguments.operands[0],
          request.list) ||
      !readRecords(request.list, records)) {
    return kKitFailure;
  }
  const char* shown = request.list.shown.c_str();
  if (request.only > records.size()) {
    consoleError("%s: has no record %lu (it holds %zu)",
                 printableText(shown).c_str(), request.only, records.size());
    return kKitFailure;
  }
  std::vector<ExportArea> areas = exportAreasOf(records);
  const std::string start = exportStart(request.format);
  console().write(start.data(), start.size());
  int result = kKitSuccess;
  for (ExportArea& area : areas) {
    if (request.only != 0 && area.record != request.only) {
      continue;
    }
    const std::string path = listingPathOf(request.list, area);
    if (!readListingEntries(path.c_str(), area.entries)) {
      consoleError("%s: record %zu: its listing %s cannot be read",
                   printableText(shown).c_str(), area.record,
                   printableText(area.listingPath).c_str());
      result = kKitFailure;
      continue;
    }
    const std::string out = exportArea(request.format, area);
    console().write(out.data(), out.size());
  }
  return result;
}
