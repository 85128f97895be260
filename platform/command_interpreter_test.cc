#include "platform/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/stream.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

// A CD-ROM template directory as the working directory, drive C: beside it.
class Copy : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DIR", "dir1", "DIR001", "DIR.LST", "DIR0001",
                             "QUORIN02.IDX", "DIR002/KEEP"}) {
      ASSERT_TRUE(writeHostFile(drive_.hostPath(std::string("CD/") + name),
                                std::string("bytes of ") + name));
    }
    ASSERT_TRUE(writeHostFile(drive_.hostPath("PCB/OLD"), "old"));
    cd_ = std::make_unique<ScopedWorkingDirectory>(drive_.hostPath("CD"));
  }

  int run(const std::string& line) {
    return commandInterpreter().run(line.c_str());
  }

  TempDrive drive_{'C'};
  std::unique_ptr<ScopedWorkingDirectory> cd_;
  ScriptedConsole screen_;
  ScopedConsole useScreen_{screen_};
};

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
  EXPECT_EQ(0, run("copy   dir.lst   c: > nul"));
  EXPECT_EQ("", screen_.output);
  EXPECT_EQ(0, run("COPY QUORIN02.IDX C:\\PCB\\"));
  EXPECT_EQ("        1 file(s) copied\n", screen_.output);
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("DIR.LST")));
  EXPECT_TRUE(hostExists(drive_.hostPath("PCB/QUORIN02.IDX")));
}

TEST_F(Copy, DestinationThatIsNoDirectoryNamesTheTargetFile) {
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB\\old >NUL"));
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("PCB/OLD")));
  EXPECT_EQ(0, run("COPY ..\\PCB\\OLD C:\\PCB\\NEWNAME.LST >NUL"));
  EXPECT_EQ("bytes of DIR.LST",
            readHostFile(drive_.hostPath("PCB/NEWNAME.LST")));
}

TEST_F(Copy, FailuresGiveDosStatuses) {
  setHostReadOnly(drive_.hostPath("PCB/OLD"), true);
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
  EXPECT_EQ("old", readHostFile(drive_.hostPath("PCB/OLD")));
  EXPECT_EQ("bytes of DIR.LST", readHostFile(drive_.hostPath("CD/DIR.LST")));
}

TEST_F(Copy, CopyOfAReadOnlyFileIsWritable) {
  setHostReadOnly(drive_.hostPath("CD/DIR.LST"), true);
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB >NUL"));
  struct stat info;
  ASSERT_EQ(0, stat(drive_.hostPath("PCB/DIR.LST").c_str(), &info));
  EXPECT_NE(0u, info.st_mode & S_IWUSR);
}

TEST_F(Copy, DestinationWithABlankIsRefusedBeforeAnythingIsCopied) {
  ASSERT_TRUE(writeHostFile(drive_.hostPath("PCB/OTHER/KEEP"), "keep"));
  for (const char* line :
       {"COPY DIR???. C:\\PCB\\OTHER X >NUL", "COPY DIR.LST C:\\PCB\\OTHER X",
        "COPY DIR.LST C:\\PCB\\OTHER\tX>NUL"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(kInvalidFunction, run(line));
  }
  EXPECT_EQ("", screen_.output);
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/OTHER/DIR.LST")));
  EXPECT_FALSE(hostExists(drive_.hostPath("PCB/OTHER/DIR001")));
  // Blanks that only separate the destination from the redirection are no
  // part of it.
  EXPECT_EQ(0, run("COPY DIR.LST C:\\PCB\\OTHER   \t >NUL  "));
  EXPECT_TRUE(hostExists(drive_.hostPath("PCB/OTHER/DIR.LST")));
}

// Links on either side of a COPY: one that leads out of the drives stops the
// whole COPY before anything is copied; one that stays inside is copied as
// the file it leads to.
TEST_F(Copy, LinksOutOfTheDrivesStopTheCopy) {
  forgetReportedLink();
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
