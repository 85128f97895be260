// listing export: every file entry of a conference's listings, for the file
// areas of other BBS packages (FILES.BBS), for spreadsheets (CSV), for
// scripts (JSON Lines) and for any browser (one web page).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/display_file.h"
#include "export/catalogue_page.h"
#include "kit/kit_commands.h"
#include "kit/kit_files.h"
#include "kit/kit_json.h"
#include "listing/listing_line.h"
#include "listing/listing_writer.h"
#include "lists/record_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_paths.h"
#include "platform/names/printable_text.h"
#include "platform/stream.h"

namespace {

enum class Format { filesBbs, csv, json, html };

// The width of a FILES.BBS name column: 8.3 and a blank.
constexpr size_t kFilesBbsColumn = 13;

struct Entry {
  std::string name;
  int32_t size = 0;
  std::string date;  // YYYY-MM-DD, empty when the listing's is no date
  std::vector<std::string> description;
};

std::string trimmedRight(const char* text) {
  std::string out = text;
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

std::string field(const char* bytes, size_t width, bool cut) {
  char text[64];
  std::memcpy(text, bytes, width);
  text[width] = '\0';
  if (cut) {
    cutAtFirstSpace(text);
  }
  return trimmedRight(text);
}

std::string isoDate(PackedDate date) {
  const unsigned day = date & 0x1F;
  const unsigned month = (date >> 5) & 0x0F;
  const unsigned year = 1900 + (date >> 9);
  if (month < 1 || month > 12 || day < 1 || day > 31) {
    return "";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
  return text;
}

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

// A listing's text as a JSON string, its code page 437 letters and signs
// as the escapes of their Unicode characters.
std::string jsonText(const std::string& cp437) {
  return jsonString(cp437, JsonHighBytes::cp437AsEscapes);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += i == 0 ? "" : "\n";
    text += lines[i];
  }
  return text;
}

// The file entries of one listing, each with its description: the text of
// its line from the description column, then that of each continuation
// line after it. False when the listing cannot be opened or read.
bool readEntries(const std::string& path, std::vector<Entry>& entries) {
  std::unique_ptr<Stream> stream = openStream(path.c_str(), "rt");
  if (!stream) {
    return false;
  }
  listingLineNumber = 0;
  listingEndReached = 0;
  listingTotal = 0;
  Entry* last = nullptr;
  while (readListingLine(*stream)) {
    entryDate = 0;
    const LineKind kind = classifyListingLine();
    if (kind == LineKind::FileEntryLine) {
      entries.emplace_back();
      last = &entries.back();
      last->name = entryName;
      last->size = entrySize;
      last->date = isoDate(entryDate);
      last->description.push_back(
          trimmedRight(lineBuffer + kDescriptionColumn));
    } else if (kind == LineKind::ContinuationLine && last != nullptr) {
      const char* text = lineBuffer + kContinuationColumn + 1;
      if (*text == ' ') {
        ++text;
      }
      last->description.push_back(trimmedRight(text));
    } else {
      last = nullptr;
    }
  }
  // Blank continuation lines at the end of a description add nothing.
  for (Entry& entry : entries) {
    while (entry.description.size() > 1 && entry.description.back().empty()) {
      entry.description.pop_back();
    }
  }
  const bool failed = stream->error();
  stream->close();
  return !failed;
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

// The guide beside DIR.LST, played as callers see it; false when there is
// none to read.
bool readGuide(const FileArgument& list, size_t records, Display& guide) {
  const std::string path = besidePath(list.path, "DIR.");
  if (!fileSystem().isRegularFile(path.c_str())) {
    return false;
  }
  std::unique_ptr<Stream> stream = openStream(path.c_str(), "rb");
  if (!stream) {
    return false;
  }
  std::string bytes;
  char block[64 * 1024];
  size_t got = 0;
  while ((got = stream->read(block, sizeof block)) > 0) {
    bytes.append(block, got);
  }
  const bool failed = stream->lastError() != 0;
  stream->close();
  if (failed) {
    return false;
  }
  MacroValues values = sampleMacroValues();
  values["NUMDIR"] = std::to_string(records);
  guide = playDisplayFile(bytes, values);
  return true;
}

CatalogueArea catalogueAreaOf(size_t record, const std::string& description,
                              bool listed, std::vector<Entry>& entries) {
  CatalogueArea area;
  area.record = static_cast<unsigned>(record);
  area.description = description;
  area.listed = listed;
  area.entries.reserve(entries.size());
  for (Entry& entry : entries) {
    CatalogueEntry& shown = area.entries.emplace_back();
    shown.name = std::move(entry.name);
    shown.size = static_cast<uint32_t>(entry.size);
    shown.date = std::move(entry.date);
    shown.description = std::move(entry.description);
  }
  return area;
}

}  // namespace

int listingExport(const KitArguments& arguments) {
  Format format = Format::filesBbs;
  bool formatGiven = false;
  unsigned long only = 0;
  const char* title = nullptr;
  for (const GivenOption& option : arguments.options) {
    if (std::strcmp(option.name, "--format") == 0) {
      formatGiven = true;
      if (std::strcmp(option.value, "files.bbs") == 0) {
        format = Format::filesBbs;
      } else if (std::strcmp(option.value, "csv") == 0) {
        format = Format::csv;
      } else if (std::strcmp(option.value, "json") == 0) {
        format = Format::json;
      } else if (std::strcmp(option.value, "html") == 0) {
        format = Format::html;
      } else {
        return usageError("--format takes files.bbs, csv, json or html, not %s",
                          printableText(option.value).c_str());
      }
    } else if (std::strcmp(option.name, "--title") == 0) {
      title = option.value;
    } else if (!parseNumber(option.value, 1, 65535, only)) {
      return usageError("--record takes a record number from 1, not %s",
                        printableText(option.value).c_str());
    }
  }
  if (!formatGiven) {
    return usageError("--format is missing: files.bbs, csv, json or html");
  }
  if (title != nullptr && format != Format::html) {
    return usageError("--title is for --format html");
  }
  if (arguments.operands.size() > 1) {
    return usageError("expected at most one DIR.LST");
  }
  FileArgument list;
  if (!takeListArgument(
          arguments.operands.empty() ? nullptr : arguments.operands[0], list) ||
      !openListForReading(list)) {
    return kKitFailure;
  }
  std::vector<ListRecord> records;
  for (uint32_t n = 1; n <= wholeRecordCount; ++n) {
    if (!readRecord(static_cast<uint16_t>(n))) {
      break;
    }
    records.push_back(currentRecord);
  }
  closeList();
  if (only > records.size()) {
    consoleError("%s: has no record %lu (it holds %zu)",
                 printableText(list.shown).c_str(), only, records.size());
    return kKitFailure;
  }
  if (format == Format::csv) {
    consoleWrite("record,area,download_path,name,size,date,description\r\n");
  }
  int result = kKitSuccess;
  // The page's table of contents comes before the areas: each area is drawn
  // as its listing is read, and the page written once all are.
  std::vector<CatalogueAreaSummary> summaries;
  std::vector<std::string> drawnAreas;
  for (size_t r = 0; r < records.size(); ++r) {
    if (only != 0 && r + 1 != only) {
      continue;
    }
    const ListRecord& record = records[r];
    const std::string listing = field(record.listingPath, 30, true);
    const std::string download = field(record.downloadPath, 30, true);
    const std::string area = field(record.description, 35, false);
    // A template's records name their listings on the CD's drive, an
    // installed conference's beside DIR.LST: the listing of that name beside
    // DIR.LST is read when there is one, else the one the record names.
    const size_t slash = listing.find_last_of("\\:");
    const std::string name =
        slash == std::string::npos ? listing : listing.substr(slash + 1);
    std::string path = besidePath(list.path, name.c_str());
    if (name.empty() || !fileSystem().isRegularFile(path.c_str())) {
      path = listing;
    }
    std::vector<Entry> entries;
    const bool listed = readEntries(path, entries);
    if (!listed) {
      consoleError("%s: record %zu: its listing %s cannot be read",
                   printableText(list.shown).c_str(), r + 1,
                   printableText(listing).c_str());
      result = kKitFailure;
    }
    if (format == Format::html) {
      if (!listed) {
        entries.clear();  // what came before the fault is not the listing
      }
      const CatalogueArea drawn = catalogueAreaOf(r + 1, area, listed, entries);
      summaries.push_back(summaryOf(drawn));
      drawnAreas.push_back(catalogueArea(drawn));
      continue;
    }
    if (!listed) {
      continue;
    }
    std::string out;
    if (format == Format::filesBbs && !entries.empty()) {
      out += "; " + std::to_string(r + 1) + " " + area +
             (download.empty() ? "" : " (" + download + ")") + "\n";
    }
    for (const Entry& entry : entries) {
      switch (format) {
        case Format::filesBbs: {
          std::string line = entry.name;
          line.append(kFilesBbsColumn -
                          std::min(entry.name.size(), kFilesBbsColumn - 1),
                      ' ');
          out += trimmedRight((line + entry.description[0]).c_str()) + "\n";
          // A blank line would end the entry for the readers of the form.
          for (size_t i = 1; i < entry.description.size(); ++i) {
            if (!entry.description[i].empty()) {
              out += std::string(kFilesBbsColumn, ' ') + entry.description[i] +
                     "\n";
            }
          }
          break;
        }
        case Format::csv:
          out += std::to_string(r + 1) + "," + csvField(area) + "," +
                 csvField(download) + "," + csvField(entry.name) + "," +
                 std::to_string(entry.size) + "," + entry.date + "," +
                 csvField(joined(entry.description)) + "\r\n";
          break;
        case Format::json:
          out += "{\"record\":" + std::to_string(r + 1) +
                 ",\"area\":" + jsonText(area) +
                 ",\"downloadPath\":" + jsonText(download) +
                 ",\"name\":" + jsonText(entry.name) +
                 ",\"size\":" + std::to_string(entry.size) + ",\"date\":" +
                 (entry.date.empty() ? "null" : "\"" + entry.date + "\"") +
                 ",\"description\":" + jsonText(joined(entry.description)) +
                 "}\n";
          break;
        case Format::html:
          break;  // drawn above
      }
    }
    console().write(out.data(), out.size());
  }
  if (format == Format::html) {
    Display guide;
    const bool hasGuide = only == 0 && readGuide(list, records.size(), guide);
    const std::string start = catalogueStart(
        title != nullptr ? title : conferenceFolder(list), summaries, hasGuide);
    console().write(start.data(), start.size());
    for (const std::string& drawn : drawnAreas) {
      console().write(drawn.data(), drawn.size());
    }
    const std::string end = catalogueEnd(hasGuide ? &guide : nullptr);
    console().write(end.data(), end.size());
  }
  return result;
}
