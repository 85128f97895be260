#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/stream.h"

/// Sizes and offsets of the .IDX layout: a 128-byte header, then the name
/// records (13 bytes each, sorted by key), then the path records (64 bytes).
constexpr size_t kIndexHeaderSize = 128;
constexpr size_t kNameRecordSize = 13;
constexpr size_t kPathRecordSize = 64;
constexpr size_t kNameKeySize = 11;
/// Header byte that later index layouts use as their layout number (0 here).
constexpr size_t kLayoutIdOffset = 127;

/// Where name record `number` (from 0) begins in the file.
constexpr int64_t nameRecordOffset(uint32_t number) {
  return int64_t{kIndexHeaderSize} + int64_t{kNameRecordSize} * number;
}

/// Where path record `number` (from 0) begins in an index of `nameCount`
/// names: the path records follow the last name record.
constexpr int64_t pathRecordOffset(uint32_t nameCount, uint32_t number = 0) {
  return nameRecordOffset(nameCount) + int64_t{kPathRecordSize} * number;
}

/// A key as bytes that memcmp orders as the index is sorted and searched:
/// the search compares key bytes as signed numbers, so each byte has its top
/// bit flipped. Flipping a flipped key gives the key back.
inline void flipKeyOrder(const void* key, unsigned char* flipped) {
  const unsigned char* bytes = static_cast<const unsigned char*>(key);
  for (size_t b = 0; b < kNameKeySize; ++b) {
    flipped[b] = static_cast<unsigned char>(bytes[b] ^ 0x80);
  }
}

/// The index header as held in memory; encodeIndexHeader and
/// decodeIndexHeader turn it into the little-endian bytes of the file.
struct IndexHeader {
  /// Number of name records.
  uint16_t nameCount;
  /// Entry k belongs to the letter 'A' + k: the first name record of it.
  uint16_t letterStart[26];
  /// Bytes 54 to 127 of the file, zero in this layout.
  uint8_t reserved[74];
};
static_assert(sizeof(IndexHeader) == kIndexHeaderSize);

/// One name record, byte for byte as in the file.
struct NameRecord {
  /// The file name as makeNameKey turns it into a key.
  char nameKey[kNameKeySize];
  uint8_t pathNumberBytes[2];  ///< little-endian

  /// The number of the path record of the file's directory.
  uint16_t pathNumber() const {
    return static_cast<uint16_t>(pathNumberBytes[0] | pathNumberBytes[1] << 8);
  }
  /// Stores the path record number in file order.
  void setPathNumber(uint16_t number) {
    pathNumberBytes[0] = static_cast<uint8_t>(number & 0xFF);
    pathNumberBytes[1] = static_cast<uint8_t>(number >> 8);
  }
};
static_assert(sizeof(NameRecord) == kNameRecordSize);

/// One path record: a directory path, its first byte the drive letter, ended
/// by a space or a zero byte unless it fills all 64 bytes.
struct PathRecord {
  /// The directory path, no terminator when it fills the record.
  char pathText[kPathRecordSize];
};
static_assert(sizeof(PathRecord) == kPathRecordSize);

/// The stream of the one open index, or none.
extern std::unique_ptr<Stream> indexStream;
/// The low-level handle of indexStream; every record access goes through it.
extern int indexHandle;
/// The header of the open index, as read by openIndex or as being built.
extern IndexHeader indexHeader;
/// The name record last read (a lookup leaves its last probe here) or written.
extern NameRecord nameRecordBuffer;
/// Working path record of readPathRecord, the drive letter rewrite and the
/// builder.
extern PathRecord pathBuffer;
/// The key last made by makeNameKey; no terminator.
extern char searchKey[kNameKeySize];
/// Code of the last failure, 100 to 105; 0 at start, never reset here.
extern uint8_t indexError;
/// Drive letters that readPathRecord accepts, terminated; empty accepts all.
extern char driveFilter[27];
/// Offset at which the builder writes the next record of the open index:
/// 128 after openIndex, then behind the last record written.
extern int64_t indexWriteOffset;

/// indexError codes.
constexpr uint8_t kIndexNameNotAscii = 100;     ///< name begins with 0x80+
constexpr uint8_t kIndexNotOpened = 101;        ///< lookup's index unopenable
constexpr uint8_t kNameRecordShort = 102;       ///< fewer than 13 bytes read
constexpr uint8_t kNameRecordReadFailed = 103;  ///< the read itself failed
constexpr uint8_t kPathRecordShort = 104;       ///< fewer than 64 bytes read
constexpr uint8_t kPathRecordReadFailed = 105;  ///< the read itself failed

/// The header's 128 bytes as they are stored in the file.
void encodeIndexHeader(const IndexHeader& header, unsigned char* bytes);
/// The header held in 128 bytes of the file.
void decodeIndexHeader(const unsigned char* bytes, IndexHeader& header);

/// Fills searchKey with the 11-character key of an 8.3 file name: up to 8
/// characters before a dot, then up to 3 after it when the copy stopped at
/// the dot; spaces elsewhere. Case is kept.
void makeNameKey(const char* name);

/// Opens an index with a binary stream mode ("rb", "r+b", "w+b"...). A file
/// that did not exist gets an empty header (128 zero bytes) written; an
/// existing one has its header read. True when the open and that header
/// transfer succeeded; false with indexStream none when the stream could not
/// be opened, or false with the stream still recorded (closeIndex closes it)
/// when the header transfer came short. An index still open is closed first.
bool openIndex(const char* path, const char* mode);

/// Closes the open index, if any; true unless the close reported a failure.
/// An image held by holdIndexInMemory goes with it.
bool closeIndex();

/// Reads the open index whole into memory, so that readNameRecord and
/// readPathRecord are answered from there, with the same results, until
/// closeIndex; for an index that is only read meanwhile. At most the bytes
/// that 65,535 names and paths can reach are held (about 5 MB). True when
/// the image is held; false when the file could not be read whole, and the
/// record reads then go to the file as before.
bool holdIndexInMemory();

/// Reads name record n into nameRecordBuffer. False with indexError 102 when
/// fewer than 13 bytes arrive (past the end of the file), 103 when the read
/// fails outright; the buffer then holds whatever arrived.
bool readNameRecord(uint16_t n);

/// Reads path record `number` (from 0, in file order) into pathBuffer. False
/// with indexError 104 when fewer than 64 bytes arrive, 105 when the read
/// fails outright.
bool readPathRecordNumber(uint32_t number);

/// Reads the path record that nameRecordBuffer points to into pathBuffer and
/// gives its text (up to the first space or zero byte) in text, 65 bytes.
/// False with indexError 104 when fewer than 64 bytes arrive, 105 when the
/// read fails outright (text is then empty); false without a code when
/// driveFilter is set and lacks the record's first byte (text holds the path).
bool readPathRecord(char* text);

/// Size of the open index in bytes, or -1 when it cannot be taken.
int64_t indexFileSize();
/// Number of path records behind the name records, from the file size: 0
/// when there are none, -1 when the size cannot be taken.
int32_t pathRecordCount();
