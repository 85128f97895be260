// What the Windows host half does that the POSIX one has no need of: real
// drive letters under the mapped ones, the read-only attribute, DOS's device
// names.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/command_interpreter.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

TEST(WindowsHost, RealDrivesUnderTheMappedOnes) {
  TempDrive mapped('C');
  ASSERT_TRUE(writeHostFile(mapped.hostPath("PCB/DIR.LST"), "x"));
  // C: is the temporary folder while it is mapped.
  EXPECT_TRUE(fileSystem().exists("C:\\PCB\\DIR.LST"));
  EXPECT_EQ(resolveDosPath("C:\\PCB").host, mapped.hostPath("PCB"));
  // The host's own drive that holds the folder is there as itself.
  const char letter = mapped.hostDir()[0];
  if (letter != 'C') {
    const std::string real = std::string(1, letter) + ":\\";
    EXPECT_TRUE(fileSystem().isDirectory(real.c_str()));
  }
}

// Outside every mapped drive, the working directory is on the host's own
// drive, and DOS paths climb and start from that drive's root.
TEST(WindowsHost, AnUnmappedDriveIsTheHostsOwn) {
  TempDrive holder('C');
  ASSERT_TRUE(writeHostFile(holder.hostPath("CD/DIR.LST"), "x"));
  const std::string cd = holder.hostPath("CD");
  hostSetEnvironment("TARVELO_DRIVE_C", nullptr);
  ScopedWorkingDirectory in(cd);
  const std::string root = std::string(1, cd[0]) + ":/";
  EXPECT_EQ(root, resolveDosPath("\\").host);
  EXPECT_EQ(holder.hostDir() + "/DIR.LST", resolveDosPath("..\\DIR.LST").host);
  EXPECT_EQ(root + "DIR.LST",
            resolveDosPath("..\\..\\..\\..\\..\\..\\..\\..\\DIR.LST").host);
}

TEST(WindowsHost, ReadOnlyIsTheAttributeAndACopyDoesNotCarryIt) {
  TempDrive drive('C');
  ScriptedConsole screen;
  ScopedConsole scoped(screen);
  ASSERT_TRUE(writeHostFile(drive.hostPath("CD/DIR001"), "listing"));
  setHostReadOnly(drive.hostPath("CD/DIR001"), true);
  EXPECT_TRUE(fileSystem().isReadable("C:\\CD\\DIR001"));
  EXPECT_FALSE(fileSystem().isReadWrite("C:\\CD\\DIR001"));
  EXPECT_EQ(-kAccessDenied, fileSystem().open("C:\\CD\\DIR001", kOpenWrite));
  EXPECT_EQ(kAccessDenied, fileSystem().removeFile("C:\\CD\\DIR001"));

  ASSERT_EQ(0, fileSystem().makeDirectory("C:\\PCB"));
  EXPECT_EQ(0, commandInterpreter().run("COPY C:\\CD\\DIR001 C:\\PCB >NUL"));
  EXPECT_EQ(readHostFile(drive.hostPath("PCB/DIR001")), "listing");
  EXPECT_TRUE(fileSystem().isReadWrite("C:\\PCB\\DIR001"));
  // A read-only destination is not overwritten.
  setHostReadOnly(drive.hostPath("PCB/DIR001"), true);
  EXPECT_EQ(kAccessDenied,
            commandInterpreter().run("COPY C:\\CD\\DIR001 C:\\PCB >NUL"));
  setHostReadOnly(drive.hostPath("CD/DIR001"), false);
  setHostReadOnly(drive.hostPath("PCB/DIR001"), false);
}

TEST(WindowsHost, DeviceNamesNameNothingThatCanBeOpened) {
  TempDrive drive('C');
  for (const char* path : {"C:\\CON", "C:\\NUL.TXT", "C:\\PCB\\COM1",
                           "C:\\LPT9.LST", "C:\\AUX\\DIR.LST"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(fileSystem().exists(path));
    const int handle =
        fileSystem().open(path, kOpenWrite | kOpenCreate | kOpenTruncate);
    EXPECT_LT(handle, 0);
    if (handle >= 0) {
      fileSystem().close(handle);
    }
  }
  EXPECT_EQ(-kAccessDenied, fileSystem().open("C:\\CON", kOpenRead));
  EXPECT_EQ(kAccessDenied, fileSystem().makeDirectory("C:\\PRN"));
}

}  // namespace
