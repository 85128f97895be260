#pragma once

// A conference's file areas as the exports hand them to other BBS packages:
// each DIR.LST record with the file entries of its listing.

#include <cstddef>
#include <string>
#include <vector>

#include "listing/listing_entries.h"
#include "lists/record_store.h"

/// One file area: its DIR.LST record and the entries of its listing.
struct ExportArea {
  /// The record's number in DIR.LST, from 1.
  size_t record = 0;
  /// The record's description, trailing blanks dropped.
  std::string area;
  /// The record's download path cut at its first space; empty for an
  /// indirect conference, whose files the index places.
  std::string downloadPath;
  /// The record's listing path cut at its first space.
  std::string listingPath;
  std::vector<ListingEntry> entries;
  /// Where each entry's file lies, one for each of `entries` once
  /// placeEntries has run: the download path, or in an area without one
  /// the directory the conference's index gives its name; empty where the
  /// index lacks the name or none is open.
  std::vector<std::string> directories;
};

/// The areas of DIR.LST's records, numbered from 1 in their order, without
/// their entries.
std::vector<ExportArea> exportAreasOf(const std::vector<ListRecord>& records);

/// Fills the area's `directories`. An area without a download path has each
/// name looked up in the index open now (openIndex), when `indexOpen`. False
/// when a record of the index could not be read; the names not placed then
/// have an empty directory.
bool placeEntries(ExportArea& area, bool indexOpen);

/// The file name a listing path ends in (`DIR001` of `K:\CD\DIR001`); empty
/// when it ends in a separator.
std::string listingNameOf(const std::string& listingPath);
