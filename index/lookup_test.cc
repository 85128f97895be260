#include "index/lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "index/index_fixture.h"
#include "platform/testing/faulty_file_system.h"

namespace {

class Lookup : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    // In key order; the letter table becomes A=1 B=3 C=D=5 E..L=6 M..Z=7.
    ASSERT_TRUE(build(
        "S.IDX", {"K:\\ONE\\", "1ST.DOC", "APPLE.TXT", "AZURE", "K:\\TWO\\",
                  "BANANA", "BERRY.ZIP", "DOG", "LONGFILE", "K:\\THREE\\",
                  "ZEBRA.GIF", "ZULU", "_UNDER", "lower.txt"}));
    ASSERT_TRUE(openIndex("C:\\S.IDX", "rb"));
  }
};

TEST_F(Lookup, FindsNamesByLetterRangeAndBinarySearch) {
  const struct {
    const char* name;
    const char* key;  // of the record found; null when not found
    const char* path;
  } cases[] = {
      {"1ST.DOC", "1ST     DOC", "K:\\ONE\\"},      // first record
      {"lower.txt", "lower   txt", "K:\\THREE\\"},  // last, whole index
      {"APPLE.TXT", "APPLE   TXT", "K:\\ONE\\"},
      {"AZURE", "AZURE      ", "K:\\ONE\\"},
      {"BANANA", "BANANA     ", "K:\\TWO\\"},
      {"BERRY.ZIP", "BERRY   ZIP", "K:\\TWO\\"},
      {"DOG", "DOG        ", "K:\\TWO\\"},
      {"LONGFILE", "LONGFILE   ", "K:\\TWO\\"},
      {"LONGFILENAME.TXT", "LONGFILE   ", "K:\\TWO\\"},  // key of 8 chars
      {"ZEBRA.GIF", "ZEBRA   GIF", "K:\\THREE\\"},
      {"ZULU", "ZULU       ", "K:\\THREE\\"},
      {"_UNDER", "_UNDER     ", "K:\\THREE\\"},  // above Z: whole index
      // Wildcards: the first record probed that matches.
      {"*", "1ST     DOC", "K:\\ONE\\"},
      {"B*", "BANANA     ", "K:\\TWO\\"},
      {"Z*", "ZULU       ", "K:\\THREE\\"},
      {"A?URE", "AZURE      ", "K:\\ONE\\"},
      {"BERRY.*", "BERRY   ZIP", "K:\\TWO\\"},
      // Absent: between, before, after, letters without names of their own.
      {"AQ", nullptr, nullptr},
      {"BB", nullptr, nullptr},
      {"0", nullptr, nullptr},
      {"~", nullptr, nullptr},
      {"CAT", nullptr, nullptr},
      {"MOUSE", nullptr, nullptr},
      {"ZZZ", nullptr, nullptr},
      {"apple.txt", nullptr, nullptr},  // no case folding
      {"ZEBRA", nullptr, nullptr},
      {"?ULU", nullptr, nullptr},  // '?' ahead steers the search astray
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.key != nullptr, lookupName(c.name));
    EXPECT_EQ(0, indexError);
    if (c.key != nullptr) {
      EXPECT_EQ(c.key, std::string(nameRecordBuffer.nameKey, 11));
      char path[65];
      EXPECT_TRUE(readPathRecord(path));
      EXPECT_STREQ(c.path, path);
    }
  }
}

TEST_F(Lookup, ShorterCompareLengthMatchesLeadingPositions) {
  compareLength = 8;
  ASSERT_TRUE(lookupName("BERRY.EXE"));
  EXPECT_EQ("BERRY   ZIP", std::string(searchKey, 11));  // the found key

  compareLength = 0;
  EXPECT_TRUE(lookupName("QQQ"));

  // A setting past the key's 11 positions compares the whole key.
  compareLength = 200;
  EXPECT_TRUE(lookupName("BERRY.ZIP"));
  EXPECT_FALSE(lookupName("BERRY.ZIX"));
}

TEST_F(Lookup, FailuresLeaveTheirCode) {
  EXPECT_FALSE(
      lookupName("\x80"
                 "ABC"));
  EXPECT_EQ(kIndexNameNotAscii, indexError);
  indexError = 0;
  EXPECT_FALSE(lookupName("\xE9T\xC9"));
  EXPECT_EQ(kIndexNameNotAscii, indexError);
}

// What one lookup leaves: found or not, the code, the last probe and the
// path record.
struct LookupSeen {
  bool found;
  uint8_t error;
  std::string probe;
  std::string path;
  bool operator==(const LookupSeen&) const = default;
};

LookupSeen lookUp(const char* name) {
  indexError = 0;
  std::memset(&nameRecordBuffer, '#', sizeof nameRecordBuffer);
  std::memset(&pathBuffer, '#', sizeof pathBuffer);
  char text[kPathRecordSize + 1] = "";
  const bool found = lookupName(name) && readPathRecord(text);
  return {found, indexError,
          std::string(reinterpret_cast<const char*>(&nameRecordBuffer),
                      sizeof nameRecordBuffer),
          std::string(pathBuffer.pathText, sizeof pathBuffer.pathText) + text};
}

TEST_F(Lookup, AnIndexHeldInMemoryAnswersAsTheFileDoes) {
  closeIndex();
  const std::string whole = readFile("S.IDX");
  const char* const names[] = {"1ST.DOC",  "APPLE.TXT", "BANANA",   "DOG",
                               "LONGFILE", "ZULU",      "_UNDER",   "lower.txt",
                               "MISSING",  "B*",        "Z?BRA.GIF"};
  // Cut at every length, so that names and paths run short in every place.
  for (size_t length = whole.size(); length >= kIndexHeaderSize; --length) {
    SCOPED_TRACE(length);
    writeFile("CUT.IDX", whole.substr(0, length));
    ASSERT_TRUE(openIndex("C:\\CUT.IDX", "rb"));
    std::vector<LookupSeen> fromFile;
    for (const char* name : names) {
      fromFile.push_back(lookUp(name));
    }
    ASSERT_TRUE(holdIndexInMemory());
    // The file goes away: what follows is answered from memory alone.
    writeFile("CUT.IDX", "");
    for (size_t i = 0; i < std::size(names); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(fromFile[i], lookUp(names[i]));
    }
    closeIndex();
  }
}

TEST_F(Lookup, EmptyIndexProbesPastTheEnd) {
  closeIndex();
  ASSERT_TRUE(build("E.IDX", {}));
  ASSERT_TRUE(openIndex("C:\\E.IDX", "rb"));
  for (const char* name : {"ANY", "ZULU", "0", "z"}) {
    SCOPED_TRACE(name);
    indexError = 0;
    EXPECT_FALSE(lookupName(name));
    EXPECT_EQ(kNameRecordShort, indexError);
  }
}

TEST_F(Lookup, OneNameIndexTakesOneProbe) {
  closeIndex();
  ASSERT_TRUE(build("O.IDX", {"K:\\", "ONLY.TXT"}));
  ASSERT_TRUE(openIndex("C:\\O.IDX", "rb"));
  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  EXPECT_TRUE(lookupName("ONLY.TXT"));
  EXPECT_EQ(1, counting.calls(FileOp::read));
  for (const char* name : {"ONLY", "ABC", "ZZZ", "1", "only.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(lookupName(name));
    EXPECT_EQ(0, indexError);
  }
}

// Of the last two records the direction picks the end that the last
// comparison has not ruled out.
TEST_F(Lookup, LastTwoRecordsFollowTheDirection) {
  closeIndex();
  ASSERT_TRUE(build("F.IDX", {"K:\\", "A0", "A1", "A2", "A3"}));
  ASSERT_TRUE(openIndex("C:\\F.IDX", "rb"));
  const struct {
    const char* name;
    bool found;
    int probes;
  } cases[] = {
      {"A0", true, 2}, {"A1", true, 1},   {"A2", true, 2},
      {"A3", true, 3}, {"A25", false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem counting(fileSystem());
    ScopedFileSystem use(counting);
    EXPECT_EQ(c.found, lookupName(c.name));
    EXPECT_EQ(c.probes, counting.calls(FileOp::read));
  }
}

// A lookup costs one read per probe and at most ceil(log2(range)) + 2 probes.
TEST_F(Lookup, ProbesStayWithinTheBound) {
  closeIndex();
  const int aNames = 1000;
  const int bNames = 37;
  ASSERT_TRUE(openIndex("C:\\BIG.IDX", "w+b"));
  ASSERT_TRUE(indexBuildCommand("OPEN"));
  ASSERT_TRUE(indexBuildCommand("K:\\"));
  char name[16];
  for (int i = 0; i < aNames; ++i) {
    std::snprintf(name, sizeof name, "A%05d", i * 2);
    ASSERT_TRUE(addIndexName(name));
  }
  for (int i = 0; i < bNames; ++i) {
    std::snprintf(name, sizeof name, "B%05d", i * 2);
    ASSERT_TRUE(addIndexName(name));
  }
  ASSERT_TRUE(indexBuildCommand("CLOSE"));
  closeIndex();
  ASSERT_TRUE(openIndex("C:\\BIG.IDX", "rb"));

  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  const struct {
    char letter;
    int names;
  } letters[] = {{'A', aNames}, {'B', bNames}};
  for (const auto& letter : letters) {
    const int bound = static_cast<int>(std::ceil(std::log2(letter.names))) + 2;
    // Every stored name (even numbers), every gap and both outsides.
    for (int i = -1; i <= letter.names * 2; ++i) {
      std::snprintf(name, sizeof name, "%c%05d", letter.letter, i < 0 ? 0 : i);
      if (i < 0) {
        name[1] = '!';  // sorts before the letter's first name
      }
      SCOPED_TRACE(name);
      const int before = counting.calls(FileOp::read);
      EXPECT_EQ(i >= 0 && i % 2 == 0 && i < letter.names * 2, lookupName(name));
      EXPECT_LE(counting.calls(FileOp::read) - before, bound);
    }
  }
}

// Whatever the header holds, the search ends quickly and reads only
// records of the file or past its end.
TEST_F(Lookup, CorruptHeadersNeitherHangNorCrash) {
  closeIndex();
  const std::string records =
      nameRecordBytes("ALPHA", 0) + nameRecordBytes("MIKE", 0) +
      nameRecordBytes("ZULU", 0) + pathRecordBytes("K:");
  std::vector<std::string> headers = {
      headerBytes(65535, {}),
      headerBytes(
          3, {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535,
              65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535,
              65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}),
      headerBytes(3, {9, 8, 7, 6, 5, 4, 3, 2,  1,  0,  40000, 1,     2,
                      3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,    65535, 0}),
      headerBytes(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                      2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}),
  };
  for (size_t h = 0; h < headers.size(); ++h) {
    SCOPED_TRACE(h);
    writeFile("BAD.IDX", headers[h] + records);
    ASSERT_TRUE(openIndex("C:\\BAD.IDX", "rb"));
    FaultyFileSystem counting(fileSystem());
    ScopedFileSystem use(counting);
    for (const char* name : {"ALPHA", "MIKE", "ZULU", "0", "Z*", "a", "*"}) {
      SCOPED_TRACE(name);
      const int before = counting.calls(FileOp::read);
      lookupName(name);
      char path[65];
      readPathRecord(path);
      EXPECT_LE(counting.calls(FileOp::read) - before, 18 + 1);
    }
    closeIndex();
  }
}

}  // namespace
