#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/drive_warnings.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/host/host.h"
#include "platform/testing/file_system_testing.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

TEST(DosPath, ResolvesDrivePathsAsDosDoes) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/DIR.LST"), "x"));
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\PCB\\DIR.LST", "PCB/DIR.LST"},
      {"c:/pcb/dir.lst", "PCB/DIR.LST"},  // drive letter and names case-blind
      {"C:", ""},
      {"C:\\", ""},
      {"C:PCB\\DIR.LST", "PCB/DIR.LST"},  // taken from the root
      {"C:\\PCB\\", "PCB"},
      {"C:\\..\\..\\PCB", "PCB"},  // .. stops at the drive root
      {"C:\\PCB\\.\\..\\PCB\\DIR.LST", "PCB/DIR.LST"},
      {"C:\\CONFERENCE10", "CONFEREN"},  // new names take the 8.3 form
      {"C:\\PCB\\README.TEXT", "PCB/README.TEX"},
      {"C:\\DIR.", "DIR"},
      {"C:\\A+B", "!"},
      {"C:\\PCB\\D?R", "!"},
      {"C:\\A.B.C", "!"},
      {"C:\\.LST", "!"},
      {"C:\\NOPE\\DIR.LST", "!"},  // a missing directory on the way
      {"", "!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, resolvedUnder(drive, c.path));
  }
}

TEST(DosPath, ResolvedDirectoriesFollowChangesOnTheWay) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("AREA/SUB/F.ZIP"), "x"));
  EXPECT_EQ("AREA/SUB/F.ZIP", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
  // One removed behind the platform's back names nothing at once, and so
  // does a file made in its place.
  std::filesystem::remove_all(drive.hostPath("AREA/SUB"));
  EXPECT_EQ("!", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("AREA/SUB"), "file"));
  EXPECT_EQ("!", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
}

TEST(DosPath, RelativePathsStayOnTheWorkingDirectorysDrive) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/CD/DIR.LST"), "x"));
  ScopedWorkingDirectory cd(drive.hostPath("PCB/CD"));
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"DIR.LST", "PCB/CD/DIR.LST"},
      {".", "PCB/CD"},
      {"..\\..\\..\\..\\PCB", "PCB"},  // clamps at the drive root
      {"\\PCB", "PCB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, resolvedUnder(drive, c.path));
  }
}

TEST(DosPath, UnmappedDriveIsReportedOncePerRun) {
  ScriptedConsole screen;
  ScopedConsole use(screen);
  ShownDriveWarnings shown;
  ScopedDriveWarnings warnings(shown);
  hostSetEnvironment("TARVELO_DRIVE_Q", nullptr);
  setProgramName("tarvelo-kit");
  EXPECT_FALSE(fileSystem().exists("Q:\\PCB"));
  EXPECT_LT(fileSystem().open("q:\\NEW", kOpenWrite | kOpenCreate), 0);
  setProgramName("tarvelo");
  EXPECT_EQ(
      "tarvelo-kit: drive Q: is not mapped; set TARVELO_DRIVE_Q to the "
      "directory that stands for it\n",
      screen.errorOutput);
}

TEST(FileSystem, CreatesUnderTheDosFormAndHonoursReadOnly) {
  TempDrive drive('C');
  FileSystem& files = fileSystem();
  EXPECT_EQ(0, files.makeDirectory("C:\\pcb"));
  EXPECT_EQ(kAccessDenied, files.makeDirectory("C:\\PCB"));
  int handle = files.open("c:\\pcb\\dlpath.lst", kOpenWrite | kOpenCreate);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(3, files.write(handle, "abc", 3));
  EXPECT_EQ(0, files.close(handle));
  EXPECT_EQ("abc", readHostFile(drive.hostPath("PCB/DLPATH.LST")));
  EXPECT_TRUE(files.isReadWrite("C:\\PCB\\DLPATH.LST"));

  setHostReadOnly(drive.hostPath("PCB/DLPATH.LST"), true);
  EXPECT_TRUE(files.isReadable("C:\\PCB\\DLPATH.LST"));
  EXPECT_FALSE(files.isReadWrite("C:\\PCB\\DLPATH.LST"));
  EXPECT_EQ(-kAccessDenied, files.open("C:\\PCB\\DLPATH.LST", kOpenWrite));
  EXPECT_EQ(kAccessDenied, files.removeFile("C:\\PCB\\DLPATH.LST"));
  setHostReadOnly(drive.hostPath("PCB/DLPATH.LST"), false);

  EXPECT_EQ(0, files.renameFile("C:\\PCB\\DLPATH.LST", "C:\\PCB\\OLD.LST"));
  EXPECT_FALSE(files.exists("C:\\PCB\\DLPATH.LST"));
  EXPECT_EQ(0, files.removeFile("C:\\PCB\\old.lst"));
  EXPECT_FALSE(files.exists("C:\\PCB\\OLD.LST"));
  EXPECT_EQ(-kFileNotFound, files.open("C:\\PCB\\OLD.LST", kOpenRead));
  EXPECT_EQ(-kPathNotFound,
            files.open("C:\\NONE\\X", kOpenCreate | kOpenWrite));
}

// What the cache holds is what COPY's wildcards choose from: after each of
// the program's own changes, and after someone else's, the cached names are
// the directory's names on the host.
TEST(FileSystem, CachedNamesFollowTheProgramsOwnChangesAndOthers) {
  TempDrive drive('C');
  FileSystem& files = fileSystem();
  ASSERT_TRUE(writeHostFile(drive.hostPath("a/dir001"), "1"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("a/dir002"), "2"));
  const std::string dir = drive.hostPath("a");
  auto cached = [&dir] {
    const std::vector<std::string>* names = nullptr;
    EXPECT_EQ(0, directoryNames(dir, &names));
    std::string joined;
    for (const std::string& name :
         names != nullptr ? *names : std::vector<std::string>{}) {
      joined += name + " ";
    }
    return joined;
  };
  EXPECT_EQ("dir001 dir002 ", cached());
  const int handle = files.open("C:\\A\\DIR003", kOpenWrite | kOpenCreate);
  ASSERT_GE(handle, 0);
  files.close(handle);
  EXPECT_EQ("DIR003 dir001 dir002 ", cached());
  EXPECT_EQ(0, files.makeDirectory("C:\\A\\SUB"));
  EXPECT_EQ(0, files.removeFile("C:\\A\\DIR001"));
  EXPECT_EQ(0, files.renameFile("C:\\A\\DIR002", "C:\\A\\DIR004"));
  EXPECT_EQ("DIR003 DIR004 SUB ", cached());
  EXPECT_TRUE(files.exists("c:\\a\\dir003"));
  EXPECT_FALSE(files.exists("C:\\A\\DIR002"));
  // Someone else's change after the program's own is still seen.
  ASSERT_TRUE(writeHostFile(drive.hostPath("a/dir005"), "5"));
  EXPECT_EQ("DIR003 DIR004 SUB dir005 ", cached());
  EXPECT_TRUE(files.exists("C:\\A\\DIR005"));
  std::filesystem::remove(drive.hostPath("a/dir005"));
  EXPECT_EQ("DIR003 DIR004 SUB ", cached());
}

// The current drive is remembered between lookups; a change of the working
// directory or of a drive setting in between must still be seen.
TEST(DosPath, CurrentDriveFollowsWorkingDirectoryAndSettings) {
  TempDrive c('C');
  TempDrive d('D');
  ASSERT_TRUE(writeHostFile(c.hostPath("SUB/X"), ""));
  ScopedWorkingDirectory inC(c.hostPath("SUB"));
  EXPECT_EQ(resolvedUnder(c, "X"), "SUB/X");
  EXPECT_EQ(resolvedUnder(c, "\\SUB"), "SUB");
  {
    ScopedWorkingDirectory inD(d.hostDir());
    EXPECT_EQ(resolvedUnder(d, "\\X"), "X");
  }
  EXPECT_EQ(resolvedUnder(c, "\\SUB\\X"), "SUB/X");
  // Drive D: now names a directory inside C:, which makes it the innermost
  // drive that holds the working directory.
  const std::string saved = std::getenv("TARVELO_DRIVE_D");
  hostSetEnvironment("TARVELO_DRIVE_D", c.hostPath("SUB").c_str());
  HostPath root = resolveDosPath("\\");
  EXPECT_EQ(root.host, c.hostPath("SUB"));
  hostSetEnvironment("TARVELO_DRIVE_D", saved.c_str());
  EXPECT_EQ(resolvedUnder(c, "\\SUB"), "SUB");
}

}  // namespace
