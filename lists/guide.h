#pragma once

// The Quick Reference Guide: the display file DIR. that PCBoard shows its
// callers, listing every directory of the conference by number and
// description, in pages of two columns with PCBoard @-codes.

#include <cstdint>

#include "platform/stream.h"

/// How building the guide ended.
enum class GuideResult {
  done,            ///< every page written
  listNotOpened,   ///< targetPath + "DIR.LST" could not be opened; nothing
                   ///< written
  recordNotRead,   ///< a record of the list could not be read
  lineNotWritten,  ///< a line of the guide could not be written
};

/// Writes the guide pages for every record of targetPath + "DIR.LST" to an
/// open text stream, with a progress line per page. Stops at the first
/// failure, leaving the pages and lines written so far; the list is closed
/// in every case in which it was opened. A list without records writes
/// nothing.
GuideResult buildGuide(Stream& guide, const char* targetPath);

/// Creates targetPath + "DIR.", builds the guide into it, closes it and ends
/// the progress line. The installation's exit code: 0; 51 DIR. not created;
/// 52 the list not opened; 53 a record not read, or a line or the close not
/// written. Every code but 0 comes with its message.
uint16_t writeGuide(const char* targetPath);
