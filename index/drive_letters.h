#pragma once

#include <cstdint>

#include "lists/progress.h"

/// Path records read and written back in one piece: 64 KiB.
constexpr int64_t kRewriteBlockRecords = 1024;

/// Writes a drive letter, as given, into byte 0 of every path record of the
/// open index (opened for reading and writing), telling `progress` of each
/// record (with no text) and ending it after the last. The records are read
/// and written in blocks of kRewriteBlockRecords, and a block's records are
/// told before it is written. True when every record was rewritten; false at
/// the first failed or short read or write (the records before it, and those
/// a short read brought, stay rewritten; those after keep their letter) or
/// when the file size cannot be taken (then `progress` hears nothing at all).
/// Sets no indexError.
bool rewriteDriveLetters(char letter, Progress& progress);
