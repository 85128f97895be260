#pragma once

#include <cstdint>
#include <string>

/// Opens an index for reading or rewriting and refuses what must not be
/// misread: a missing or truncated file, the extended layout (header byte
/// 127 is 1) or an unknown one, a name count or letter table that disagrees
/// with the file. False with the reason in `problem`; then no index is left
/// open.
bool openCheckedIndex(const char* path, const char* mode, std::string& problem);

/// What an indexError code (100 to 105) means, in a few words.
const char* indexErrorMeaning(uint8_t code);

/// A name key (11 bytes, no terminator) as the file name it stands for:
/// `NAME.EXT`, or `NAME` when the extension is blank, trailing spaces of each
/// part dropped.
std::string keyAsFileName(const char* key);
