#pragma once

// The DIR.LST record store: PCBoard's directory list of one file conference,
// a plain sequence of 96-byte records numbered from 1, with no header and no
// end marker. Every reader and writer of the list goes through here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream.h"

/// Bytes in one DIR.LST record.
constexpr size_t kRecordSize = 96;

/// One DIR.LST record. Text fields are padded with spaces and carry no
/// terminator.
struct ListRecord {
  /// Path of the directory's listing text file.
  char listingPath[30];
  /// Path the directory's files are downloaded from; all spaces when blank.
  char downloadPath[30];
  /// Description of the directory.
  char description[35];
  /// Not interpreted; read and written back unchanged with the record.
  char reserved;
};
static_assert(sizeof(ListRecord) == kRecordSize);

/// The open DIR.LST; null when no list is open.
extern std::unique_ptr<Stream> listStream;
/// Whole records in the open list: its size divided by 96, the rest dropped,
/// as a 16-bit number (a list of 65,536 records or more wraps).
extern uint16_t recordCount;
/// The same count in full width, so that a list too large for recordCount
/// can be told and refused.
extern uint32_t wholeRecordCount;
/// Number of the record last read or written successfully.
extern uint16_t currentRecordNumber;
/// The one record held in memory: every read fills it, every write sends it.
extern ListRecord currentRecord;
/// The listing toolkit's line buffer; nothing in the record store touches it.
extern char lineBuffer[256];
/// Running total of the file sizes found in listing lines, kept by the
/// listing toolkit; reset by every openList.
extern uint32_t listedBytesTotal;

/// Opens the list with a stream mode ("rb", "r+b"; "w" and "a" modes create)
/// and counts its records. Unless the mode begins with 'w' or 'a' the list
/// must exist and may be both read and written, so a read-only list is
/// refused even for reading and a missing one is never created. Resets
/// listedBytesTotal whatever happens. False when nothing was opened (also
/// when the size of the opened file cannot be had: it is closed again); then
/// recordCount and wholeRecordCount keep their values. Leaves
/// currentRecordNumber and currentRecord as they were. An open list is closed
/// first.
bool openList(const char* path, const char* mode);
/// Closes the open list. True when the close succeeded (or no list was
/// open); false when buffered data or the close itself failed to reach the
/// disk. The list is closed either way.
bool closeList();
/// Reads record n (from 1) into currentRecord. True when all 96 bytes were
/// read; then currentRecordNumber is n. On failure currentRecordNumber keeps
/// its value and currentRecord is undefined.
bool readRecord(uint16_t n);
/// Writes currentRecord as record n and flushes it, so that a full disk is
/// seen at once. True when all 96 bytes reached the file; then
/// currentRecordNumber is n, else it keeps its value.
bool writeRecord(uint16_t n);
/// Advances currentRecordNumber by one and reads that record; the number
/// stays advanced when the read fails. The first call of a run reads record
/// 1.
bool readNextRecord();
/// Fills a terminated text with spaces up to `width` bytes, overwriting the
/// terminator and writing no new one; a text of `width` or more is left as
/// it is (not cut). The buffer must hold `width` bytes.
void padWithSpaces(char* text, uint16_t width);
/// Ends a terminated text at its first space; a text without one stays
/// whole.
void cutAtFirstSpace(char* text);
/// Ends a terminated text behind its last character that is not a space;
/// a text of spaces only becomes empty.
void trimTrailingSpaces(char* text);
/// A record's field, all of its width, as text up to its first space: a path
/// as DOS reads it.
std::string fieldUpToSpace(const char* field, size_t width);
/// A record's field, all of its width, as text without its trailing spaces:
/// a description as shown.
std::string fieldWithoutTrailingSpaces(const char* field, size_t width);
