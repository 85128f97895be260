#pragma once

#include <cstdint>
#include <string>

/// True when this build reads archives. Every build reads ZIP archives;
/// archiveFormatsNotRead says which others it cannot.
bool readsArchives();

/// The formats whose descriptions this build cannot read in-process, as a
/// summary names them ("LZH, RAR, 7Z, CAB and TAR"), or empty when it
/// reads all that libarchive reads (a build without libarchive reads ZIP
/// alone).
const char* archiveFormatsNotRead();

/// The kinds of archive a collection of the BBS era holds, told apart by
/// their first bytes.
enum class ArchiveFormat {
  none,  // no archive
  zip,
  lzh,
  arj,
  arc,  // ARC and PAK, one format
  zoo,
  rar,
  sevenZip,
  cab,
  tar,
};

/// The format's name as a summary shows it ("ZIP", "LZH", "ARJ" ...).
const char* archiveFormatName(ArchiveFormat format);

/// How the description of one file was looked for inside it.
struct ArchiveReading {
  /// What the file is; none for a file that is no archive.
  ArchiveFormat format = ArchiveFormat::none;
  /// How the description member is compressed, in the summary's words
  /// ("deflated", "imploded", "shrunk", "reduced", "stored" ...); empty
  /// where it is not known.
  std::string method;
  /// True when a description was read whole.
  bool found = false;
  /// Its bytes, at most 64 KiB.
  std::string description;
  /// The member it was read from ("FILE_ID.DIZ" or "DESC.SDI").
  std::string source;
  /// Why an archive's description could not be read ("damaged", "encrypted",
  /// "compressed by a method this build cannot read", "no extractor: install
  /// arj" ...); empty when it was read, or the archive holds none.
  std::string problem;
  /// True when the file itself could not be read (the host's error, not the
  /// archive's damage): what it holds is not known.
  bool isUnreadable = false;
};

/// What the reading of archives may do.
struct ArchiveReadingOptions {
  /// False to start no extractor program, whatever the format.
  bool useExtractors = true;
  /// The most bytes of an archive's members that its search for the
  /// description may pass through (those decompressed included), and the
  /// most time it may take: past either, the archive is given up with a
  /// problem that says so.
  uint64_t mostBytesSearched = 256ull * 1024 * 1024;
  int mostMilliseconds = 5000;
};

/// The description an archive keeps of itself: its FILE_ID.DIZ, else its
/// DESC.SDI, found at the archive's top or in any folder of it, without
/// regard to case, the one at the top before one in a folder. A ZIP is
/// read by its central directory and only its description member decoded;
/// other formats through libarchive, within the bounds of the options. A
/// description cut short (a damaged archive) is never taken: the reading
/// then names the problem. One larger than 64 KiB is taken as its first
/// 64 KiB.
ArchiveReading readArchiveDescription(const std::string& hostPath,
                                      const ArchiveReadingOptions& options);
