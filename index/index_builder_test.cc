#include "index/index_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index_fixture.h"
#include "platform/dos_error.h"
#include "platform/forwarding_file_system.h"
#include "platform/testing/faulty_file_system.h"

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
  EXPECT_FALSE(hostExists(host("IDXPATHS.$$$")));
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
  EXPECT_FALSE(hostExists(host("IDXPATHS.$$$")));
  EXPECT_FALSE(addIndexName("LOST.TXT"));
}

TEST_F(IndexBuild, EmptyBuildIsTheHeaderAlone) {
  ASSERT_TRUE(build("E.IDX", {}));
  EXPECT_EQ(std::string(128, '\0'), readFile("E.IDX"));
}

TEST_F(IndexBuild, LeftoverPathFileDoesNotDisturb) {
  writeFile("IDXPATHS.$$$", pathRecordBytes("X:\\OLD1") +
                                pathRecordBytes("X:\\OLD2") +
                                pathRecordBytes("X:\\OLD3"));
  ASSERT_TRUE(build("N.IDX", {"K:\\NEW\\", "A.TXT"}));
  EXPECT_EQ(headerBytes(1, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                nameRecordBytes("A       TXT", 0) +
                pathRecordBytes("K:\\NEW\\"),
            readFile("N.IDX"));
  EXPECT_FALSE(hostExists(host("IDXPATHS.$$$")));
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
  const struct {
    int failingWrite;  // writes: 1 zero header, 2 path, 3 name, 4 copied path
    bool pathAdded;
    bool nameAdded;
    bool closed;
  } cases[] = {
      {2, false, true, true},
      {3, true, false, true},
      {4, true, true, false},
      {5, true, true, false},  // the finished header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingWrite);
    ASSERT_TRUE(openIndex("C:\\W.IDX", "w+b"));
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(FileOp::write, c.failingWrite, kDiskFull);
    ScopedFileSystem use(faulty);
    ASSERT_TRUE(indexBuildCommand("OPEN"));
    EXPECT_EQ(c.pathAdded, indexBuildCommand("K:\\"));
    EXPECT_EQ(c.nameAdded, addIndexName("NAME"));
    EXPECT_EQ(1, indexHeader.nameCount);  // counted even when not written
    EXPECT_EQ(c.closed, indexBuildCommand("CLOSE"));
    EXPECT_EQ(-1, pathTempHandle);
    EXPECT_FALSE(hostExists(host("IDXPATHS.$$$")));
    closeIndex();
    ASSERT_EQ(0, fileSystem().removeFile("C:\\W.IDX"));
  }
}

// A build given its own file of path records creates it new and deletes it;
// a file that has the name already is not taken over.
TEST_F(IndexBuild, OwnPathFileIsCreatedNewAndDeleted) {
  writeFile("IDXPATHS.$$$", "a user's file");
  writeFile("TAKEN.$$$", "another build's");
  ASSERT_TRUE(openIndex("C:\\N.IDX", "w+b"));
  EXPECT_FALSE(openIndexBuild("C:\\TAKEN.$$$"));
  EXPECT_EQ(-1, pathTempHandle);
  EXPECT_EQ("another build's", readFile("TAKEN.$$$"));
  ASSERT_TRUE(openIndexBuild("C:\\SUB.$$$"));
  EXPECT_TRUE(hostExists(host("SUB.$$$")));
  ASSERT_TRUE(indexBuildCommand("K:\\ONE\\"));
  ASSERT_TRUE(addIndexName("A.TXT"));
  ASSERT_TRUE(indexBuildCommand("CLOSE"));
  EXPECT_EQ(0, pathTempRemoveError);
  closeIndex();
  EXPECT_FALSE(hostExists(host("SUB.$$$")));
  EXPECT_EQ("a user's file", readFile("IDXPATHS.$$$"));
  EXPECT_EQ(headerBytes(1, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                nameRecordBytes("A       TXT", 0) +
                pathRecordBytes("K:\\ONE\\"),
            readFile("N.IDX"));
}

class RefusingRemoval : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int removeFile(const char*) override { return kAccessDenied; }
};

TEST_F(IndexBuild, CloseReportsAPathFileThatCannotBeDeleted) {
  ASSERT_TRUE(openIndex("C:\\N.IDX", "w+b"));
  ASSERT_TRUE(openIndexBuild("C:\\P.$$$"));
  ASSERT_TRUE(indexBuildCommand("K:\\"));
  {
    RefusingRemoval refusing(fileSystem());
    ScopedFileSystem use(refusing);
    EXPECT_FALSE(indexBuildCommand("CLOSE"));
  }
  EXPECT_EQ(kAccessDenied, pathTempRemoveError);
  EXPECT_EQ(-1, pathTempHandle);
  closeIndex();
  // The index itself is finished.
  EXPECT_EQ(headerBytes(0, {}) + pathRecordBytes("K:\\"), readFile("N.IDX"));
  EXPECT_TRUE(hostExists(host("P.$$$")));
}

}  // namespace
