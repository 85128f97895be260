#include "platform/drives/dos_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/stream.h"
#include "platform/testing/temp_drive.h"

namespace {

std::string bytesOf(const char* path) {
  std::string bytes;
  return readWholeFile(path, bytes) == 0 ? bytes : "(cannot be read)";
}

// A name kept as typed is found by itself (never by its 8.3 form, which
// names another file here), else by a name that differs only in case, and
// is created under the name typed; the drive's other names keep DOS's rules.
TEST(KeepNameAsTyped, FindsAndCreatesTheNameTyped) {
  TempDrive drive('H');
  ASSERT_TRUE(writeHostFile(drive.hostPath("manifest.txt"), "one"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("manifest2.txt"), "two"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("Read Me.TXT"), "three"));
  keepNameAsTyped('H', "manifest2.txt", false);
  keepNameAsTyped('h', "read me.txt", false);
  keepNameAsTyped('H', "my-guide-page.html", true);

  EXPECT_EQ("two", bytesOf("H:\\manifest2.txt"));
  EXPECT_EQ("three", bytesOf("H:\\read me.txt"));
  // Not kept: DOS cuts it to MANIFEST.TXT.
  EXPECT_EQ("one", bytesOf("H:\\manifest3.txt"));

  std::unique_ptr<Stream> out = openStream("H:\\my-guide-page.html", "wb");
  ASSERT_TRUE(out);
  EXPECT_EQ(0, out->close());
  EXPECT_TRUE(hostExists(drive.hostPath("my-guide-page.html")));
  EXPECT_FALSE(hostExists(drive.hostPath("MY-GUIDE.HTM")));
}

// An output is created by exactly the name typed, beside a file whose name
// differs from it only in case, which stays as it was.
TEST(KeepNameAsTyped, AnOutputNeverTakesAnotherFilesName) {
  TempDrive drive('H');
  ASSERT_TRUE(writeHostFile(drive.hostPath("REPORT.HTML"), "old"));
  keepNameAsTyped('H', "report.html", true);
  std::unique_ptr<Stream> out = openStream("H:\\report.html", "wb");
  ASSERT_TRUE(out);
  ASSERT_EQ(1u, out->write("n", 1));
  EXPECT_EQ(0, out->close());
  EXPECT_EQ("old", readHostFile(drive.hostPath("REPORT.HTML")));
  EXPECT_EQ("n", readHostFile(drive.hostPath("report.html")));
}

}  // namespace
