#pragma once

#include <string>

/// True when this build reads archives (it was built with libarchive).
bool readsArchives();

/// The description an archive keeps of itself: its FILE_ID.DIZ, else its
/// DESC.SDI, found at the archive's top or in any folder of it, without
/// regard to case (ZIP, LZH/LHA, RAR, 7z, CAB and tar archives, compressed
/// or not). True with the bytes in `description` and the name it was found
/// under in `source`; false for a file that is no archive or holds neither,
/// and in a build that reads no archives. At most 64 KiB are taken.
bool archiveDescription(const std::string& hostPath, std::string& description,
                        std::string& source);
