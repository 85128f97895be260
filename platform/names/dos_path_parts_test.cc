#include "platform/names/dos_path_parts.h"

#include <gtest/gtest.h>

TEST(DosPathParts, DriveDirectoryAndName) {
  const struct {
    const char* path;
    char drive;
    const char* directory;
    const char* name;
    bool rooted;
  } cases[] = {
      {"C:\\PCB\\DIR.LST", 'C', "\\PCB\\", "DIR.LST", true},
      {"k:/quorin02/dir001", 'K', "/quorin02/", "dir001", true},
      {"C:\\PCB/CONF\\DIR001", 'C', "\\PCB/CONF\\", "DIR001", true},
      {"C:DIR.LST", 'C', "", "DIR.LST", false},  // the drive's current dir
      {"C:", 'C', "", "", false},
      {"C:\\", 'C', "\\", "", true},
      {"PCB\\DIR.LST", 0, "PCB\\", "DIR.LST", false},
      {"\\PCB\\", 0, "\\PCB\\", "", true},
      {"DIR001", 0, "", "DIR001", false},
      {"1:\\X", 0, "1:\\", "X", false},  // only a letter names a drive
      {"", 0, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const DosPathParts parts = dosPathParts(c.path);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.isRooted(), c.rooted);
    // Folder and name together are the path as typed.
    EXPECT_EQ(std::string(parts.folder) + std::string(parts.name), c.path);
  }
}
