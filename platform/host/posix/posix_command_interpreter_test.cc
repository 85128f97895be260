// COPY where the POSIX host shows what it does: symbolic links on either
// side, and a file system that fills up.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/codes/dos_codes.h"
#include "platform/command_interpreter.h"
#include "platform/drive_warnings.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/stream.h"
#include "platform/testing/copy_fixture.h"
#include "platform/testing/media_testing.h"
#include "platform/testing/temp_drive.h"

namespace {

// Links on either side of a COPY: one that leads out of the drives stops the
// whole COPY before anything is copied; one that stays inside is copied as
// the file it leads to.
TEST_F(Copy, LinksOutOfTheDrivesStopTheCopy) {
  forgetReportedLink();
  ShownDriveWarnings shown;
  ScopedDriveWarnings warnings(shown);
  TempDrive outsideDir('X');
  unsetenv("TARVELO_DRIVE_X");
  ASSERT_TRUE(writeHostFile(outsideDir.hostPath("HOSTNAME"), "secret"));
  ASSERT_TRUE(writeHostFile(outsideDir.hostPath("VICTIM"), "precious"));
  const std::string secret = outsideDir.hostPath("HOSTNAME");
  const std::string victim = outsideDir.hostPath("VICTIM");
  const struct {
    const char* link;
    std::string target;
    const char* line;
  } cases[] = {
      {"CD/DIR003", secret, "COPY DIR???. C:\\PCB >NUL"},
      {"CD/DIR003", "DIR003", "COPY DIR???. C:\\PCB >NUL"},  // a loop
      {"CD/DIR003", secret, "COPY DIR003 C:\\PCB >NUL"},
      {"CD/DIR003", secret, "COPY C:\\CD C:\\PCB >NUL"},
      {"PCB/DIR001", victim, "COPY DIR???. C:\\PCB >NUL"},
      {"PCB/DIR001", victim, "COPY DIR001 C:\\PCB\\DIR001 >NUL"},
      {"PCB/DIR001", outsideDir.hostDir(), "COPY DIR001 C:\\PCB\\DIR001 >NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target + ": " + c.line);
    const std::string link = drive_.hostPath(c.link);
    ASSERT_EQ(0, symlink(c.target.c_str(), link.c_str()));
    forgetDirectory(hostParentOf(link));
    EXPECT_EQ(kAccessDenied, run(c.line));
    EXPECT_FALSE(hostExists(drive_.hostPath("PCB/DIR")));
    EXPECT_FALSE(hostExists(drive_.hostPath("PCB/DIR003")));
    EXPECT_EQ("precious", readHostFile(victim));
    EXPECT_FALSE(hostExists(outsideDir.hostPath("DIR001")));
    unlink(link.c_str());
    forgetDirectory(hostParentOf(link));
  }
  EXPECT_NE(std::string::npos,
            screen_.errorOutput.find(
                "DIR003 leads outside the drives (symbolic link); refused"));

  ASSERT_EQ(0, symlink("DIR.LST", drive_.hostPath("CD/DIR003").c_str()));
  ASSERT_EQ(0, symlink("../CD/DIR002", drive_.hostPath("PCB/DIR002").c_str()));
  forgetDirectory(drive_.hostPath("CD"));
  forgetDirectory(drive_.hostPath("PCB"));
  EXPECT_EQ(0, run("COPY DIR???. C:\\PCB >NUL"));
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("PCB/DIR003")));
  EXPECT_EQ("bytes of DIR001", readHostFile(drive_.hostPath("PCB/DIR001")));
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB\\DIR002 >NUL"));
  EXPECT_EQ("bytes of DIR.LST",
            readHostFile(drive_.hostPath("CD/DIR002/DIR.LST")));
}

// A small tmpfs mounted inside a drive stands for a full disk.
class FullDisk : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writeHostFile(drive_.hostPath("FULL/.keep"), ""));
    mounted_ = mount("tmpfs", drive_.hostPath("FULL").c_str(), "tmpfs", 0,
                     "size=64k") == 0;
    if (!mounted_) {
      GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    }
  }
  void TearDown() override {
    if (mounted_) {
      umount(drive_.hostPath("FULL").c_str());
    }
  }

  TempDrive drive_{'C'};
  bool mounted_ = false;
};

TEST_F(FullDisk, CopyReportsDiskFullAndLeavesNoPartialFile) {
  ASSERT_TRUE(
      writeHostFile(drive_.hostPath("BIG.IDX"), std::string(256 * 1024, 'x')));
  EXPECT_EQ(kDiskFull,
            commandInterpreter().run("COPY C:\\BIG.IDX C:\\FULL >NUL"));
  EXPECT_FALSE(hostExists(drive_.hostPath("FULL/BIG.IDX")));
}

TEST_F(FullDisk, StreamReportsDiskFullByTheTimeItCloses) {
  auto out = openStream("C:\\FULL\\DIR.", "wt");
  ASSERT_TRUE(out);
  std::string line(99, '-');
  line += '\n';
  bool allTaken = true;
  for (int i = 0; i < 1000 && allTaken; ++i) {
    allTaken = out->puts(line.c_str());
  }
  int closed = out->close();
  EXPECT_TRUE(!allTaken || closed == kDiskFull);
  EXPECT_EQ(kDiskFull, out->lastError());
}

}  // namespace
