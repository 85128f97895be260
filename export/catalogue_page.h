#pragma once

// A conference's catalogue as one web page: its areas as a table of
// contents, every file entry of their listings in a table of its own,
// a search over names and descriptions, sorting by name, size or date, and
// the Quick Reference Guide drawn as callers see it. The page is one file
// with its style and script inline; it asks for nothing else, so it opens
// from a CD, from file:// and from any web server alike. It is ASCII
// throughout, every other character an HTML character reference, so that it
// passes unchanged through a console in either code page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_file.h"

/// One file entry of a listing. Text is code page 437, as the listing holds
/// it.
struct CatalogueEntry {
  std::string name;
  uint32_t size = 0;
  /// YYYY-MM-DD, or empty when the listing gives no date.
  std::string date;
  /// Its lines, the entry line's first; PCBoard's @X colour codes and ANSI
  /// sequences may be among them.
  std::vector<std::string> description;
};

/// One file area: a record of DIR.LST and the entries of its listing.
struct CatalogueArea {
  /// The record's number, from 1.
  unsigned record = 0;
  /// The record's description, code page 437.
  std::string description;
  /// False when its listing could not be read: the page says so in its
  /// place.
  bool listed = true;
  std::vector<CatalogueEntry> entries;
};

/// What the page is made of.
struct Catalogue {
  /// As typed or as the host names a folder: UTF-8 where it is valid UTF-8,
  /// else code page 437.
  std::string title;
  std::vector<CatalogueArea> areas;
  /// The guide as played, drawn in a section of its own; null for none.
  const Display* guide = nullptr;
};

/// The whole page.
std::string cataloguePage(const Catalogue& catalogue);

/// The page in pieces, for a writer that keeps an area's entries no longer
/// than it takes to draw them. An area as its count of files and bytes,
/// for the table of contents.
struct CatalogueAreaSummary {
  unsigned record = 0;
  std::string description;
  bool listed = true;
  uint64_t files = 0;
  uint64_t bytes = 0;
};

/// The summary of an area.
CatalogueAreaSummary summaryOf(const CatalogueArea& area);

/// The page's start: its head, title (as Catalogue's), search field and the
/// table of contents, which links to the guide where the page will have
/// one.
std::string catalogueStart(std::string_view title,
                           const std::vector<CatalogueAreaSummary>& areas,
                           bool hasGuide);
/// One area's section, with its entries' table.
std::string catalogueArea(const CatalogueArea& area);
/// The page's end: the guide's section when there is one, and the script.
std::string catalogueEnd(const Display* guide);

/// A listing's text as the page shows it, before it is made ASCII: @X
/// colour codes, ANSI sequences and the control bytes that act on a
/// terminal dropped, a tab as a blank, code page 437 as UTF-8, and `&`,
/// `<`, `>` and `"` as HTML's entities.
void appendWebText(std::string_view cp437, std::string& out);
