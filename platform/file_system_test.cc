#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

// The host path relative to the drive, or "!" when the path names nothing.
std::string resolvedUnder(const TempDrive& drive, const char* path) {
  HostPath resolved = resolveDosPath(path);
  if (resolved.error != 0) {
    return "!";
  }
  if (resolved.host == drive.hostDir()) {
    return "";
  }
  std::string prefix = drive.hostDir() + "/";
  if (resolved.host.compare(0, prefix.size(), prefix) != 0) {
    return "outside:" + resolved.host;
  }
  return resolved.host.substr(prefix.size());
}

TEST(DosPath, ResolvesDrivePathsAsDosDoes) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/DIR.LST"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("cd/dir001"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("README.TXT"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("readme.txt"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("aBC"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("Abc"), "x"));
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
      {"C:\\CD\\DIR001", "cd/dir001"},   // lower-case host entries are found
      {"C:\\readme.txt", "README.TXT"},  // the exact DOS form wins
      {"C:\\ABC", "Abc"},                // else the first in byte order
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

TEST(DosPath, CaseBlindMatchInALargeDirectory) {
  TempDrive drive('C');
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "cd/f%03d.zip", i);
    ASSERT_TRUE(writeHostFile(drive.hostPath(name), "x"));
  }
  // '_' sorts between the upper-case and the lower-case letters.
  for (const char* name : {"cd/a_b", "cd/A_b", "cd/a_B", "cd/ZZ"}) {
    ASSERT_TRUE(writeHostFile(drive.hostPath(name), "x"));
  }
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\CD\\F000.ZIP", "cd/f000.zip"},
      {"C:\\CD\\F057.ZIP", "cd/f057.zip"},
      {"C:\\CD\\F099.ZIP", "cd/f099.zip"},
      {"C:\\CD\\A_B", "cd/A_b"},  // the first in byte order of three
      {"C:\\CD\\ZZ", "cd/ZZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, resolvedUnder(drive, c.path));
  }
  for (const char* missing : {"C:\\CD\\F100.ZIP", "C:\\CD\\A", "C:\\CD\\0"}) {
    SCOPED_TRACE(missing);
    EXPECT_FALSE(resolveDosPath(missing).exists);
  }
}

TEST(DosPath, ResolvedDirectoriesFollowChangesOnTheWay) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("area/sub/f.zip"), "x"));
  EXPECT_EQ("area/sub/f.zip", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
  // The exact DOS form of a directory, made later, wins over the match
  // found before.
  ASSERT_TRUE(writeHostFile(drive.hostPath("AREA/SUB/f.zip"), "y"));
  EXPECT_EQ("AREA/SUB/f.zip", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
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

TEST(DosPath, WithoutADriveTheWorkingDirectoryIsTheFloor) {
  TempDrive holder('C');
  ASSERT_TRUE(writeHostFile(holder.hostPath("CD/DIR.LST"), "x"));
  std::string cd = holder.hostPath("CD");
  // The drive is unmapped again so that no drive holds the directory.
  unsetenv("TARVELO_DRIVE_C");
  ScopedWorkingDirectory in(cd);
  EXPECT_EQ(cd + "/DIR.LST", resolveDosPath("..\\..\\DIR.LST").host);
  EXPECT_EQ(kPathNotFound, resolveDosPath("\\DIR.LST").error);
}

TEST(DosPath, UnmappedDriveIsReportedOncePerRun) {
  ScriptedConsole screen;
  ScopedConsole use(screen);
  unsetenv("TARVELO_DRIVE_Q");
  setProgramName("tarvelo-kit");
  EXPECT_FALSE(fileSystem().exists("Q:\\PCB"));
  EXPECT_LT(fileSystem().open("q:\\NEW", kOpenWrite | kOpenCreate), 0);
  setProgramName("tarvelo");
  EXPECT_EQ(
      "tarvelo-kit: drive Q: is not mapped; set TARVELO_DRIVE_Q to the "
      "directory that stands for it\n",
      screen.errorOutput);
}

TEST(PosixFileSystem, CreatesUnderTheDosFormAndHonoursReadOnly) {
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

TEST(PosixFileSystem, CaseBlindLookupSeesEntriesTheCacheHasNotYetRead) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("cd/dir001"), "1"));
  EXPECT_TRUE(fileSystem().exists("C:\\CD\\DIR001"));
  EXPECT_FALSE(fileSystem().exists("C:\\CD\\DIR002"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("cd/dir002"), "2"));
  EXPECT_TRUE(fileSystem().exists("C:\\CD\\DIR002"));
  int handle = fileSystem().open("C:\\CD\\DIR003", kOpenWrite | kOpenCreate);
  ASSERT_GE(handle, 0);
  fileSystem().close(handle);
  EXPECT_TRUE(hostExists(drive.hostPath("cd/DIR003")));
  EXPECT_TRUE(fileSystem().exists("c:\\cd\\dir003"));
}

// What the cache holds is what COPY's wildcards choose from: after each of
// the program's own changes, and after someone else's, the cached names are
// the directory's names on the host.
TEST(PosixFileSystem, CachedNamesFollowTheProgramsOwnChangesAndOthers) {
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

}  // namespace

namespace {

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
  setenv("TARVELO_DRIVE_D", c.hostPath("SUB").c_str(), 1);
  HostPath root = resolveDosPath("\\");
  EXPECT_EQ(root.host, c.hostPath("SUB"));
  setenv("TARVELO_DRIVE_D", saved.c_str(), 1);
  EXPECT_EQ(resolvedUnder(c, "\\SUB"), "SUB");
}

}  // namespace

namespace {

// A host directory outside every drive, with a file in it.
class Outside {
 public:
  Outside() { unsetenv("TARVELO_DRIVE_X"); }
  std::string path(const std::string& relative) const {
    return dir_.hostPath(relative);
  }

 private:
  TempDrive dir_{'X'};
};

TEST(DosPath, LinksAreFollowedOnlyWhereTheyStayInside) {
  TempDrive drive('C');
  TempDrive other('D');
  Outside outside;
  ASSERT_TRUE(writeHostFile(outside.path("SECRET"), "secret"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("REAL/DIR001"), "listing"));
  ASSERT_TRUE(writeHostFile(other.hostPath("AREA/F.ZIP"), "zip"));
  const struct {
    const char* link;
    std::string target;
  } links[] = {
      {"OUT", outside.path("")},         // a directory outside
      {"FILE", outside.path("SECRET")},  // a file outside
      {"UP", ".."},                      // the drive's parent, relatively
      {"LOOP", "LOOP"},                  // leads nowhere
      {"NEWOUT", outside.path("NEW")},   // a file yet to be made outside
      {"IN", "REAL"},                    // a directory inside
      {"DIR002", "REAL/DIR001"},         // a file inside
      {"NEWIN", "REAL/NEW"},             // a file yet to be made inside
      {"AREA", other.hostPath("AREA")},  // into another drive
  };
  for (const auto& l : links) {
    ASSERT_EQ(0, symlink(l.target.c_str(), drive.hostPath(l.link).c_str()));
  }
  forgetDirectory(drive.hostDir());
  ScriptedConsole screen;
  ScopedConsole use(screen);
  FileSystem& files = fileSystem();
  for (const char* refused :
       {"C:\\OUT", "C:\\OUT\\SECRET", "C:\\OUT\\NEW", "C:\\FILE", "C:\\UP",
        "C:\\UP\\..\\ETC", "C:\\LOOP", "C:\\NEWOUT", "C:\\OUT\\.\\SECRET"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(kAccessDenied, resolveDosPath(refused).error);
    EXPECT_FALSE(files.exists(refused));
    EXPECT_FALSE(files.isReadable(refused));
    EXPECT_EQ(-kAccessDenied, files.open(refused, kOpenRead));
    EXPECT_EQ(-kAccessDenied,
              files.open(refused, kOpenWrite | kOpenCreate | kOpenTruncate));
    EXPECT_EQ(kAccessDenied, files.makeDirectory(refused));
  }
  EXPECT_EQ("secret", readHostFile(outside.path("SECRET")));
  EXPECT_FALSE(hostExists(outside.path("NEW")));

  EXPECT_TRUE(files.isDirectory("C:\\IN"));
  EXPECT_TRUE(files.isReadWrite("C:\\in\\dir001"));
  EXPECT_TRUE(files.isReadable("C:\\DIR002"));
  EXPECT_TRUE(files.exists("C:\\AREA\\F.ZIP"));
  EXPECT_FALSE(files.exists("C:\\NEWIN"));
  int handle = files.open("C:\\NEWIN", kOpenWrite | kOpenCreate);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(0, files.close(handle));
  EXPECT_TRUE(hostExists(drive.hostPath("REAL/NEW")));
  EXPECT_TRUE(files.exists("C:\\IN\\NEW"));
}

TEST(DosPath, ADriveGivenAsALinkIsItsResolvedDirectory) {
  TempDrive real('C');
  ASSERT_TRUE(writeHostFile(real.hostPath("PCB/DIR.LST"), "x"));
  const std::string link = real.hostPath("PCB") + "-link";
  ASSERT_EQ(0, symlink(real.hostPath("PCB").c_str(), link.c_str()));
  const std::string saved = std::getenv("TARVELO_DRIVE_C");
  setenv("TARVELO_DRIVE_C", link.c_str(), 1);
  EXPECT_EQ(real.hostPath("PCB/DIR.LST"), resolveDosPath("C:\\DIR.LST").host);
  EXPECT_TRUE(fileSystem().isReadWrite("C:\\DIR.LST"));
  setenv("TARVELO_DRIVE_C", saved.c_str(), 1);
  unlink(link.c_str());
}

TEST(DosPath, FirstRefusedLinkOfARunIsNamedOnce) {
  TempDrive drive('C');
  Outside outside;
  ASSERT_EQ(0,
            symlink(outside.path("").c_str(), drive.hostPath("PCB").c_str()));
  ScriptedConsole screen;
  ScopedConsole use(screen);
  forgetReportedLink();
  // The path is named up to the link, as the caller spelt it.
  EXPECT_FALSE(fileSystem().exists("c:\\pcb\\conf\\DIR.LST"));
  EXPECT_FALSE(fileSystem().exists("C:\\PCB"));
  EXPECT_EQ(
      "tarvelo: c:\\pcb leads outside the drives (symbolic link); refused\n",
      screen.errorOutput);
}

}  // namespace
