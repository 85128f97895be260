/*
 * Sends command lines to COPY and judges it by the status returned, the text on the screen and the
 * files on the host afterwards. Sources without a path are looked up in CD, while most targets lie
 * in PCB, so source and copy stay apart unless a case makes them meet.
 */
#include "platform/command_interpreter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/testing/copy_fixture.h"
#include "platform/testing/temp_drive.h"

namespace {

// The three question marks take up to three characters and the bare dot allows no extension: DIR,
// DIR1 and DIR001 fit, DIR0001 has one too many. DIR002 fits by name, so it is the test for a
// regular file that keeps it out.
TEST_F(Copy, WildcardSelectsDosNamesOfRegularFilesOnly) {
  EXPECT_EQ(0, run("COPY DIR???. C:\\PCB >NUL"));
  EXPECT_EQ("", screen_.output);
  EXPECT_EQ("bytes of DIR", readHostFile(drive_.hostPath("PCB/DIR")));
  EXPECT_EQ("bytes of dir1", readHostFile(drive_.hostPath("PCB/DIR1")));
  EXPECT_EQ("bytes of DIR001", readHostFile(drive_.hostPath("PCB/DIR001")));
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/DIR.LST")));
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/DIR0001")));
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/DIR002")));
}

TEST_F(Copy, ReportsAsDosUnlessSilenced) {
  // Runs of blanks count as one separator. `c:` here is the drive's root; were it CD, the file
  // would meet itself and be refused.
  EXPECT_EQ(0, run("copy   dir.lst   c: > nul"));
  EXPECT_EQ("", screen_.output);
  EXPECT_EQ(0, run("COPY QUORIN02.IDX C:\\PCB\\"));
  // The count is padded to nine places: eight blanks and the 1.
  EXPECT_EQ("        1 file(s) copied\n", screen_.output);
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("DIR.LST")));
  EXPECT_TRUE(hostExists(drive_.hostPath("PCB/QUORIN02.IDX")));
}

TEST_F(Copy, DestinationThatIsNoDirectoryNamesTheTargetFile) {
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB\\old >NUL"));
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("PCB/OLD")));
  // Reads back what the first copy wrote, hence the same bytes again.
  EXPECT_EQ(0, run("COPY ..\\PCB\\OLD C:\\PCB\\NEWNAME.LST >NUL"));
  EXPECT_EQ("bytes of DIR.LST",
            readHostFile(drive_.hostPath("PCB/NEWNAME.LST")));
}

TEST_F(Copy, FailuresGiveDosStatuses) {
  setHostReadOnly(drive_.hostPath("PCB/OLD"), true);
  // A missing file and a missing directory give different errors. The last four rows are refused
  // by run itself, before any path is looked at.
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"COPY MISSING.LST C:\\PCB >NUL", kFileNotFound},
      {"COPY X*.* C:\\PCB >NUL", kFileNotFound},  // the wildcard matches none
      {"COPY NOPE\\DIR.LST C:\\PCB >NUL", kPathNotFound},
      {"COPY DIR.LST C:\\NOPE\\X >NUL", kPathNotFound},
      {"COPY DIR.LST C:\\PCB\\OLD >NUL", kAccessDenied},  // read-only target
      {"COPY DIR.LST . >NUL", kAccessDenied},             // onto itself
      {"COPY DIR.LST C:\\CD\\dir.lst >NUL", kAccessDenied},
      {"DEL DIR.LST", kInvalidFunction},
      {"COPY DIR.LST", kInvalidFunction},
      {"COPY DIR.LST C:\\PCB C:\\X", kInvalidFunction},
      {"COPY DIR.LST C:\\PCB >OUT", kInvalidFunction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.status, run(c.line));
  }
  // Refusal must precede the truncating open, or the old bytes would be gone despite the right
  // status.
  EXPECT_EQ("old", readHostFile(drive_.hostPath("PCB/OLD")));
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("CD/DIR.LST")));
}

TEST_F(Copy, CopyOfAReadOnlyFileIsWritable) {
  setHostReadOnly(drive_.hostPath("CD/DIR.LST"), true);
  // Bytes and dates are carried over, the read-only state is not.
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB >NUL"));
  EXPECT_TRUE(fileSystem().isReadWrite("C:\\PCB\\DIR.LST"));
  setHostReadOnly(drive_.hostPath("CD/DIR.LST"), false);
}

TEST_F(Copy, DestinationWithABlankIsRefusedBeforeAnythingIsCopied) {
  ASSERT_TRUE(writeHostFile(drive_.hostPath("PCB/OTHER/KEEP"), "keep"));
  for (const char* line :
       {"COPY DIR???. C:\\PCB\\OTHER X >NUL", "COPY DIR.LST C:\\PCB\\OTHER X",
        "COPY DIR.LST C:\\PCB\\OTHER\tX>NUL"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(kInvalidFunction, run(line));
  }
  // The second line has no redirection, so only a return ahead of the report leaves the screen
  // empty.
  EXPECT_EQ("", screen_.output);
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/OTHER/DIR.LST")));
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/OTHER/DIR001")));
  // Blanks that only separate the destination from the redirection are no
  // part of it.
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB\\OTHER   \t >NUL  "));
  EXPECT_TRUE(hostExists(drive_.hostPath("PCB/OTHER/DIR.LST")));
}

}  // namespace
