#pragma once

// Private to the platform: the file tree of an ISO 9660 image (a CD-ROM's
// image file), read as a DOS CD-ROM driver shows it. Only the primary
// volume's names count: Joliet's and Rock Ridge's were never seen by DOS.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// The size of a CD-ROM sector, the one block size an image may use.
constexpr int64_t kIsoSectorSize = 2048;
/// The most bytes a directory's records may take: far more than a directory
/// of 65,535 files with long Rock Ridge names needs.
constexpr int64_t kLargestIsoDirectory = 16 << 20;
/// The deepest a directory may lie below the root: a DOS path ends at 64
/// characters, so `K:\` and 31 one-letter names reach no deeper.
constexpr int kDeepestIsoLevel = 31;

/// One run of sectors holding part of a file's bytes.
struct IsoExtent {
  int64_t offset = 0;
  int64_t size = 0;
};

/// One entry of an image directory.
struct IsoEntry {
  /// The name as DOS shows it: the version (`;1`) and a trailing dot
  /// dropped, upper case, cut to 8.3.
  std::string name;
  bool isDirectory = false;
  /// Where the entry's bytes begin in the image, and how many there are in
  /// all.
  int64_t offset = 0;
  int64_t size = 0;
  /// A file recorded in several extents (each record but the last marked
  /// "more follow"): all of them in order, the first at `offset`. Empty for
  /// the usual file of one extent.
  std::vector<IsoExtent> extents;
  /// The recorded date and time as DOS shows it, counted in seconds from
  /// 1970-01-01 00:00 of the same clock; the zone the record gives is not
  /// applied.
  int64_t recorded = 0;
};

/// Reads `count` bytes at `offset` of the image; the bytes read (fewer at
/// its end), or a negative DOS error number.
using IsoReadAt =
    std::function<long(int64_t offset, void* buffer, size_t count)>;

/// The tree of one image. Every read is bounded by the image's size: a
/// record that points past the end, a truncated image or one that is no ISO
/// 9660 image is a read fault (30), never a read out of bounds or a loop
/// without end. Each directory is one place in the tree: a directory record
/// that names an extent met already (a directory that holds itself or an
/// ancestor, or one directory under two names), one nested deeper than a
/// DOS path reaches, or one larger than kLargestIsoDirectory is a read fault
/// too.
class IsoImage {
 public:
  /// Takes the image of `size` bytes read through readAt and finds its
  /// primary volume. 0, or 30 with the reason in problem().
  int open(IsoReadAt readAt, int64_t size);

  /// The root directory (valid after a successful open).
  const IsoEntry& root() const { return root_; }

  /// The entries of a directory, `.` and `..` left out, sorted by name; a
  /// name taken twice (two long names cut to one 8.3 name) is shown once,
  /// the first. The directory must be the root or an entry listed before.
  /// 0, or 30 with *entries null (then again at every later call).
  int list(const IsoEntry& directory, const std::vector<IsoEntry>** entries);

  /// The entry a name names in a directory; 0 with *found telling whether
  /// there is one, or 30.
  int find(const IsoEntry& directory, const std::string& name, IsoEntry* entry,
           bool* found);

  /// Reads a file's bytes from `position` into buffer, across its extents;
  /// the bytes read (fewer only at the file's end, 0 there), or -30 when the
  /// image cannot give them.
  long read(const IsoEntry& file, int64_t position, void* buffer, size_t count);

  /// Why the last read fault happened, in words (empty before one).
  const std::string& problem() const { return problem_; }

 private:
  // A directory as far as it is known: where it lies in the tree, and its
  // entries once they have been read.
  struct Directory {
    int level = 0;
    bool isRead = false;
    int error = 0;
    std::vector<IsoEntry> entries;
  };

  int fault(const char* why);
  int readFully(int64_t offset, void* buffer, size_t count);
  int readEntries(const IsoEntry& directory, std::vector<IsoEntry>* found);

  IsoReadAt readAt_;
  int64_t size_ = 0;
  IsoEntry root_;
  // By the offset of each directory's extent: every directory met so far,
  // read or not.
  std::map<int64_t, Directory> directories_;
  std::string problem_;
};

/// The DOS form of an ISO 9660 file identifier.
std::string isoDosName(const char* identifier, size_t length);
