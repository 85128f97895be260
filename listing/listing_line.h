#pragma once

// Reading, recognising and writing the lines of a PCBoard file listing, and
// the listing state that the whole listing toolkit shares.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/stream.h"

/// What a listing line is (0 to 4), or which walk event a handler is handed
/// (5 and 6).
enum class LineKind : uint16_t {
  ShortLine = 0,         ///< 4 characters or fewer, the empty line included
  TextLine = 1,          ///< any other line of 5 characters or more
  FileEntryLine = 2,     ///< names a file with its size and date
  ContinuationLine = 3,  ///< 31 spaces and a '|': more of a description
  PercentLine = 4,       ///< 5 characters or more beginning with '%'
  ListingStart = 5,      ///< a listing was opened, no line read yet
  ListingEnd = 6,        ///< the listing was closed
};

/// The name of a kind as the toolkit prints it ("FileEntryLine" ...), or
/// "?" for a value outside 0 to 6.
const char* lineKindName(LineKind kind);

/// A date in 32 bits: day in bits 0 to 4, month in bits 5 to 8, and from bit
/// 9 the year, 80 to 99 for 1980 to 1999 and 100 to 179 for 2000 to 2079.
using PackedDate = uint32_t;

/// Room for a listing or download path of a DIR.LST record and its
/// terminator.
constexpr int kListingPathSize = 31;
/// Room for a record's description and its terminator.
constexpr int kDescriptionSize = 36;
/// Room for NAME.EXT and its terminator.
constexpr int kEntryNameSize = 13;

/// The open listing file, or none.
extern std::unique_ptr<Stream> listingStream;
/// The listing path of the record being walked, cut at its first space.
extern char listingFilePath[kListingPathSize];
/// The download path of the record being walked, cut at its first space:
/// the directory, with its trailing backslash, where the listed files lie.
extern char downloadDir[kListingPathSize];
/// The description of the record being walked, trailing spaces dropped.
extern char descriptionText[kDescriptionSize];
/// Lines read from the open listing: the number of the current line.
extern uint16_t listingLineNumber;
/// 1 once a read of the open listing found no input left.
extern uint8_t listingEndReached;
/// Sum of the sizes of the file entries parsed from the open listing.
extern uint32_t listingTotal;
/// NAME.EXT of the last file entry parsed, from whichever listing.
extern char entryName[kEntryNameSize];
/// Size of the last file entry parsed.
extern int32_t entrySize;
/// Date of the last file entry parsed; kept when that entry's month was bad.
extern PackedDate entryDate;

/// Reads the next line of a stream into lineBuffer without its line feed.
/// The buffer is cleared first on every call. 1 when a line was read (it
/// counts in listingLineNumber; a line of more than 255 characters keeps its
/// first 255 and the rest up to its line feed is dropped); 0 when there was
/// none: at the end of the input or on a read error, with listingEndReached
/// set unless the stream had already reported its end before the call.
uint8_t readListingLine(Stream& stream);

/// Parses an MM-DD-YY date ('-' or '/' as separators; up to 8 characters
/// are read) into *date. 0 when stored; 1 when position 2 is no separator,
/// 2 when position 5 is none, 3 when the month is not 1 to 12; with 1 to 3
/// *date keeps its value. The day is not range-checked: one of 32 or more
/// runs into the month bits.
uint16_t parseListingDate(PackedDate* date, const char* text);

/// Prints a date as MM-DD-YY into destination, which takes 9 bytes; never
/// more than 9 are written. Always 0.
uint16_t formatListingDate(char* destination, PackedDate date);

/// 1 when lineBuffer is a file entry line: entryName, entrySize and
/// entryDate then describe it and its size has been added to listingTotal
/// and listedBytesTotal. 0 otherwise, with nothing changed.
uint8_t parseFileEntry();

/// 1 when lineBuffer holds 31 spaces and then a '|'.
uint8_t isContinuationLine();

/// The kind (0 to 4) of lineBuffer. Runs parseFileEntry first, with its
/// effects on the entry and the totals.
LineKind classifyListingLine();

/// The other name a listed file may lie under: the same name with the
/// extension .ZIP, as archives are often kept whatever extension the listing
/// shows. The extension starts at the first dot; empty for a name without
/// one, or whose extension is .ZIP already.
std::string zipFormOf(const std::string& name);

/// True when a listed file (NAME.EXT as its entry shows it) can be read among
/// the files of its download directory, under its name or its .ZIP form;
/// false for an empty name.
bool isListedFilePresent(DirectoryFiles& files, const char* name);
