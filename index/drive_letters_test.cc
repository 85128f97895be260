#include "index/drive_letters.h"

#include <gtest/gtest.h>

#include <string>

#include "index/index_fixture.h"
#include "lists/progress_log.h"
#include "platform/dos_error.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/forwarding_file_system.h"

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

  ProgressLog progress;
};

TEST_F(RewriteDriveLetters, WritesTheLetterIntoEveryPathRecord) {
  const std::string tail = "K:\\PARTIAL";  // no whole record: left alone
  writeFile("Q.IDX", indexWith({"K:\\A\\", "K:\\B\\", "Z:\\C\\"}, tail));
  ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
  EXPECT_TRUE(rewriteDriveLetters('m', progress));  // as given, not upper-cased
  EXPECT_EQ("1\n2\n3\nend\n", progress.log);
  const std::string rewritten =
      indexWith({"m:\\A\\", "m:\\B\\", "m:\\C\\"}, tail);
  EXPECT_EQ(rewritten, readFile("Q.IDX"));

  // A second run with the same letter changes nothing.
  EXPECT_TRUE(rewriteDriveLetters('m', progress));
  closeIndex();
  EXPECT_EQ(rewritten, readFile("Q.IDX"));
}

TEST_F(RewriteDriveLetters, WithoutPathRecordsOnlyEndsThePass) {
  const std::string cases[] = {
      indexWith({}), indexWith({}, std::string(63, 'x')),
      headerBytes(9, {}),  // shorter than its name records
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    writeFile("Q.IDX", bytes);
    ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
    progress.log.clear();
    EXPECT_TRUE(rewriteDriveLetters('K', progress));
    EXPECT_EQ("end\n", progress.log);
    closeIndex();
    EXPECT_EQ(bytes, readFile("Q.IDX"));
  }
}

TEST_F(RewriteDriveLetters, CostsOneReadAndOneWritePerBlockOfRecords) {
  const int64_t records = 2 * kRewriteBlockRecords + 3;
  std::string bytes = headerBytes(0, {});
  for (int64_t i = 0; i < records; ++i) {
    bytes += pathRecordBytes("K:\\A\\");
  }
  writeFile("Q.IDX", bytes);
  ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
  FaultyFileSystem counting(fileSystem());
  ScopedFileSystem use(counting);
  EXPECT_TRUE(rewriteDriveLetters('D', progress));
  EXPECT_EQ(1, counting.calls(FileOp::seek));
  EXPECT_EQ(3, counting.calls(FileOp::read));
  EXPECT_EQ(3, counting.calls(FileOp::write));
  closeIndex();
  for (size_t at = kIndexHeaderSize; at < bytes.size(); at += kPathRecordSize) {
    bytes[at] = 'D';
  }
  EXPECT_EQ(bytes, readFile("Q.IDX"));
}

TEST_F(RewriteDriveLetters, StopsAtTheFirstFailure) {
  // Two whole blocks and two records more; record n holds the path Kn.
  constexpr int64_t records = 2 * kRewriteBlockRecords + 2;
  auto indexOf = [](int64_t rewritten) {
    std::string bytes = headerBytes(0, {});
    for (int64_t n = 1; n <= records; ++n) {
      const std::string path = std::to_string(n) + "\\";
      bytes += pathRecordBytes(((n <= rewritten ? "D:" : "K:") + path).c_str());
    }
    return bytes;
  };
  auto progressTo = [](int64_t last) {
    std::string log;
    for (int64_t n = 1; n <= last; ++n) {
      log += std::to_string(n) + "\n";
    }
    return log + "end\n";
  };
  const struct {
    FileOp op;
    int call;
    int64_t rewritten;  // records rewritten before the failure
    int64_t shown;      // the last record told, -1 for no progress at all
  } cases[] = {
      {FileOp::read, 2, kRewriteBlockRecords, kRewriteBlockRecords},
      // The records of a block are told before its write.
      {FileOp::write, 2, kRewriteBlockRecords, 2 * kRewriteBlockRecords},
      {FileOp::write, 1, 0, kRewriteBlockRecords},
      // Without the file size nothing is done, nothing told.
      {FileOp::seek, 1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << " " << c.call);
    writeFile("Q.IDX", indexOf(0));
    ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
    progress.log.clear();
    {
      FaultyFileSystem faulty(fileSystem());
      faulty.failCall(c.op, c.call, kReadFault);
      ScopedFileSystem use(faulty);
      EXPECT_FALSE(rewriteDriveLetters('D', progress));
    }
    closeIndex();
    EXPECT_EQ(c.shown < 0 ? "" : progressTo(c.shown), progress.log);
    EXPECT_EQ(indexOf(c.rewritten), readFile("Q.IDX"));
  }

  // A read that brings one whole record and a piece of the next: that record
  // is rewritten and told, and the rewrite ends there.
  struct ShortSecondRead : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    long readAt(int handle, int64_t offset, void* buffer,
                size_t count) override {
      ++reads;
      return ForwardingFileSystem::readAt(
          handle, offset, buffer,
          reads == 2 ? kPathRecordSize + kPathRecordSize / 2 : count);
    }
    int reads = 0;
  };
  writeFile("Q.IDX", indexOf(0));
  ASSERT_TRUE(openIndex("C:\\Q.IDX", "r+b"));
  progress.log.clear();
  {
    ShortSecondRead shortRead(fileSystem());
    ScopedFileSystem use(shortRead);
    EXPECT_FALSE(rewriteDriveLetters('D', progress));
  }
  closeIndex();
  EXPECT_EQ(progressTo(kRewriteBlockRecords + 1), progress.log);
  EXPECT_EQ(indexOf(kRewriteBlockRecords + 1), readFile("Q.IDX"));
}

}  // namespace
