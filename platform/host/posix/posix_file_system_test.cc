// The file system where the POSIX host shows what it does: names that
// differ only in case, and symbolic links.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/codes/dos_codes.h"
#include "platform/drive_warnings.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/file_system.h"
#include "platform/testing/file_system_testing.h"
#include "platform/testing/media_testing.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

// A host without drive letters of its own: outside every mapped drive.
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

// The host's names keep their case: the one that stands for a DOS name is
// the exact DOS form, else the first in byte order that ignores case.
TEST(DosPath, FindsHostEntriesOfAnyCase) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("cd/dir001"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("README.TXT"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("readme.txt"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("aBC"), "x"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("Abc"), "x"));
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\CD\\DIR001", "cd/dir001"},   // lower-case host entries are found
      {"C:\\readme.txt", "README.TXT"},  // the exact DOS form wins
      {"C:\\ABC", "Abc"},                // else the first in byte order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, resolvedUnder(drive, c.path));
  }
}

TEST(DosPath, TheExactFormMadeLaterWinsOverTheMatchFoundBefore) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("area/sub/f.zip"), "x"));
  EXPECT_EQ("area/sub/f.zip", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("AREA/SUB/f.zip"), "y"));
  EXPECT_EQ("AREA/SUB/f.zip", resolvedUnder(drive, "C:\\AREA\\SUB\\F.ZIP"));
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

TEST(DosFileSystem, OnlyFilesOfBytesAreRegularFiles) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("FILE"), "bytes"));
  ASSERT_EQ(0, mkdir(drive.hostPath("FOLDER").c_str(), 0777));
  ASSERT_EQ(0, mkfifo(drive.hostPath("PIPE").c_str(), 0666));
  ASSERT_EQ(0, symlink("FILE", drive.hostPath("LINK").c_str()));
  ASSERT_EQ(0, symlink("PIPE", drive.hostPath("TOPIPE").c_str()));
  forgetDirectory(drive.hostDir());
  const struct {
    const char* path;
    bool regular;
  } cases[] = {
      {"C:\\FILE", true},  {"C:\\link", true},    {"C:\\FOLDER", false},
      {"C:\\PIPE", false}, {"C:\\TOPIPE", false}, {"C:\\MISSING", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.regular, fileSystem().isRegularFile(c.path));
  }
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
  ShownDriveWarnings shown;
  ScopedDriveWarnings warnings(shown);
  forgetReportedLink();
  // The path is named up to the link, as the caller spelt it.
  EXPECT_FALSE(fileSystem().exists("c:\\pcb\\conf\\DIR.LST"));
  EXPECT_FALSE(fileSystem().exists("C:\\PCB"));
  EXPECT_EQ(
      "tarvelo: c:\\pcb leads outside the drives (symbolic link); refused\n",
      screen.errorOutput);
}

TEST(DosFileSystem, FilesOfADirectoryAnswerAsTheirWholePathsDo) {
  TempDrive drive('C');
  Outside outside;
  ASSERT_TRUE(writeHostFile(outside.path("SECRET"), "secret"));
  for (const char* file : {"AREA/F.ZIP", "AREA/lower.txt", "AREA/Abc",
                           "AREA/aBC", "AREA/SUB/G.ZIP", "AREA/LOCKED.ZIP"}) {
    ASSERT_TRUE(writeHostFile(drive.hostPath(file), "x"));
  }
  std::filesystem::permissions(drive.hostPath("AREA/LOCKED.ZIP"),
                               std::filesystem::perms::none);
  ASSERT_EQ(0, symlink(outside.path("SECRET").c_str(),
                       drive.hostPath("AREA/OUT.ZIP").c_str()));
  ASSERT_EQ(0, symlink("F.ZIP", drive.hostPath("AREA/IN.ZIP").c_str()));
  ASSERT_EQ(0, symlink("LOOP", drive.hostPath("AREA/LOOP").c_str()));
  ScriptedConsole screen;
  ScopedConsole use(screen);
  FileSystem& files = fileSystem();
  for (const char* directory : {"C:\\AREA\\", "c:/area/", "C:\\AREA\\SUB\\",
                                "C:\\NONE\\", "C:\\AREA\\F.ZIP\\"}) {
    std::unique_ptr<DirectoryFiles> look = files.filesIn(directory);
    for (const char* name :
         {"F.ZIP", "f.zip", "LOWER.TXT", "ABC", "SUB", "G.ZIP", "LOCKED.ZIP",
          "OUT.ZIP", "IN.ZIP", "LOOP", "MISSING.ZIP", "A+B", "..", ".",
          "SUB\\G.ZIP", "..\\AREA\\F.ZIP", ""}) {
      SCOPED_TRACE(std::string(directory) + name);
      EXPECT_EQ(files.isReadable((std::string(directory) + name).c_str()),
                look->isReadable(name));
    }
  }
  std::unique_ptr<DirectoryFiles> look = files.filesIn("C:\\AREA\\");
  EXPECT_TRUE(look->isReadable("f.zip"));
  EXPECT_FALSE(look->isReadable("OUT.ZIP"));
  EXPECT_FALSE(look->isReadable("MISSING.ZIP"));
}

}  // namespace
