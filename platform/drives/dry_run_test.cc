#include "platform/drives/dry_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/command_interpreter.h"
#include "platform/copy_sources.h"
#include "platform/file_system.h"
#include "platform/stream.h"
#include "platform/testing/temp_drive.h"

namespace {

// The bytes of a DOS file as the file system in force reads them.
std::string dosBytes(const char* path) {
  std::string bytes;
  FileSystem& disk = fileSystem();
  const int handle = disk.open(path, kOpenRead);
  if (handle < 0) {
    return "(open failed)";
  }
  char block[256];
  for (long got; (got = disk.read(handle, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<size_t>(got));
  }
  disk.close(handle);
  return bytes;
}

std::vector<std::string> namesIn(const char* pattern) {
  std::vector<std::string> names;
  copySourceNames(pattern, names);
  return names;
}

TEST(DryRun, WritesStayInMemoryWhereTheReadsThatFollowSeeThem) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/OLD.TXT"), "old bytes"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/GONE.TXT"), "gone"));
  FileSystem& disk = fileSystem();
  // Read once before the dry run, so that the directory cache holds them.
  EXPECT_EQ((std::vector<std::string>{"GONE.TXT", "OLD.TXT"}),
            namesIn("C:\\PCB\\*.*"));

  DryRun dryRun;
  {
    ScopedDryRun use(dryRun);
    ASSERT_EQ(0, disk.makeDirectory("C:\\NEW"));
    EXPECT_TRUE(disk.isDirectory("C:\\NEW"));
    EXPECT_EQ(0,
              commandInterpreter().run("COPY C:\\PCB\\OLD.TXT C:\\NEW >NUL"));
    EXPECT_EQ("old bytes", dosBytes("C:\\NEW\\OLD.TXT"));

    // Text mode is the DOS half's: a line feed is written as CR LF.
    std::unique_ptr<Stream> text = openStream("C:\\NEW\\LINES.TXT", "wt");
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->puts("one\n"));
    EXPECT_EQ(0, text->close());
    EXPECT_EQ("one\r\n", dosBytes("c:\\new\\lines.txt"));

    // Written into in place: the rest of the file is still the disk's.
    const int handle = disk.open("C:\\PCB\\OLD.TXT", kOpenRead | kOpenWrite);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(3, disk.writeAt(handle, 0, "NEW", 3));
    EXPECT_EQ(0, disk.close(handle));
    EXPECT_EQ("NEW bytes", dosBytes("C:\\PCB\\OLD.TXT"));
    // The copy holds what the file held when it was copied.
    EXPECT_EQ("old bytes", dosBytes("C:\\NEW\\OLD.TXT"));

    EXPECT_EQ(0, disk.removeFile("C:\\PCB\\GONE.TXT"));
    EXPECT_FALSE(disk.exists("C:\\PCB\\GONE.TXT"));
    EXPECT_EQ((std::vector<std::string>{"OLD.TXT"}), namesIn("C:\\PCB\\*.*"));
    EXPECT_EQ((std::vector<std::string>{"LINES.TXT", "OLD.TXT"}),
              namesIn("C:\\NEW\\*.*"));
  }

  // The disk is as it was, and so is what the DOS half says of it.
  EXPECT_FALSE(hostExists(drive.hostPath("NEW")));
  EXPECT_EQ("old bytes", readHostFile(drive.hostPath("PCB/OLD.TXT")));
  EXPECT_EQ("gone", readHostFile(drive.hostPath("PCB/GONE.TXT")));
  EXPECT_FALSE(disk.exists("C:\\NEW"));
  EXPECT_EQ("old bytes", dosBytes("C:\\PCB\\OLD.TXT"));
  EXPECT_EQ((std::vector<std::string>{"GONE.TXT", "OLD.TXT"}),
            namesIn("C:\\PCB\\*.*"));

  // The record names every change by its host path, in order.
  const std::string pcb = drive.hostPath("PCB");
  const std::string made = drive.hostPath("NEW");
  const struct {
    DryRunChangeKind kind;
    std::string path;
  } expected[] = {
      {DryRunChangeKind::madeDirectory, made},
      {DryRunChangeKind::createdFile, made + "/OLD.TXT"},
      {DryRunChangeKind::createdFile, made + "/LINES.TXT"},
      {DryRunChangeKind::wroteFile, pcb + "/OLD.TXT"},
      {DryRunChangeKind::removed, pcb + "/GONE.TXT"},
  };
  ASSERT_EQ(std::size(expected), dryRun.changes().size());
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].kind, dryRun.changes()[i].kind);
    EXPECT_EQ(
        std::filesystem::path(expected[i].path).lexically_normal(),
        std::filesystem::path(dryRun.changes()[i].hostPath).lexically_normal());
  }
  ASSERT_NE(nullptr, dryRun.bytesOf(dryRun.changes()[2].hostPath));
  EXPECT_EQ("one\r\n", *dryRun.bytesOf(dryRun.changes()[2].hostPath));
}

TEST(DryRun, RefusesWhatTheDiskWouldRefuse) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("RO/FILE.TXT"), "kept"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("SHUT/KEEP.TXT"), ""));
  ASSERT_TRUE(writeHostFile(drive.hostPath("AFILE"), ""));
  setHostReadOnly(drive.hostPath("RO/FILE.TXT"), true);
  setHostReadOnly(drive.hostPath("SHUT"), true);
  FileSystem& disk = fileSystem();
  const int create = kOpenWrite | kOpenCreate | kOpenTruncate;
  // A directory without its write bit takes no new entries unless the
  // process may write anything: the dry run answers as the disk does.
  int shut = disk.open("C:\\SHUT\\NEW.TXT", create);
  if (shut >= 0) {
    disk.close(shut);
    disk.removeFile("C:\\SHUT\\NEW.TXT");
    shut = 0;
  }
  DryRun dryRun;
  ScopedDryRun use(dryRun);
  const struct {
    const char* path;
    int expected;  // the negative DOS error of the open
  } cases[] = {
      {"C:\\RO\\FILE.TXT", -kAccessDenied},  // read-only
      {"C:\\RO", -kAccessDenied},            // a directory
      {"C:\\NONE\\NEW.TXT", -kPathNotFound},
      {"C:\\AFILE\\NEW.TXT", -kPathNotFound},  // a file on the way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, disk.open(c.path, create));
  }
  const int dryShut = disk.open("C:\\SHUT\\NEW.TXT", create);
  EXPECT_EQ(shut, dryShut < 0 ? dryShut : 0);
  EXPECT_NE(0, disk.removeFile("C:\\RO\\FILE.TXT"));
  EXPECT_EQ(shut == 0 ? 1u : 0u, dryRun.changes().size());
  setHostReadOnly(drive.hostPath("SHUT"), false);
  setHostReadOnly(drive.hostPath("RO/FILE.TXT"), false);
}

TEST(DryRun, ARealReadThatFailsStillFails) {
  TempDrive drive('C');
  const std::string hidden = drive.hostPath("HIDDEN.TXT");
  ASSERT_TRUE(writeHostFile(hidden, "secret"));
  namespace fs = std::filesystem;
  fs::permissions(hidden, fs::perms::none);
  FileSystem& disk = fileSystem();
  // What the real disk answers (a process that may read anything reads it).
  const int real = disk.open("C:\\HIDDEN.TXT", kOpenRead | kOpenWrite);
  if (real >= 0) {
    disk.close(real);
  }
  DryRun dryRun;
  {
    ScopedDryRun use(dryRun);
    const int dry = disk.open("C:\\HIDDEN.TXT", kOpenRead | kOpenWrite);
    if (dry >= 0) {
      disk.close(dry);
    }
    EXPECT_EQ(real < 0 ? real : 0, dry < 0 ? dry : 0);
    EXPECT_EQ(-kPathNotFound, disk.open("C:\\HIDDEN.TXT\\X", kOpenRead));
    EXPECT_EQ(-kFileNotFound, disk.open("C:\\NONE.TXT", kOpenRead));
  }
  fs::permissions(hidden, fs::perms::owner_all);
}

}  // namespace
