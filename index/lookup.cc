/*
 * Looks a name up in the open, sorted index by binary search. The name's first byte selects a
 * record range from the header's letter table, the name becomes searchKey, and each probe loads
 * nameRecordBuffer for compareKeys to judge. These shared buffers carry the state between the
 * steps, so searchKey must be built before the first probe, and a matched record stays in the
 * buffer for the caller.
 */
#include "index/lookup.h"

#include <cstring>

#include "index/index_file.h"

uint8_t compareLength = kNameKeySize;

int16_t compareKeys() {
  // The key has 11 positions; a larger setting must not read past it.
  const size_t length =
      compareLength < kNameKeySize ? compareLength : kNameKeySize;
  for (size_t i = 0; i < length; ++i) {
    const signed char wanted = static_cast<signed char>(searchKey[i]);
    if (wanted == '*') {
      return 0;
    }
    if (wanted == '?') {
      continue;
    }
    const signed char stored =
        static_cast<signed char>(nameRecordBuffer.nameKey[i]);
    const int16_t difference = static_cast<int16_t>(wanted - stored);
    if (difference != 0) {
      return difference;
    }
  }
  return 0;
}

// All of it wraps at 16 bits: an index without names gives 0 to 65535.
void letterRange(signed char initial, uint16_t& first, uint16_t& last) {
  const uint16_t* start = indexHeader.letterStart;
  const uint16_t lastName = static_cast<uint16_t>(indexHeader.nameCount - 1);
  first = 0;
  last = lastName;
  if (initial < 'A') {
    for (int j = 0; j < 26; ++j) {
      if (start[j] != 0) {
        last = static_cast<uint16_t>(start[j] - 1);
        break;
      }
    }
  } else if (initial <= 'Y') {
    const int letter = initial - 'A';
    first = start[letter];
    // A letter without names shares the start of the next one that has them. With C=D=5 and E=6,
    // 'C' and 'D' both give records 5 to 5.
    for (int k = letter + 1; k < 26; ++k) {
      if (start[k] != first) {
        last = static_cast<uint16_t>(start[k] - 1);
        break;
      }
    }
  } else if (initial == 'Z') {
    first = start[25];
  }
}

bool searchIndex(const char* name) {
  uint16_t first = 0;
  uint16_t last = 0;
  letterRange(static_cast<signed char>(name[0]), first, last);
  makeNameKey(name);
  int16_t direction = -1;
  // Every pass either ends the search or narrows the range, so whatever the
  // header holds the loop ends within about 18 probes.
  while (last >= first) {
    const uint16_t span = static_cast<uint16_t>(last - first);
    uint16_t probe;
    if (span > 1) {
      probe = static_cast<uint16_t>(first + span / 2);
    } else {
      // The last comparison moved one end onto a record it ruled out, so the other end is probed;
      // at the start, direction -1 picks first.
      probe = direction < 0 ? first : last;
    }
    if (!readNameRecord(probe)) {
      return false;
    }
    direction = compareKeys();
    if (direction == 0) {
      return true;
    }
    if (direction < 0) {
      if (probe == last) {
        // Stepping below 0 would wrap last to 65535 and reopen the range; the test for 65535 below
        // guards the other end.
        if (probe == 0) {
          return false;
        }
        last = static_cast<uint16_t>(probe - 1);
      } else {
        last = probe;
      }
    } else {
      if (probe == first) {
        if (probe == 65535) {
          return false;
        }
        first = static_cast<uint16_t>(probe + 1);
      } else {
        first = probe;
      }
    }
  }
  return false;
}

bool lookupName(const char* name) {
  if (static_cast<unsigned char>(name[0]) >= 0x80) {
    indexError = kIndexNameNotAscii;
    return false;
  }
  const bool found = searchIndex(name);
  if (found && compareLength < kNameKeySize) {
    std::memcpy(searchKey, nameRecordBuffer.nameKey, kNameKeySize);
  }
  return found;
}
