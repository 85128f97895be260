#pragma once

// The file entries of a listing, each with its whole description, as the
// commands that hand a conference's files on (export, a rerun of cd make)
// read them.

#include <cstdint>
#include <string>
#include <vector>

#include "listing/listing_line.h"
#include "platform/stream.h"

/// One file entry of a listing and its description.
struct ListingEntry {
  /// NAME.EXT as the entry line shows it.
  std::string name;
  /// As listed: a size of the listing's ten digits is never negative.
  uint32_t size = 0;
  /// 0 when the entry's date is none (its month is no month).
  PackedDate date = 0;
  /// The text of the entry line from the description column, then that of
  /// each continuation line below it (after its `|` and one blank), each
  /// without trailing blanks; blank lines at the end dropped, the first
  /// line always kept.
  std::vector<std::string> description;
};

/// Reads every file entry of a listing in DOS text mode, through the listing
/// state (lineBuffer, the entry fields and the line count are left as the
/// last line set them). A continuation line belongs to the entry above it
/// when only continuation lines lie between; any other line ends the
/// description. False when a read failed; the entries read before it are
/// kept.
bool readListingEntries(Stream& stream, std::vector<ListingEntry>& entries);

/// The same for the listing file at `path`; false also when it cannot be
/// opened.
bool readListingEntries(const char* path, std::vector<ListingEntry>& entries);

/// The calendar date of a packed date: the year whole, 1980 to 2079 (a
/// listing's 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079), month 1
/// to 12 and day 1 to 31. False for a year, a month or a day outside those
/// (month or day 00 among them), which is no date.
bool unpackListingDate(PackedDate date, int& year, int& month, int& day);
