#pragma once

// The forms a conference's file entries are exported in: FILES.BBS for the
// file areas of other BBS packages, CSV for spreadsheets, JSON Lines for
// scripts. CSV and JSON name their fields alike (kExportFields).

#include <string>

#include "export/export_area.h"

enum class ExportFormat { filesBbs, csv, json };

/// Where an export goes. On a terminal the control bytes a listing holds
/// (an ESC sequence, a CR) are shown as \xNN, as the toolkit shows them
/// everywhere, not obeyed; into a file or a pipe the text is the listing's.
enum class ExportTarget { file, terminal };

/// The fields of each entry, in their order: the CSV header and the JSON
/// keys.
extern const char* const kExportFields[8];

/// The format of that name (`files.bbs`, `csv`, `json`); false for any other.
bool exportFormatNamed(const char* name, ExportFormat& format);

/// What an export begins with: the CSV header line; nothing in the others.
std::string exportStart(ExportFormat format);

/// The lines of one area's entries. FILES.BBS: a `;` line naming the area
/// (none for an area without entries), then each entry as
/// formatFilesBbsEntry writes it. CSV: one row per entry, CR LF ended. JSON:
/// one object per entry and line.
std::string exportArea(ExportFormat format, const ExportArea& area,
                       ExportTarget target = ExportTarget::file);

/// The names of the area's entries that a FILES.BBS cannot carry (see
/// isFilesBbsName), which its FILES.BBS export leaves out.
std::vector<std::string> namesNoFilesBbsCarries(const ExportArea& area);

/// The parts of the formats, for the tests and for other pages.
std::string filesBbsArea(const ExportArea& area);
std::string csvArea(const ExportArea& area, ExportTarget target);
std::string jsonArea(const ExportArea& area);

/// An entry's description as one text, its lines joined by line feeds.
std::string wholeDescription(const ListingEntry& entry);

/// Where entry `index` of the area lies: its place from placeEntries, or the
/// download path where the area has not been placed.
const std::string& directoryOf(const ExportArea& area, size_t index);

/// An entry's date as YYYY-MM-DD, its year of four digits (a listing's 80
/// to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079); empty when it is
/// none.
std::string isoDateOf(PackedDate date);
