// listing export: every file entry of a conference's listings, for the file
// areas of other BBS packages (FILES.BBS), for spreadsheets (CSV) and for
// scripts (JSON Lines). The forms themselves are export/'s.

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_area.h"
#include "export/export_formats.h"
#include "index/index_check.h"
#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "listing/listing_entries.h"
#include "lists/conference_files.h"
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
      // An export that stopped here would pass for the whole conference.
      consoleError("%s: record %u cannot be read",
                   printableText(list.shown).c_str(), n);
      closeList();
      return false;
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

// The conference's index, for the areas without a download path: the one
// DLPATH.LST names, as an installation writes it, else QUORIN02.IDX beside
// DIR.LST, as on a CD. False, after saying why, when there is none that
// opens; the entries then have no directory.
bool openConferenceIndex(const FileArgument& list) {
  std::string path = indexNamedBesideList(list.path);
  if (path.empty()) {
    path = besidePath(list.path, kIndexName);
  }
  std::string problem;
  if (!fileSystem().exists(path.c_str())) {
    problem =
        "no such index, so the files of records without a download "
        "path have no directory";
  } else if (openCheckedIndex(path.c_str(), "rb", problem)) {
    // Every entry is looked up: some fourteen record reads each, answered
    // from memory.
    holdIndexInMemory();
    return true;
  }
  consoleError("%s: %s", printableText(path).c_str(), problem.c_str());
  return false;
}

bool hasIndirectArea(const std::vector<ExportArea>& areas, unsigned long only) {
  for (const ExportArea& area : areas) {
    if ((only == 0 || area.record == only) && area.downloadPath.empty()) {
      return true;
    }
  }
  return false;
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
  int result = kKitSuccess;
  // A FILES.BBS lies in its files' directory and names none.
  const bool placed = request.format != ExportFormat::filesBbs &&
                      hasIndirectArea(areas, request.only);
  const bool indexOpen = placed && openConferenceIndex(request.list);
  if (placed && !indexOpen) {
    result = kKitFailure;
  }
  const ExportTarget target = console().outputIsTerminal()
                                  ? ExportTarget::terminal
                                  : ExportTarget::file;
  const std::string start = exportStart(request.format);
  console().write(start.data(), start.size());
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
    if (!placeEntries(area, indexOpen)) {
      consoleError("%s: record %zu: the index cannot be read for each name",
                   printableText(shown).c_str(), area.record);
      result = kKitFailure;
    }
    if (request.format == ExportFormat::filesBbs) {
      for (const std::string& name : namesNoFilesBbsCarries(area)) {
        consoleError(
            "%s: record %zu: %s is no name a FILES.BBS can carry; "
            "left out",
            printableText(shown).c_str(), area.record,
            printableText(name).c_str());
        result = kKitFailure;
      }
    }
    const std::string out = exportArea(request.format, area, target);
    console().write(out.data(), out.size());
  }
  closeIndex();
  return result;
}
