// listing export: every file entry of a conference's listings, for the file
// areas of other BBS packages (FILES.BBS), for spreadsheets (CSV), for
// scripts (JSON Lines) and for any browser (one web page). The forms
// themselves are export/'s.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_file.h"
#include "display/display_render.h"
#include "export/catalogue_page.h"
#include "export/export_area.h"
#include "export/export_formats.h"
#include "index/index_check.h"
#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/listing_export.h"
#include "listing/listing_entries.h"
#include "lists/conference_files.h"
#include "lists/list_paths.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

struct ExportRequest {
  ExportFormat format = ExportFormat::filesBbs;
  bool page = false;  // the catalogue's web page
  const char* title = nullptr;
  unsigned long only = 0;  // a record number, 0 for all
  FileArgument list;
};

// False after a usage error has been said.
bool readExportRequest(const KitArguments& arguments, ExportRequest& request) {
  const char* format = arguments.value(KitOptionId::format);
  if (format == nullptr) {
    usageError("--format is missing: files.bbs, csv, json or html");
    return false;
  }
  request.page = std::string(format) == "html";
  if (!request.page && !exportFormatNamed(format, request.format)) {
    usageError("--format takes files.bbs, csv, json or html, not %s",
               printableText(format).c_str());
    return false;
  }
  request.title = arguments.value(KitOptionId::title);
  if (request.title != nullptr && !request.page) {
    usageError("--title is for --format html");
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

// The page's title when none is given: the name of the folder that holds
// DIR.LST, as the host has it.
std::string conferenceFolder(const FileArgument& list) {
  FinalEntry entry;
  if (!finalEntryOf(list.path.c_str(), entry)) {
    return "Conference";
  }
  std::string folder = entry.directory;
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? folder : folder.substr(slash + 1);
  return folder.empty() ? "Conference" : folder;
}

// The guide beside DIR.LST, played as callers see it, as far as a picture
// of it is drawn (a conference's of 999 records is a tenth of that); false
// when there is none to read.
bool readGuide(const FileArgument& list, size_t records, Display& guide) {
  const std::string path = besidePath(list.path, "DIR.");
  if (!fileSystem().isRegularFile(path.c_str())) {
    return false;
  }
  std::unique_ptr<Stream> stream = openStream(path.c_str(), "rb");
  if (!stream) {
    return false;
  }
  MacroValues values = sampleMacroValues();
  values["NUMDIR"] = std::to_string(records);
  DisplayCollector pages(kPictureRowLimit);
  DisplayPlayer player(values, pages);
  char block[64 * 1024];
  size_t got = 0;
  bool playing = true;
  while (playing && (got = stream->read(block, sizeof block)) > 0) {
    playing = player.play(std::string_view(block, got));
  }
  const bool failed = stream->lastError() != 0;
  stream->close();
  if (failed) {
    consoleError("%s: the guide cannot be read; the page goes without it",
                 printableText(besidePath(list.shown, "DIR.")).c_str());
    return false;
  }
  player.finish();
  if (pages.overLimit) {
    consoleError("%s: the guide is drawn to its first %d rows",
                 printableText(besidePath(list.shown, "DIR.")).c_str(),
                 kPictureRowLimit);
  }
  guide = std::move(pages.display);
  return !guide.pages.empty();
}

CatalogueArea catalogueAreaOf(ExportArea& area, bool listed) {
  CatalogueArea drawn;
  drawn.record = static_cast<unsigned>(area.record);
  drawn.description = area.area;
  drawn.listed = listed;
  if (!listed) {
    return drawn;  // what came before the fault is not the listing
  }
  drawn.entries.reserve(area.entries.size());
  for (ListingEntry& entry : area.entries) {
    CatalogueEntry& shown = drawn.entries.emplace_back();
    shown.name = std::move(entry.name);
    shown.size = static_cast<uint32_t>(entry.size);
    shown.date = isoDateOf(entry.date);
    shown.description = std::move(entry.description);
  }
  return drawn;
}

// Reads DIR.LST and hands `each` every area (or record `only`'s alone)
// with its entries, once read and placed, and whether its listing could be
// read. Entries of a record without a download path are placed in the
// directory the conference's index gives them when `placed`. The exit
// code: a failure, said, when DIR.LST, a listing or the index cannot be
// read; `records` is DIR.LST's count of records, or -1 when none could be
// read.
template <typename Each>
int forEachArea(const FileArgument& list, unsigned long only, bool placing,
                long& records, Each each) {
  records = -1;
  std::vector<ListRecord> read;
  if (!readRecords(list, read)) {
    return kKitFailure;
  }
  const char* shown = list.shown.c_str();
  if (only > read.size()) {
    consoleError("%s: has no record %lu (it holds %zu)",
                 printableText(shown).c_str(), only, read.size());
    return kKitFailure;
  }
  records = static_cast<long>(read.size());
  int result = kKitSuccess;
  std::vector<ExportArea> areas = exportAreasOf(read);
  const bool placed = placing && hasIndirectArea(areas, only);
  const bool indexOpen = placed && openConferenceIndex(list);
  if (placed && !indexOpen) {
    result = kKitFailure;
  }
  for (ExportArea& area : areas) {
    if (only != 0 && area.record != only) {
      continue;
    }
    const std::string path = listingPathOf(list, area);
    const bool listed = readListingEntries(path.c_str(), area.entries);
    if (!listed) {
      consoleError("%s: record %zu: its listing %s cannot be read",
                   printableText(shown).c_str(), area.record,
                   printableText(area.listingPath).c_str());
      result = kKitFailure;
    } else if (!placeEntries(area, indexOpen)) {
      consoleError("%s: record %zu: the index cannot be read for each name",
                   printableText(shown).c_str(), area.record);
      result = kKitFailure;
    }
    if (!each(area, listed)) {
      result = kKitFailure;
    }
    area.entries = {};  // handed on: no longer needed
  }
  closeIndex();
  return result;
}

}  // namespace

int makeCataloguePage(const FileArgument& list, unsigned long only,
                      const char* title, std::vector<std::string>& page) {
  page.clear();
  // The table of contents comes before the areas: each area is drawn as its
  // listing is read, and the page's start made once all are.
  page.emplace_back();
  long records = 0;
  std::vector<CatalogueAreaSummary> summaries;
  const int result = forEachArea(
      list, only, false, records, [&](ExportArea& area, bool listed) {
        const CatalogueArea drawn = catalogueAreaOf(area, listed);
        summaries.push_back(summaryOf(drawn));
        page.push_back(catalogueArea(drawn));
        return true;
      });
  if (records < 0) {
    page.clear();
    return result;
  }
  Display guide;
  const bool hasGuide =
      only == 0 && readGuide(list, static_cast<size_t>(records), guide);
  page.front() = catalogueStart(
      title != nullptr ? title : conferenceFolder(list), summaries, hasGuide);
  page.push_back(catalogueEnd(hasGuide ? &guide : nullptr));
  return result;
}

int listingExport(const KitArguments& arguments) {
  ExportRequest request;
  if (!readExportRequest(arguments, request) ||
      !takeListArgument(
          arguments.operands.empty() ? nullptr : arguments.operands[0],
          request.list)) {
    return kKitFailure;
  }
  if (request.page) {
    std::vector<std::string> page;
    const int result =
        makeCataloguePage(request.list, request.only, request.title, page);
    for (const std::string& piece : page) {
      console().write(piece.data(), piece.size());
    }
    return result;
  }
  const ExportTarget target = console().outputIsTerminal()
                                  ? ExportTarget::terminal
                                  : ExportTarget::file;
  const char* shown = request.list.shown.c_str();
  bool started = false;
  long records = 0;
  // A FILES.BBS lies in its files' directory and names none.
  const bool placing = request.format != ExportFormat::filesBbs;
  const int result = forEachArea(
      request.list, request.only, placing, records,
      [&](const ExportArea& area, bool listed) {
        bool whole = true;
        std::string out;
        if (!started) {
          out = exportStart(request.format);
          started = true;
        }
        if (listed && request.format == ExportFormat::filesBbs) {
          for (const std::string& name : namesNoFilesBbsCarries(area)) {
            consoleError(
                "%s: record %zu: %s is no name a FILES.BBS can carry; "
                "left out",
                printableText(shown).c_str(), area.record,
                printableText(name).c_str());
            whole = false;
          }
        }
        if (listed) {
          out += exportArea(request.format, area, target);
        }
        console().write(out.data(), out.size());
        return whole;
      });
  if (!started && records >= 0) {
    const std::string out = exportStart(request.format);  // no area at all
    console().write(out.data(), out.size());
  }
  return result;
}
