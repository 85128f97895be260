// What the Windows host half does that the POSIX one has no need of: real
// drive letters under the mapped ones, the read-only attribute, DOS's device
// names, junctions.

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/codes/dos_codes.h"
#include "platform/command_interpreter.h"
#include "platform/drive_warnings.h"
#include "platform/drives/directory_cache.h"
#include "platform/drives/dos_path.h"
#include "platform/file_system.h"
#include "platform/host/host.h"
#include "platform/testing/media_testing.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

std::wstring widePathOf(const std::string& hostPath) {
  std::wstring wide(hostPath.begin(), hostPath.end());
  for (wchar_t& c : wide) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  return wide;
}

// Makes the empty folder `link` a junction to the folder `target`; false
// with the reason when the host cannot.
bool makeJunction(const std::string& link, const std::string& target,
                  std::string* reason) {
  const std::wstring wideLink = widePathOf(link);
  const std::wstring printName = widePathOf(target);
  const std::wstring substitute = L"\\??\\" + printName;
  if (!CreateDirectoryW(wideLink.c_str(), nullptr)) {
    *reason =
        "the folder cannot be made: error " + std::to_string(GetLastError());
    return false;
  }
  HANDLE handle = CreateFileW(
      wideLink.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *reason =
        "the folder cannot be opened: error " + std::to_string(GetLastError());
    return false;
  }
  // A mount point's reparse data: tag, length, reserved, then the offsets
  // and lengths of the two names, and the names, each ended by a 0.
  const WORD substituteBytes =
      static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  const WORD printBytes = static_cast<WORD>(printName.size() * sizeof(wchar_t));
  const WORD dataBytes =
      static_cast<WORD>(8 + substituteBytes + 2 + printBytes + 2);
  std::vector<char> buffer(8 + dataBytes, '\0');
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  const WORD fields[6] = {
      dataBytes, 0, 0, substituteBytes, static_cast<WORD>(substituteBytes + 2),
      printBytes};
  std::memcpy(buffer.data(), &tag, sizeof tag);
  std::memcpy(buffer.data() + 4, fields, sizeof fields);
  std::memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
  std::memcpy(buffer.data() + 16 + substituteBytes + 2, printName.data(),
              printBytes);
  DWORD returned = 0;
  const BOOL made = DeviceIoControl(
      handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!made) {
    RemoveDirectoryW(wideLink.c_str());
    *reason = "the host makes no junction (FSCTL_SET_REPARSE_POINT: error " +
              std::to_string(error) + "; wine has none)";
    return false;
  }
  return true;
}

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

// A junction is followed only where it stays inside the drives, as a
// symbolic link is on POSIX.
TEST(WindowsHost, AJunctionThatLeadsOutIsRefused) {
  TempDrive drive('C');
  TempDrive outside('X');
  hostSetEnvironment("TARVELO_DRIVE_X", nullptr);
  ASSERT_TRUE(writeHostFile(outside.hostPath("SECRET"), "secret"));
  ASSERT_TRUE(writeHostFile(drive.hostPath("IN/DIR001"), "listing"));
  std::string reason;
  if (!makeJunction(drive.hostPath("OUT"), outside.hostDir(), &reason)) {
    GTEST_SKIP() << reason;
  }
  ASSERT_TRUE(
      makeJunction(drive.hostPath("INSIDE"), drive.hostPath("IN"), &reason))
      << reason;
  forgetDirectory(drive.hostDir());
  forgetReportedLink();
  ScriptedConsole screen;
  ScopedConsole use(screen);
  ShownDriveWarnings shown;
  ScopedDriveWarnings warnings(shown);
  FileSystem& files = fileSystem();
  for (const char* refused : {"C:\\OUT", "C:\\OUT\\SECRET", "C:\\OUT\\NEW"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(kAccessDenied, resolveDosPath(refused).error);
    EXPECT_EQ(-kAccessDenied, files.open(refused, kOpenRead));
    EXPECT_EQ(-kAccessDenied,
              files.open(refused, kOpenWrite | kOpenCreate | kOpenTruncate));
  }
  EXPECT_EQ("secret", readHostFile(outside.hostPath("SECRET")));
  EXPECT_FALSE(hostExists(outside.hostPath("NEW")));
  EXPECT_EQ(
      "tarvelo: C:\\OUT leads outside the drives (symbolic link); refused\n",
      screen.errorOutput);
  EXPECT_TRUE(files.isReadable("C:\\INSIDE\\DIR001"));
  // The junctions go before the folders, so that no removal goes through
  // them.
  RemoveDirectoryW(widePathOf(drive.hostPath("OUT")).c_str());
  RemoveDirectoryW(widePathOf(drive.hostPath("INSIDE")).c_str());
}

}  // namespace
