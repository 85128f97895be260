#include "platform/drives/iso_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"

namespace {

constexpr size_t kSector = static_cast<size_t>(kIsoSectorSize);

// One directory record as it is written: the name as recorded (`A.TXT;1`),
// the sector its extent starts at, its size and its flags (2 a directory,
// 0x80 more extents follow).
struct Record {
  std::string identifier;
  uint32_t sector;
  uint32_t size;
  unsigned char flags = 0;
  /// Sectors of extended attributes before the data.
  unsigned char extendedAttributes = 0;
};

void putBoth32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    at[i] = static_cast<unsigned char>(value >> (8 * i));
    at[7 - i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

std::vector<unsigned char> recordBytes(const Record& record) {
  size_t length = 33 + record.identifier.size();
  length += length % 2;
  std::vector<unsigned char> bytes(length);
  bytes[0] = static_cast<unsigned char>(length);
  bytes[1] = record.extendedAttributes;
  putBoth32(&bytes[2], record.sector);
  putBoth32(&bytes[10], record.size);
  const unsigned char date[7] = {93, 1, 2, 3, 4, 5, 0};
  std::memcpy(&bytes[18], date, sizeof date);
  bytes[25] = record.flags;
  bytes[32] = static_cast<unsigned char>(record.identifier.size());
  std::memcpy(&bytes[33], record.identifier.data(), record.identifier.size());
  return bytes;
}

// A small image made by hand: sector 16 the primary volume descriptor, 17
// the set's terminator, then whatever the test puts. Bytes past those made
// read as zeros up to the size the image claims, as in a sparse file.
class HandImage {
 public:
  explicit HandImage(uint32_t rootSector = 18, uint32_t rootSize = kSector)
      : bytes_(20 * kSector) {
    unsigned char* volume = &bytes_[16 * kSector];
    volume[0] = 1;
    std::memcpy(volume + 1, "CD001", 5);
    volume[128] = kSector & 0xFF;
    volume[129] = kSector >> 8;
    const std::vector<unsigned char> root =
        recordBytes({std::string(1, '\0'), rootSector, rootSize, 2});
    std::memcpy(volume + 156, root.data(), root.size());
    unsigned char* terminator = &bytes_[17 * kSector];
    terminator[0] = 255;
    std::memcpy(terminator + 1, "CD001", 5);
  }

  // Writes a directory's records into its sector, after `.` and `..`.
  void directory(uint32_t sector, const std::vector<Record>& records) {
    std::vector<unsigned char> all =
        recordBytes({std::string(1, '\0'), sector, kSector, 2});
    const std::vector<unsigned char> parent =
        recordBytes({std::string(1, '\1'), 18, kSector, 2});
    all.insert(all.end(), parent.begin(), parent.end());
    for (const Record& record : records) {
      const std::vector<unsigned char> one = recordBytes(record);
      all.insert(all.end(), one.begin(), one.end());
    }
    put(sector, std::string(all.begin(), all.end()));
  }

  void put(uint32_t sector, const std::string& data) {
    const size_t at = sector * kSector;
    if (bytes_.size() < at + data.size()) {
      bytes_.resize((at + data.size() + kSector - 1) / kSector * kSector);
    }
    std::memcpy(&bytes_[at], data.data(), data.size());
  }

  // Opens the image, claiming `size` bytes (its made bytes when 0).
  int open(IsoImage& iso, int64_t size = 0) {
    claimed_ = size != 0 ? size : static_cast<int64_t>(bytes_.size());
    return iso.open(
        [this](int64_t offset, void* buffer, size_t count) {
          largestRead = std::max(largestRead, count);
          std::memset(buffer, 0, count);
          if (offset < static_cast<int64_t>(bytes_.size())) {
            std::memcpy(
                buffer, &bytes_[static_cast<size_t>(offset)],
                std::min(count, bytes_.size() - static_cast<size_t>(offset)));
          }
          return static_cast<long>(count);
        },
        claimed_);
  }

  size_t largestRead = 0;

 private:
  std::vector<unsigned char> bytes_;
  int64_t claimed_ = 0;
};

std::string names(const std::vector<IsoEntry>& entries) {
  std::string text;
  for (const IsoEntry& entry : entries) {
    text += entry.name + (entry.isDirectory ? "\\ " : " ");
  }
  return text;
}

// The entry a name names in a directory, which the test knows is there.
IsoEntry entryIn(IsoImage& iso, const IsoEntry& directory,
                 const std::string& name) {
  IsoEntry entry;
  bool found = false;
  EXPECT_EQ(0, iso.find(directory, name, &entry, &found));
  EXPECT_TRUE(found) << name;
  return entry;
}

std::string readAll(IsoImage& iso, const IsoEntry& file, int64_t from) {
  std::string text(static_cast<size_t>(file.size + 10), '\0');
  const long got = iso.read(file, from, text.data(), text.size());
  EXPECT_GE(got, 0);
  text.resize(static_cast<size_t>(std::max<long>(got, 0)));
  return text;
}

TEST(IsoImage, ShowsTheTreeAsDosDoes) {
  HandImage hand;
  hand.directory(18, {{"README.TXT;1", 21, 5},
                      {"SUB", 19, kSector, 2},
                      {"LONGNAME1.TEXT;1", 22, 1},
                      {"LONGNAME2.TEXT;1", 23, 1}});
  hand.directory(19, {{"A.;1", 24, 3}});
  hand.put(21, "hello");
  hand.put(24, "abc");
  IsoImage iso;
  ASSERT_EQ(0, hand.open(iso));
  const std::vector<IsoEntry>* entries;
  ASSERT_EQ(0, iso.list(iso.root(), &entries));
  // Cut to 8.3, the two long names are one; the first is kept.
  EXPECT_EQ("LONGNAME.TEX README.TXT SUB\\ ", names(*entries));
  const IsoEntry sub = entryIn(iso, iso.root(), "SUB");
  EXPECT_EQ("abc", readAll(iso, entryIn(iso, sub, "A"), 0));
  EXPECT_EQ("llo", readAll(iso, entryIn(iso, iso.root(), "README.TXT"), 2));
}

TEST(IsoImage, JoinsTheExtentsOfAFileInOrder) {
  HandImage hand;
  // 2,048 bytes in the first extent, 15 in the second, which lies before
  // the first on the image.
  hand.directory(18, {{"BIG.ZIP;1", 30, kSector, 0x80},
                      {"BIG.ZIP;1", 25, 15},
                      {"NEXT.TXT;1", 26, 1}});
  const std::string first(kSector, 'x');
  hand.put(30, first);
  hand.put(25, "the second part");
  hand.put(26, "n");
  IsoImage iso;
  ASSERT_EQ(0, hand.open(iso));
  const IsoEntry big = entryIn(iso, iso.root(), "BIG.ZIP");
  EXPECT_EQ(2063, big.size);
  EXPECT_EQ(first + "the second part", readAll(iso, big, 0));
  // A read from inside the first extent runs on into the second.
  EXPECT_EQ("xxthe second part", readAll(iso, big, kSector - 2));
  EXPECT_EQ("part", readAll(iso, big, 2059));
  EXPECT_EQ("n", readAll(iso, entryIn(iso, iso.root(), "NEXT.TXT"), 0));
}

TEST(IsoImage, JoinsThreeExtentsInTheOrderRecorded) {
  HandImage hand;
  hand.directory(18, {{"BIG.ZIP;1", 27, kSector, 0x80},
                      {"BIG.ZIP;1", 25, kSector, 0x80},
                      {"BIG.ZIP;1", 29, 4}});
  hand.put(27, std::string(kSector, '1'));
  hand.put(25, std::string(kSector, '2'));
  hand.put(29, "3end");
  IsoImage iso;
  ASSERT_EQ(0, hand.open(iso));
  const IsoEntry big = entryIn(iso, iso.root(), "BIG.ZIP");
  EXPECT_EQ(2 * static_cast<int64_t>(kSector) + 4, big.size);
  EXPECT_EQ(std::string(kSector, '1') + std::string(kSector, '2') + "3end",
            readAll(iso, big, 0));
  // A read from the end of the second extent runs on into the third.
  EXPECT_EQ("23end", readAll(iso, big, 2 * kSector - 1));
}

TEST(IsoImage, AFileBeginsAfterItsExtendedAttributes) {
  HandImage hand;
  // The record says sector 25 with one sector of attributes: the data is in
  // 26, as it is for a file in two extents, each with its own.
  hand.directory(18, {{"EA.TXT;1", 25, 4, 0, 1},
                      {"TWO.TXT;1", 27, kSector, 0x80, 1},
                      {"TWO.TXT;1", 30, 3, 0, 2}});
  hand.put(25, "attr");
  hand.put(26, "data");
  hand.put(27, "attr");
  hand.put(28, std::string(kSector, 'a'));
  hand.put(32, "end");
  IsoImage iso;
  ASSERT_EQ(0, hand.open(iso));
  EXPECT_EQ("data", readAll(iso, entryIn(iso, iso.root(), "EA.TXT"), 0));
  EXPECT_EQ(std::string(kSector, 'a') + "end",
            readAll(iso, entryIn(iso, iso.root(), "TWO.TXT"), 0));
}

TEST(IsoImage, ADamagedTreeIsAReadFaultNotAWalkWithoutEnd) {
  const struct {
    const char* what;
    std::vector<Record> root;
    std::vector<Record> sub;  // the directory at sector 19, when named
    const char* problem;
    bool inSub;  // the fault shows when the directory below is listed
  } cases[] = {
      {"a directory that holds the root",
       {{"SUB", 19, kSector, 2}},
       {{"LOOP", 18, kSector, 2}},
       "a directory recorded twice in the tree (a loop)",
       true},
      {"a directory that holds itself",
       {{"SUB", 19, kSector, 2}},
       {{"SELF", 19, kSector, 2}},
       "a directory recorded twice in the tree (a loop)",
       true},
      {"one directory under two names",
       {{"ONE", 19, kSector, 2}, {"TWO", 19, kSector, 2}},
       {},
       "a directory recorded twice in the tree (a loop)",
       false},
      {"extents of a file apart",
       {{"A.ZIP;1", 25, kSector, 0x80}, {"B.ZIP;1", 26, 15}},
       {},
       "a file's extents recorded apart",
       false},
      {"more extents promised at the directory's end",
       {{"A.ZIP;1", 25, kSector, 0x80}},
       {},
       "a file's extents recorded apart",
       false},
      {"a directory in several extents",
       {{"SUB", 19, kSector, 0x82}, {"SUB", 20, kSector, 2}},
       {},
       "a directory recorded in several extents",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandImage hand;
    hand.directory(18, c.root);
    hand.directory(19, c.sub);
    IsoImage iso;
    ASSERT_EQ(0, hand.open(iso));
    const std::vector<IsoEntry>* entries;
    if (c.inSub) {
      ASSERT_EQ(0, iso.list(iso.root(), &entries));
      const IsoEntry sub = entryIn(iso, iso.root(), "SUB");
      EXPECT_EQ(kReadFault, iso.list(sub, &entries));
    } else {
      EXPECT_EQ(kReadFault, iso.list(iso.root(), &entries));
      // and again, without reading it again
      EXPECT_EQ(kReadFault, iso.list(iso.root(), &entries));
    }
    EXPECT_EQ(nullptr, entries);
    EXPECT_EQ(c.problem, iso.problem());
  }
}

TEST(IsoImage, NoDirectoryLiesDeeperThanADosPathReaches) {
  HandImage hand;
  // Each level's directory holds the next: level 1 at sector 19, and so on.
  hand.directory(18, {{"D", 19, kSector, 2}});
  for (uint32_t level = 1; level <= 40; ++level) {
    hand.directory(18 + level, {{"D", 19 + level, kSector, 2}});
  }
  IsoImage iso;
  ASSERT_EQ(0, hand.open(iso));
  IsoEntry directory = iso.root();
  const std::vector<IsoEntry>* entries;
  for (int level = 0; level < kDeepestIsoLevel; ++level) {
    ASSERT_EQ(0, iso.list(directory, &entries)) << level;
    directory = entries->front();
  }
  EXPECT_EQ(kReadFault, iso.list(directory, &entries));
  EXPECT_EQ("directories nested deeper than a DOS path reaches", iso.problem());
}

TEST(IsoImage, ReadsADirectoryARunOfSectorsAtATime) {
  // A directory of 8 MiB of padding on an image that claims 5 GiB, and one
  // that claims 4 GiB: the first is read in runs, the second is refused
  // without a read.
  for (const uint32_t size : {8u << 20, 0xFFFFF800u}) {
    SCOPED_TRACE(size);
    HandImage hand(18, size);
    IsoImage iso;
    ASSERT_EQ(0, hand.open(iso, int64_t{5} << 30));
    hand.largestRead = 0;
    const std::vector<IsoEntry>* entries;
    if (size > kLargestIsoDirectory) {
      EXPECT_EQ(kReadFault, iso.list(iso.root(), &entries));
      EXPECT_EQ("a directory too large to be read", iso.problem());
      EXPECT_EQ(0u, hand.largestRead);
    } else {
      ASSERT_EQ(0, iso.list(iso.root(), &entries));
      EXPECT_TRUE(entries->empty());
      EXPECT_LE(hand.largestRead, 64u << 10);
    }
  }
}

}  // namespace
