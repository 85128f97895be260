#include "index/index_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "index/index_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/forwarding_file_system.h"

namespace {

using IndexBuild = IndexTest;

TEST_F(IndexBuild, WritesHeaderNamesThenPaths) {
  ASSERT_TRUE(build("N.IDX", {"K:\\ONE\\", "APPLE.TXT", "BANANA", "K:\\TWO\\",
                              "CHERRY.ZIP"}));
  EXPECT_EQ(headerBytes(3, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                            3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}) +
                nameRecordBytes("APPLE   TXT", 0) +
                nameRecordBytes("BANANA", 0) +
                nameRecordBytes("CHERRY  ZIP", 1) +
                pathRecordBytes("K:\\ONE\\") + pathRecordBytes("K:\\TWO\\"),
            readFile("N.IDX"));
}

TEST_F(IndexBuild, LetterTableFromTheCounts) {
  const struct {
    std::initializer_list<const char*> names;
    std::vector<uint16_t> table;  // 'A' to 'Z'
  } cases[] = {
      {{"1ST.DOC", "APPLE.TXT", "BANANA", "ZEBRA.GIF"},
       {1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
        3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {{"CAT", "DOG"}, {0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                        2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {{"1ST", "2ND", "3RD"}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.names.begin());
    ASSERT_TRUE(openIndex("C:\\L.IDX", "w+b"));
    ASSERT_TRUE(indexBuildCommand("OPEN"));
    ASSERT_TRUE(indexBuildCommand("K:\\"));
    for (const char* name : c.names) {
      ASSERT_TRUE(addIndexName(name));
    }
    ASSERT_TRUE(indexBuildCommand("CLOSE"));
    closeIndex();
    ASSERT_TRUE(openIndex("C:\\L.IDX", "rb"));
    EXPECT_EQ(static_cast<uint16_t>(c.names.size()), indexHeader.nameCount);
    EXPECT_EQ(c.table, std::vector<uint16_t>(indexHeader.letterStart,
                                             indexHeader.letterStart + 26));
    closeIndex();
    ASSERT_EQ(0, fileSystem().removeFile("C:\\L.IDX"));
  }
}

TEST_F(IndexBuild, NamesBeforeAnyPathPointNowhere) {
  ASSERT_TRUE(build("N.IDX", {"EARLY.TXT", "K:\\ONE\\", "LATE.TXT"}));
  ASSERT_TRUE(openIndex("C:\\N.IDX", "rb"));
  ASSERT_TRUE(readNameRecord(0));
  EXPECT_EQ(65535, nameRecordBuffer.pathNumber());
  char path[65];
  EXPECT_FALSE(readPathRecord(path));
  EXPECT_EQ(kPathRecordShort, indexError);
  ASSERT_TRUE(readNameRecord(1));
  EXPECT_TRUE(readPathRecord(path));
  EXPECT_STREQ("K:\\ONE\\", path);
}

TEST_F(IndexBuild, PathCommandsAreCheckedWords) {
  const std::string path63 = "K:\\" + std::string(60, 'P');
  const std::string path64 = path63 + "Q";
  ASSERT_TRUE(openIndex("C:\\P.IDX", "w+b"));
  EXPECT_FALSE(indexBuildCommand("K:\\"));  // outside a build
  EXPECT_FALSE(indexBuildCommand("CLOSE"));
  ASSERT_TRUE(indexBuildCommand("OPEN"));
  EXPECT_TRUE(indexBuildCommand(path63.c_str()));
  EXPECT_FALSE(indexBuildCommand(path64.c_str()));
  EXPECT_EQ(1, pathCount);
  EXPECT_TRUE(indexBuildCommand("open"));  // only the exact words command
  EXPECT_TRUE(indexBuildCommand("close"));
  EXPECT_EQ(3, pathCount);
  ASSERT_TRUE(indexBuildCommand("CLOSE"));
  EXPECT_FALSE(indexBuildCommand("CLOSE"));
  closeIndex();
  EXPECT_EQ(headerBytes(0, {}) + pathRecordBytes(path63) +
                pathRecordBytes("open") + pathRecordBytes("close"),
            readFile("P.IDX"));
}

TEST_F(IndexBuild, OpenNeedsAnOpenIndex) {
  EXPECT_FALSE(indexBuildCommand("OPEN"));
  EXPECT_FALSE(indexBuildCommand("K:\\"));  // no build was opened
  EXPECT_FALSE(addIndexName("LOST.TXT"));
}

TEST_F(IndexBuild, EmptyBuildIsTheHeaderAlone) {
  ASSERT_TRUE(build("E.IDX", {}));
  EXPECT_EQ(std::string(128, '\0'), readFile("E.IDX"));
}

// Names and paths are gathered and written in blocks; a build larger than
// one block gives the bytes of one record after the other all the same.
TEST_F(IndexBuild, ManyRecordsAreWrittenWhole) {
  ASSERT_TRUE(openIndex("C:\\M.IDX", "w+b"));
  ASSERT_TRUE(indexBuildCommand("OPEN"));
  std::string names;
  std::string paths;
  for (int n = 0; n < 12000; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "K:\\D%05d\\", n);
    ASSERT_TRUE(indexBuildCommand(text));
    paths += pathRecordBytes(text);
    std::snprintf(text, sizeof text, "F%05d.ZIP", n);
    ASSERT_TRUE(addIndexName(text));
    std::snprintf(text, sizeof text, "F%05d  ZIP", n);
    names += nameRecordBytes(text, static_cast<uint16_t>(n));
  }
  ASSERT_TRUE(indexBuildCommand("CLOSE"));
  closeIndex();
  const std::string file = readFile("M.IDX");
  ASSERT_EQ(128 + names.size() + paths.size(), file.size());
  EXPECT_TRUE(file.compare(128, names.size(), names) == 0);
  EXPECT_TRUE(file.compare(128 + names.size(), paths.size(), paths) == 0);
}

// nameCount and pathNumber are 16-bit: a 65,536th name or path would wrap.
TEST_F(IndexBuild, RefusesMoreRecordsThanTheCountsHold) {
  ASSERT_TRUE(openIndex("C:\\F.IDX", "w+b"));
  ASSERT_TRUE(indexBuildCommand("OPEN"));
  ASSERT_TRUE(indexBuildCommand("K:\\"));
  indexHeader.nameCount = 65535;
  EXPECT_FALSE(addIndexName("MORE.TXT"));
  EXPECT_EQ(65535, indexHeader.nameCount);
  EXPECT_EQ(0, indexHeader.letterStart['M' - 'A' + 1]);
  pathCount = 65535;
  EXPECT_FALSE(indexBuildCommand("K:\\MORE\\"));
  EXPECT_EQ(65535, pathCount);
  pathCount = 1;
  indexHeader.nameCount = 0;
  ASSERT_TRUE(indexBuildCommand("CLOSE"));
  closeIndex();
  EXPECT_EQ(headerBytes(0, {}) + pathRecordBytes("K:\\"), readFile("F.IDX"));
}

TEST_F(IndexBuild, FailedWritesAreReported) {
  // Writes: 1 the zero header, then at "CLOSE" 2 the names, 3 the paths, 4
  // the finished header.
  for (const int failingWrite : {1, 2, 3, 4}) {
    SCOPED_TRACE(failingWrite);
    ASSERT_TRUE(openIndex("C:\\W.IDX", "w+b"));
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(FileOp::write, failingWrite, kDiskFull);
    ScopedFileSystem use(faulty);
    if (failingWrite == 1) {
      EXPECT_FALSE(indexBuildCommand("OPEN"));
      EXPECT_FALSE(indexBuildCommand("K:\\"));  // no build was opened
    } else {
      ASSERT_TRUE(indexBuildCommand("OPEN"));
      EXPECT_TRUE(indexBuildCommand("K:\\"));
      EXPECT_TRUE(addIndexName("NAME"));
      EXPECT_EQ(1, indexHeader.nameCount);
      EXPECT_FALSE(indexBuildCommand("CLOSE"));
      EXPECT_FALSE(indexBuildCommand("K:\\"));  // the build is over
    }
    closeIndex();
    ASSERT_EQ(0, fileSystem().removeFile("C:\\W.IDX"));
  }
}

}  // namespace
