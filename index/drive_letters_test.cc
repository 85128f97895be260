#include "index/drive_letters.h"

#include <gtest/gtest.h>

#include <string>

#include "index/index_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/scripted_console.h"

namespace {

class RewriteDriveLetters : public IndexTest {
 protected:
  // An index of two names and the given path records, plus tail bytes.
  std::string indexWith(std::initializer_list<const char*> paths,
                        const std::string& tail = "") {
    std::string bytes = headerBytes(2, {}) + nameRecordBytes("ONE", 0) +
                        nameRecordBytes("TWO", 1);
    for (const char* path : paths) {
      bytes += pathRecordBytes(path);
    }
    return bytes + tail;
  }

  ScriptedConsole screen;
  ScopedConsole useScreen{screen};
};

TEST_F(RewriteDriveLetters, WritesTheLetterIntoEveryPathRecord) {
  const std::string tail = "K:\\PARTIAL";  // no whole record: left alone
  writeFile("Q.IDX", indexWith({"K:\\A\\", "K:\\B\\", "Z:\\C\\"}, tail));
  ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
  EXPECT_TRUE(rewriteDriveLetters('m'));  // used as given, not upper-cased
  EXPECT_EQ("Processing Path   1\rProcessing Path   2\rProcessing Path   3\r\n",
            screen.output);
  const std::string rewritten =
      indexWith({"m:\\A\\", "m:\\B\\", "m:\\C\\"}, tail);
  EXPECT_EQ(rewritten, readFile("Q.IDX"));

  // A second run with the same letter changes nothing.
  EXPECT_TRUE(rewriteDriveLetters('m'));
  closeIndex();
  EXPECT_EQ(rewritten, readFile("Q.IDX"));
}

TEST_F(RewriteDriveLetters, WithoutPathRecordsOnlyEndsTheLine) {
  const std::string cases[] = {
      indexWith({}), indexWith({}, std::string(63, 'x')),
      headerBytes(9, {}),  // shorter than its name records
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    writeFile("Q.IDX", bytes);
    ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
    screen.output.clear();
    EXPECT_TRUE(rewriteDriveLetters('K'));
    EXPECT_EQ("\n", screen.output);
    closeIndex();
    EXPECT_EQ(bytes, readFile("Q.IDX"));
  }
}

TEST_F(RewriteDriveLetters, CostsOneReadAndOneWritePerRecord) {
  writeFile("Q.IDX", indexWith({"K:\\A\\", "K:\\B\\", "K:\\C\\", "K:\\D\\"}));
  ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  EXPECT_TRUE(rewriteDriveLetters('D'));
  EXPECT_EQ(1, counting.calls(FileOp::seek));
  EXPECT_EQ(4, counting.calls(FileOp::read));
  EXPECT_EQ(4, counting.calls(FileOp::write));
}

TEST_F(RewriteDriveLetters, StopsAtTheFirstFailure) {
  const auto paths = {"K:\\A\\", "K:\\B\\", "K:\\C\\", "K:\\D\\", "K:\\E\\"};
  const struct {
    FileOp op;
    int call;
    std::string output;
    std::string file;
  } cases[] = {
      {FileOp::read, 4,
       "Processing Path   1\rProcessing Path   2\rProcessing Path   3\r\n",
       indexWith({"D:\\A\\", "D:\\B\\", "D:\\C\\", "K:\\D\\", "K:\\E\\"})},
      // The progress line of the record comes before its write.
      {FileOp::write, 2, "Processing Path   1\rProcessing Path   2\r\n",
       indexWith({"D:\\A\\", "K:\\B\\", "K:\\C\\", "K:\\D\\", "K:\\E\\"})},
      // Without the file size nothing is done, nothing shown.
      {FileOp::seek, 1, "", indexWith(paths)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    writeFile("Q.IDX", indexWith(paths));
    ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
    screen.output.clear();
    {
      FaultyFileSystem faulty(fileSystem());
      faulty.failCall(c.op, c.call, kReadFault);
      ScopedFileSystem use(faulty);
      EXPECT_FALSE(rewriteDriveLetters('D'));
    }
    closeIndex();
    EXPECT_EQ(c.output, screen.output);
    EXPECT_EQ(c.file, readFile("Q.IDX"));
  }
}

}  // namespace
