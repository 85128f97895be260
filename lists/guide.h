#pragma once

// The Quick Reference Guide: the display file DIR. that PCBoard shows its
// callers, listing every directory of the conference by number and
// description, in pages of two columns with PCBoard @-codes.

#include <cstdint>

#include "lists/progress.h"
#include "platform/stream.h"

/// How building the guide ended.
enum class GuideEnd {
  done,            ///< every page written
  listNotOpened,   ///< targetPath + "DIR.LST" could not be opened; nothing
                   ///< written
  recordNotRead,   ///< a record of the list could not be read
  lineNotWritten,  ///< a line of the guide could not be written
};

/// What building the guide did.
struct GuideResult {
  GuideEnd end;
  /// With recordNotRead the record that could not be read; otherwise 0.
  uint16_t record;
};

/// Writes the guide pages for every record of targetPath + "DIR.LST" to an
/// open text stream, telling `progress` of each page as it begins (with no
/// text; the pass does not end it). Stops at the first failure, leaving the
/// pages and lines written so far; the list is closed in every case in which
/// it was opened. A list without records writes nothing. The stream is left
/// open.
GuideResult buildGuide(Stream& guide, const char* targetPath,
                       Progress& progress);
