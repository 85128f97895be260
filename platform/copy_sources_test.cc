/*
 * Compares copySourceNames with what a real COPY of the same source leaves behind, in status,
 * names and order, and checks where hostPathOf places paths whose directories are partly missing.
 */
#include "platform/copy_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/dos_error.h"
#include "platform/host_files.h"
#include "platform/testing/temp_drive.h"

namespace {

// The names told for a COPY source must be the files that COPY itself
// copies: the two choose by the same rules and must not drift apart.
TEST(CopySourceNames, AreTheFilesCopyCopies) {
  TempDrive drive('C');
  for (const char* name :
       {"DIR", "dir1", "DIR001", "DIR.LST", "DIR0001", "DIRABC", "DIR.",
        "QUORIN02.IDX", "DIR002/KEEP", "long name", "DIR003.TXT"}) {
    ASSERT_TRUE(writeHostFile(drive.hostPath(std::string("CD/") + name), "x"));
  }
  ScopedWorkingDirectory cd(drive.hostPath("CD"));
  const struct {
    const char* source;
    int error;
  } cases[] = {
      {"DIR???.", 0},
      {"DIR.LST", 0},
      {"*.*", 0},
      {"NOSUCH.*", kFileNotFound},
      {"NOSUCH", kFileNotFound},
      {"C:\\NODIR\\*.*", kPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> names;
    EXPECT_EQ(c.error, copySourceNames(c.source, names));
    // The row's index gives each case its own directory, OUT0 to OUT5, so files from an earlier
    // row cannot count.
    const std::string out = std::string("OUT") + std::to_string(&c - cases);
    // KEEP makes the directory exist; otherwise a pattern matching several files would be refused
    // as a joining of files. It is left out of the comparison below.
    ASSERT_TRUE(writeHostFile(drive.hostPath(out + "/KEEP"), ""));
    EXPECT_EQ(c.error,
              commandInterpreter().run(
                  (std::string("COPY ") + c.source + " C:\\" + out + " >NUL")
                      .c_str()));
    std::vector<HostEntry> copied;
    ASSERT_EQ(0, listHostTree(drive.hostPath(out).c_str(), copied));
    std::vector<std::string> copiedNames;
    for (const HostEntry& entry : copied) {
      if (entry.path != "KEEP") {
        copiedNames.push_back(entry.path);
      }
    }
    EXPECT_EQ(copiedNames, names);
    // Two empty lists would agree as well, so a successful row must also name something.
    if (c.error == 0) {
      EXPECT_FALSE(names.empty());
    }
  }
}

TEST(HostPathOf, NamesWhereMissingDirectoriesWouldBeMade) {
  TempDrive drive('C');
  ASSERT_TRUE(writeHostFile(drive.hostPath("PCB/OLD"), ""));
  EXPECT_EQ(drive.hostPath("PCB/OLD"), hostPathOf("C:\\PCB\\OLD"));
  // PCB is found despite its lower case; the missing parts take their DOS form, added one level at
  // a time.
  EXPECT_EQ(drive.hostPath("PCB/NEW/CONF/DIR.LST"),
            hostPathOf("C:\\pcb\\new\\conf\\dir.lst"));
  // OLD is a file, so SUB has no place there, and its empty answer passes on to X.
  EXPECT_EQ("", hostPathOf("C:\\PCB\\OLD\\SUB\\X"));
}

}  // namespace
