#pragma once

// The forms a conference's file entries are exported in: FILES.BBS for the
// file areas of other BBS packages, CSV for spreadsheets, JSON Lines for
// scripts.

#include <string>

#include "export/export_area.h"

enum class ExportFormat { filesBbs, csv, json };

/// The format of that name (`files.bbs`, `csv`, `json`); false for any other.
bool exportFormatNamed(const char* name, ExportFormat& format);

/// What an export begins with: the CSV header line; nothing in the others.
std::string exportStart(ExportFormat format);

/// The lines of one area's entries. FILES.BBS: a `;` line naming the area
/// (none for an area without entries), then each entry. CSV: one row per
/// entry, CR LF ended. JSON: one object per entry and line.
std::string exportArea(ExportFormat format, const ExportArea& area);

/// The parts of the formats, for the tests and for other pages.
std::string filesBbsArea(const ExportArea& area);
std::string csvArea(const ExportArea& area);
std::string jsonArea(const ExportArea& area);

/// An entry's description as one text, its lines joined by line feeds.
std::string wholeDescription(const ListingEntry& entry);

/// An entry's date as YYYY-MM-DD; empty when it is none.
std::string isoDateOf(PackedDate date);
