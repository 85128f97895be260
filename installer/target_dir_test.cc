#include "installer/target_dir.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/testing/forwarding_file_system.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

TEST(CreateDirectoryPath, AsksForEachMissingLevelOutermostFirst) {
  const struct {
    const char* path;
    const char* existing;  // made before the call, relative to C:'s root
    std::string keys;
    const char* output;
    bool result;
    const char* createdAfter;  // must exist afterwards ("" for none)
    const char* absentAfter;   // must not exist afterwards ("" for none)
  } cases[] = {
      {"C:\\PCB\\CONF0010\\", "PCB", "y",
       "Create SubDirectory C:\\PCB\\CONF0010 (Y or N) ? \n", true,
       "PCB/CONF0010", ""},
      {"C:\\PCB\\CONF0010\\", "", "yn",
       "Create SubDirectory C:\\PCB (Y or N) ? \n"
       "Create SubDirectory C:\\PCB\\CONF0010 (Y or N) ? \n"
       "Program Aborted - User Response indicates not to continoue\n\n",
       false, "PCB", "PCB/CONF0010"},
      {"C:\\PCB\\", "", "Y", "Create SubDirectory C:\\PCB (Y or N) ? \n", true,
       "PCB", ""},
      {"C:\\PCB\\", "", "\r",
       "Create SubDirectory C:\\PCB (Y or N) ? \n"
       "Program Aborted - User Response indicates not to continoue\n\n",
       false, "", "PCB"},
      {"C:\\PCB\\", "", std::string("\0H", 2),
       "Create SubDirectory C:\\PCB (Y or N) ? "
       "\nProgram Aborted, a simple Y or N would do!\n",
       false, "", "PCB"},
      // The doubled backslash and the drive root's backslash end no level.
      {"C:\\\\PCB\\A\\", "PCB", "y",
       "Create SubDirectory C:\\\\PCB\\A (Y or N) ? \n", true, "PCB/A", ""},
      // A drive root has no level of its own: only the final test.
      {"C:\\", "", "", "", true, "", ""},
      // A name DOS refuses cannot be created.
      {"C:\\A|B\\", "", "y",
       "Create SubDirectory C:\\A|B (Y or N) ? \n"
       "ERROR - Failed to Create Directory\n",
       false, "", ""},
      {"", "", "", "", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TempDrive drive('C');
    if (c.existing[0] != '\0') {
      ASSERT_TRUE(writeHostFile(
          drive.hostPath(std::string(c.existing) + "/KEEP.TXT"), ""));
    }
    ScriptedConsole keys(c.keys);
    ScopedConsole use(keys);
    EXPECT_EQ(c.result, createDirectoryPath(c.path));
    EXPECT_EQ(c.output, keys.output);
    EXPECT_EQ("", keys.remainingKeys());
    if (c.createdAfter[0] != '\0') {
      EXPECT_TRUE(hostExists(drive.hostPath(c.createdAfter)));
    }
    if (c.absentAfter[0] != '\0') {
      EXPECT_FALSE(hostExists(drive.hostPath(c.absentAfter)));
    }
  }
}

TEST(CreateDirectoryPath, LeadingBackslashBelongsToTheFirstLevel) {
  TempDrive drive('C');
  ScopedWorkingDirectory inDrive(drive.hostDir());
  ScriptedConsole keys("yy");
  ScopedConsole use(keys);
  EXPECT_TRUE(createDirectoryPath("\\PCB\\CONF0010\\"));
  EXPECT_EQ(
      "Create SubDirectory \\PCB (Y or N) ? \n"
      "Create SubDirectory \\PCB\\CONF0010 (Y or N) ? \n",
      keys.output);
  EXPECT_TRUE(hostExists(drive.hostPath("PCB/CONF0010")));
}

// Makes each directory itself, as another installation running at the same
// time would, before the one asked for fails as DOS's MKDIR of an existing
// directory fails.
class RacedMakeDirectory : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int makeDirectory(const char* path) override {
    ForwardingFileSystem::makeDirectory(path);
    return kAccessDenied;
  }
};

TEST(CreateDirectoryPath, ALevelMadeMeanwhileByAnotherRunIsMade) {
  TempDrive drive('C');
  RacedMakeDirectory raced(fileSystem());
  ScopedFileSystem useRaced(raced);
  ScriptedConsole keys("yy");
  ScopedConsole use(keys);
  EXPECT_TRUE(createDirectoryPath("C:\\PCB\\CONF0010\\"));
  EXPECT_EQ(
      "Create SubDirectory C:\\PCB (Y or N) ? \n"
      "Create SubDirectory C:\\PCB\\CONF0010 (Y or N) ? \n",
      keys.output);
}

TEST(DirectoryExists, DropsOneTrailingBackslash) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/KEEP.TXT"), ""));
  EXPECT_TRUE(directoryExists("C:\\PCB\\"));
  EXPECT_TRUE(directoryExists("C:\\PCB"));
  EXPECT_TRUE(directoryExists("C:\\"));
  EXPECT_FALSE(directoryExists("C:\\NONE\\"));
  EXPECT_FALSE(directoryExists(""));
}

TEST(FileReadable, NeedsAnExistingReadableFile) {
  TempDrive drive('C');
  ScopedWorkingDirectory inDrive(drive.hostDir());
  ASSERT_TRUE(writeHostFile(drive.hostPath("dir.lst"), "x"));
  EXPECT_TRUE(fileReadable("DIR.LST"));  // found without regard to case
  EXPECT_FALSE(fileReadable("QUORIN02.IDX"));
  EXPECT_FALSE(fileReadable(""));
}

}  // namespace
