#pragma once

#include <cstdint>

/// How many leading key positions a comparison looks at, 0 to 11; 11 at
/// start. Values above 11 count as 11.
extern uint8_t compareLength;

/// Compares searchKey with the key in nameRecordBuffer over compareLength
/// positions: 0 when they match ('?' in searchKey matches any byte, '*' ends
/// the comparison as a match), negative when the name sorts before the
/// record, positive after. Bytes compare as signed 8-bit values.
int16_t compareKeys();

/// The name records of an initial letter, first to last, as the open
/// index's letterStart gives them: a letter's own range for 'A' to 'Z', the
/// names before 'A' for a byte below it, every name otherwise. Wraps at 16
/// bits: an index without names gives 0 to 65535.
void letterRange(signed char initial, uint16_t& first, uint16_t& last);

/// Searches the open index for a name within the range of its initial letter
/// by binary search. True when a record matched; nameRecordBuffer holds the
/// record probed last either way. A failed record read gives false with its
/// indexError code; an absent name gives false and leaves indexError alone.
bool searchIndex(const char* name);

/// searchIndex on the open index, refusing a name that begins with a byte of
/// 0x80 or above (indexError 100). When found with compareLength below 11,
/// searchKey receives the found record's full key.
bool lookupName(const char* name);
