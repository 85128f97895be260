#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_descriptions.h"
#include "archive/testing/legacy_zip_writer.h"
#include "gtest/gtest.h"
#include "platform/testing/temp_drive.h"

namespace {

const TestMethod kEveryMethod[] = {
    TestMethod::stored,       TestMethod::shrunk,
    TestMethod::reduced1,     TestMethod::reduced2,
    TestMethod::reduced3,     TestMethod::reduced4,
    TestMethod::imploded,     TestMethod::imploded8k,
    TestMethod::implodedBare, TestMethod::imploded8kBare,
    TestMethod::deflated,
};

const char* summaryName(TestMethod method) {
  switch (method) {
    case TestMethod::stored:
      return "stored";
    case TestMethod::shrunk:
      return "shrunk";
    case TestMethod::deflated:
      return "deflated";
    case TestMethod::imploded:
    case TestMethod::imploded8k:
    case TestMethod::implodedBare:
    case TestMethod::imploded8kBare:
      return "imploded";
    default:
      return "reduced";
  }
}

// A FILE_ID.DIZ of the era: box art in code page 437, the DLE byte (144,
// Reduce's escape) among it, and a line repeated.
std::string eraDescription() {
  return "\xC9\xCD\xCD\xCD\xCD\xBB\r\n\xBA QWKPACK 2.1 \x90\x90 mail door "
         "\xBA\r\n\xC8\xCD\xCD\xCD\xCD\xBC\r\nQWK mail packer for PCBoard, "
         "QWK mail packer for PCBoard 15.x\r\n";
}

// Text that needs the long forms: a run past every copy's longest, copies
// from far back, every byte value.
std::string demandingText() {
  std::string text(1200, ' ');
  for (int k = 0; k < 256; ++k) {
    text.push_back(static_cast<char>(k));
  }
  for (int k = 0; k < 40; ++k) {
    text += "line " + std::to_string(k * 7919 % 1000) + " of the listing\r\n";
  }
  text += text.substr(0, 3000);
  return text;
}

// Letters without pattern, enough to fill Shrink's table several times.
std::string noisyText(size_t size) {
  std::string text;
  uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1103515245 + 12345;
    text.push_back(static_cast<char>('a' + (state >> 16) % 26));
  }
  return text;
}

ArchiveReading readBytes(const TempDrive& drive, const std::string& bytes,
                         const ArchiveReadingOptions& options = {}) {
  const std::string path = drive.hostPath("TEST.ZIP");
  EXPECT_TRUE(writeHostFile(path, bytes));
  return readArchiveDescription(path, options);
}

TEST(LegacyZip, EachMethodGivesBackWhatWasWritten) {
  TempDrive drive;
  for (const std::string& text : {eraDescription(), demandingText()}) {
    for (TestMethod method : kEveryMethod) {
      SCOPED_TRACE(testMethodName(method));
      const ArchiveReading reading =
          readBytes(drive, testZip({{"README.TXT", "other", method},
                                    {"FILE_ID.DIZ", text, method}}));
      EXPECT_EQ(ArchiveFormat::zip, reading.format);
      EXPECT_STREQ(summaryName(method), reading.method.c_str());
      EXPECT_EQ("", reading.problem);
      ASSERT_TRUE(reading.found);
      EXPECT_EQ("FILE_ID.DIZ", reading.source);
      EXPECT_EQ(text, reading.description);
    }
  }
}

TEST(LegacyZip, ShrinkTablesClearedKeepTheText) {
  TempDrive drive;
  const std::string text = noisyText(60000);
  const ArchiveReading reading =
      readBytes(drive, testZip({{"FILE_ID.DIZ", text, TestMethod::shrunk}}));
  ASSERT_TRUE(reading.found) << reading.problem;
  EXPECT_EQ(text, reading.description);
}

// Every shorter file, and every byte of it changed: never a description
// other than the one written, and none at all from a member cut short.
TEST(LegacyZip, CutOrDamagedArchivesLendNothing) {
  TempDrive drive;
  const std::string text = eraDescription();
  for (TestMethod method : kEveryMethod) {
    SCOPED_TRACE(testMethodName(method));
    const std::string whole = testZip({{"FILE_ID.DIZ", text, method}});
    const size_t memberEnd = whole.find("PK\1\2");
    for (size_t size = whole.size() - 1; size > 0; --size) {
      const ArchiveReading reading = readBytes(drive, whole.substr(0, size));
      if (reading.found) {
        EXPECT_EQ(text, reading.description) << size;
      }
      if (size < memberEnd && size >= 4) {  // it still begins as a ZIP
        EXPECT_FALSE(reading.found) << size;
        EXPECT_NE("", reading.problem) << size;
      }
    }
    for (size_t at = 30 + 11; at < memberEnd; ++at) {
      std::string damaged = whole;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
      const ArchiveReading reading = readBytes(drive, damaged);
      if (reading.found) {
        EXPECT_EQ(text, reading.description) << at;
      } else {
        EXPECT_NE("", reading.problem) << at;
      }
    }
  }
}

TEST(LegacyZip, TheDescriptionIsChosenByName) {
  TempDrive drive;
  struct Case {
    std::vector<TestMember> members;
    const char* source;
    const char* description;
  };
  const Case cases[] = {
      {{{"DESC.SDI", "sdi", TestMethod::shrunk},
        {"FILE_ID.DIZ", "diz", TestMethod::imploded}},
       "FILE_ID.DIZ",
       "diz"},
      {{{"DOCS/FILE_ID.DIZ", "inner", TestMethod::reduced2},
        {"file_id.diz", "top", TestMethod::reduced3}},
       "FILE_ID.DIZ",
       "top"},
      {{{"GAME.EXE", "MZ", TestMethod::stored},
        {"Desc.Sdi", "sdi only", TestMethod::imploded8k}},
       "DESC.SDI",
       "sdi only"},
  };
  for (const Case& c : cases) {
    const ArchiveReading reading = readBytes(drive, testZip(c.members));
    ASSERT_TRUE(reading.found) << c.description;
    EXPECT_EQ(c.source, reading.source);
    EXPECT_EQ(c.description, reading.description);
  }
  const ArchiveReading none = readBytes(
      drive, testZip({{"README.TXT", "no description", TestMethod::shrunk}}));
  EXPECT_EQ(ArchiveFormat::zip, none.format);
  EXPECT_FALSE(none.found);
  EXPECT_EQ("", none.problem);
}

TEST(LegacyZip, SelfExtractingAndOversizedDescriptions) {
  TempDrive drive;
  const std::string program = "MZ" + std::string(3000, '\x90');
  const ArchiveReading sfx = readBytes(
      drive, program + testZip({{"FILE_ID.DIZ", "sfx", TestMethod::imploded}}));
  ASSERT_TRUE(sfx.found) << sfx.problem;
  EXPECT_EQ("sfx", sfx.description);
  EXPECT_EQ(ArchiveFormat::none, readBytes(drive, program).format);

  // Only the first 64 KiB of a larger one are decoded.
  const std::string large = noisyText(200000);
  for (TestMethod method : {TestMethod::imploded, TestMethod::deflated}) {
    const ArchiveReading reading =
        readBytes(drive, testZip({{"FILE_ID.DIZ", large, method}}));
    ASSERT_TRUE(reading.found) << reading.problem;
    EXPECT_EQ(large.substr(0, 65536), reading.description);
  }
}

// Flags and method patched into both headers of a member.
std::string patched(std::string zip, int flags, int method) {
  for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; ++at) {
    const size_t fields = zip[at + 2] == '\3'   ? at + 6
                          : zip[at + 2] == '\1' ? at + 8
                                                : std::string::npos;
    if (fields != std::string::npos) {
      zip[fields] = static_cast<char>(flags);
      zip[fields + 2] = static_cast<char>(method);
    }
  }
  return zip;
}

TEST(LegacyZip, EncryptedAndUnknownMethodsAreNamed) {
  TempDrive drive;
  const std::string zip =
      testZip({{"FILE_ID.DIZ", eraDescription(), TestMethod::stored}});
  const ArchiveReading encrypted = readBytes(drive, patched(zip, 1, 0));
  EXPECT_FALSE(encrypted.found);
  EXPECT_EQ("encrypted", encrypted.problem);
  const ArchiveReading tokenized = readBytes(drive, patched(zip, 0, 7));
  EXPECT_FALSE(tokenized.found);
  EXPECT_EQ("method 7", tokenized.method);
  EXPECT_NE("", tokenized.problem);
}

// Ten thousand members that all point at one deflated megabyte of zeros,
// the description last: only the description is decoded.
TEST(LegacyZip, MembersBeforeTheDescriptionAreNeverDecoded) {
  TempDrive drive;
  const std::string zeros(1 << 20, '\0');
  std::string zip = testZip({{"A", zeros, TestMethod::deflated},
                             {"FILE_ID.DIZ", "last", TestMethod::stored}});
  const size_t directory = zip.find("PK\1\2");
  const size_t second = zip.find("PK\1\2", directory + 4);
  const std::string first = zip.substr(directory, second - directory);
  const std::string rest = zip.substr(second);
  std::string copies;
  for (int k = 0; k < 10000; ++k) {
    copies += first;
  }
  std::string bomb = zip.substr(0, directory) + copies + rest;
  const size_t end = bomb.rfind("PK\5\6");
  const uint32_t entries = 10001;
  const uint32_t size = static_cast<uint32_t>(end - directory);
  for (int k = 0; k < 2; ++k) {
    bomb[end + 8 + k] = static_cast<char>(entries >> (8 * k));
    bomb[end + 10 + k] = static_cast<char>(entries >> (8 * k));
  }
  for (int k = 0; k < 4; ++k) {
    bomb[end + 12 + k] = static_cast<char>(size >> (8 * k));
  }
  const auto start = std::chrono::steady_clock::now();
  const ArchiveReading reading = readBytes(drive, bomb);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_TRUE(reading.found) << reading.problem;
  EXPECT_EQ("last", reading.description);
}

// A gzip stream of the bytes.
std::string gzipped(const std::string& bytes) {
  return zlibCompressed(bytes, 31);
}

// A ustar member header.
std::string tarHeader(const std::string& name, size_t size) {
  std::string header(512, '\0');
  std::memcpy(&header[0], name.data(), name.size());
  std::memcpy(&header[100], "0000644", 7);
  std::memcpy(&header[108], "0000000", 7);
  std::memcpy(&header[116], "0000000", 7);
  char octal[16];
  std::snprintf(octal, sizeof octal, "%011zo", size);
  std::memcpy(&header[124], octal, 11);
  std::memcpy(&header[136], "00000000000", 11);
  header[156] = '0';
  std::memcpy(&header[257],
              "ustar\0"
              "00",
              8);
  std::memset(&header[148], ' ', 8);
  unsigned sum = 0;
  for (char c : header) {
    sum += static_cast<unsigned char>(c);
  }
  std::snprintf(octal, sizeof octal, "%06o", sum);
  std::memcpy(&header[148], octal, 7);
  return header;
}

// A tar compressed twice whose DESC.SDI follows 16 MiB of zeros: given up
// at the bound of bytes or of time, and read within both.
TEST(ArchiveBounds, ASearchStopsAtItsBounds) {
  if (*archiveFormatsNotRead() != '\0') {
    GTEST_SKIP() << "this build reads no tar archives";
  }
  TempDrive drive;
  const size_t big = 16 << 20;
  std::string tar = tarHeader("ZEROS", big) + std::string(big, '\0') +
                    tarHeader("DESC.SDI", 5) + "hello" +
                    std::string(512 - 5, '\0') + std::string(1024, '\0');
  const std::string path = drive.hostPath("TWICE.TGZ");
  ASSERT_TRUE(writeHostFile(path, gzipped(gzipped(tar))));
  struct Case {
    uint64_t bytes;
    int milliseconds;
    const char* problem;
    ArchiveFormat format;  // none where the search stops before it is known
  };
  const Case cases[] = {
      {1 << 20, 60000, "too large to search for a description",
       ArchiveFormat::tar},
      {1ull << 40, 0, "too slow to search for a description",
       ArchiveFormat::none},
      {1ull << 40, 60000, "", ArchiveFormat::tar},
  };
  for (const Case& c : cases) {
    ArchiveReadingOptions options;
    options.mostBytesSearched = c.bytes;
    options.mostMilliseconds = c.milliseconds;
    const ArchiveReading reading = readArchiveDescription(path, options);
    EXPECT_EQ(c.format, reading.format);
    EXPECT_EQ(c.problem, reading.problem);
    EXPECT_EQ(*c.problem == '\0', reading.found);
    EXPECT_EQ(*c.problem == '\0' ? "hello" : "", reading.description);
  }
}

}  // namespace
