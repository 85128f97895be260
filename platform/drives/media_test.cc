#include "platform/drives/media.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/codes/dos_codes.h"
#include "platform/drives/drive_settings.h"
#include "platform/drives/iso_image.h"
#include "platform/file_system.h"
#include "platform/host/host.h"
#include "platform/testing/media_testing.h"
#include "platform/testing/temp_drive.h"

namespace {

// 1996-05-17 12:30:00 two hours east of UTC, as a directory record holds
// it.
const unsigned char kRecorded[7] = {96, 5, 17, 12, 30, 0, 8};

constexpr char kDir001[] = "Uploads of the week\r\n";
constexpr char kDir002[] = "Games\r\n";

void putBoth32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>(value >> (8 * i));
    bytes[at + 7 - i] = static_cast<char>(value >> (8 * i));
  }
}

// One directory record: the entry's first sector, its size, its kind and
// its identifier.
std::string record(uint32_t sector, uint32_t size, bool isDirectory,
                   const std::string& identifier) {
  std::string bytes(33 + identifier.size(), '\0');
  if (bytes.size() % 2 != 0) {
    bytes += '\0';
  }
  bytes[0] = static_cast<char>(bytes.size());
  putBoth32(bytes, 2, sector);
  putBoth32(bytes, 10, size);
  for (int i = 0; i < 7; ++i) {
    bytes[18 + i] = static_cast<char>(kRecorded[i]);
  }
  bytes[25] = isDirectory ? 2 : 0;
  bytes[32] = static_cast<char>(identifier.size());
  bytes.replace(33, identifier.size(), identifier);
  return bytes;
}

// A small CD image: DIR001 at the root, DIR002 in GAMES.
std::string sampleImage() {
  const size_t sector = static_cast<size_t>(kIsoSectorSize);
  std::string image(22 * sector, '\0');
  auto put = [&](size_t at, const std::string& bytes) {
    image.replace(at, bytes.size(), bytes);
  };
  std::string primary(sector, '\0');
  primary[0] = 1;
  primary.replace(1, 5, "CD001");
  primary[6] = 1;
  primary[128] = 0;
  primary[129] = 8;  // 2048 bytes a block
  primary.replace(156, 34, record(18, sector, true, std::string(1, '\0')));
  put(16 * sector, primary);
  put(17 * sector, std::string("\xff"
                               "CD001\x01",
                               7));
  put(18 * sector, record(18, sector, true, std::string(1, '\0')) +
                       record(18, sector, true, std::string(1, '\1')) +
                       record(20, sizeof kDir001 - 1, false, "DIR001.;1") +
                       record(19, sector, true, "GAMES"));
  put(19 * sector, record(19, sector, true, std::string(1, '\0')) +
                       record(18, sector, true, std::string(1, '\1')) +
                       record(21, sizeof kDir002 - 1, false, "DIR002.;1"));
  put(20 * sector, kDir001);
  put(21 * sector, kDir002);
  return image;
}

// The sample image taken as a drive's image, forgotten again afterwards.
class ImageMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = drive_.hostPath("QUORIN02.ISO");
    ASSERT_TRUE(writeHostFile(image_, sampleImage()));
    ASSERT_EQ(0, mediaTakeImage(image_));
  }
  void TearDown() override { forgetMedia(); }

  std::string inImage(const std::string& rest) const {
    return image_ + "/" + rest;
  }

  TempDrive drive_{'C'};
  std::string image_;
};

TEST_F(ImageMedia, NothingInTheImageCanBeChanged) {
  const int writing[] = {kOpenWrite, kOpenRead | kOpenWrite,
                         kOpenWrite | kOpenCreate | kOpenTruncate,
                         kOpenWrite | kOpenAppend};
  for (const int flags : writing) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(-kAccessDenied, media().open(inImage("DIR001"), flags, true));
    EXPECT_EQ(-kAccessDenied, media().open(inImage("NEW"), flags, true));
  }
  EXPECT_EQ(kAccessDenied, media().makeDirectory(inImage("NEWDIR")));
  EXPECT_EQ(kAccessDenied, media().removeFile(inImage("DIR001")));
  EXPECT_EQ(kAccessDenied,
            media().rename(inImage("DIR001"), inImage("GAMES/DIR001")));
  EXPECT_EQ(kAccessDenied,
            media().rename(drive_.hostPath("QUORIN02.ISO"), inImage("X")));

  const int handle = media().open(inImage("DIR001"), kOpenRead, true);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(-kAccessDenied, media().write(handle, "x", 1));
  EXPECT_EQ(-kAccessDenied, media().writeAt(handle, 0, "x", 1));
  EXPECT_EQ(0, media().close(handle));
  EXPECT_EQ(sampleImage(), readHostFile(image_));
}

TEST_F(ImageMedia, AHandleReadsAndSeeksWithinItsFile) {
  const int handle = media().open(inImage("GAMES/DIR002"), kOpenRead, true);
  ASSERT_GE(handle, 0);
  char bytes[16] = {};
  ASSERT_EQ(3, media().read(handle, bytes, 3));
  EXPECT_EQ("Gam", std::string(bytes, 3));
  EXPECT_EQ(1, media().seek(handle, -2, SeekFrom::current));
  ASSERT_EQ(6, media().read(handle, bytes, sizeof bytes));  // cut at the end
  EXPECT_EQ("ames\r\n", std::string(bytes, 6));
  EXPECT_EQ(0, media().read(handle, bytes, sizeof bytes));
  // A positioned read leaves the position where it was.
  EXPECT_EQ(2, media().seek(handle, -5, SeekFrom::end));
  ASSERT_EQ(2, media().readAt(handle, 0, bytes, 2));
  EXPECT_EQ("Ga", std::string(bytes, 2));
  ASSERT_EQ(2, media().read(handle, bytes, 2));
  EXPECT_EQ("me", std::string(bytes, 2));
  EXPECT_EQ(-kInvalidFunction, media().seek(handle, -1, SeekFrom::start));
  EXPECT_EQ(0, media().readAt(handle, 100, bytes, 2));
  EXPECT_EQ(0, media().close(handle));
  EXPECT_EQ(-kInvalidHandle, media().read(handle, bytes, 1));
  EXPECT_EQ(kInvalidHandle, media().close(handle));

  const int directory = media().open(inImage("GAMES"), kOpenRead, true);
  ASSERT_GE(directory, 0);
  EXPECT_EQ(-kAccessDenied, media().read(directory, bytes, 1));
  EXPECT_EQ(0, media().close(directory));
  EXPECT_EQ(-kFileNotFound, media().open(inImage("DIR009"), kOpenRead, true));
  EXPECT_EQ(-kPathNotFound,
            media().open(inImage("NOWHERE/DIR002"), kOpenRead, true));
}

TEST_F(ImageMedia, ACopyKeepsTheDateOfItsDirectoryRecord) {
  const int in = media().open(inImage("DIR001"), kOpenRead, true);
  ASSERT_GE(in, 0);
  const std::string copy = drive_.hostPath("DIR001");
  const int out = media().open(copy, kOpenWrite | kOpenCreate, false);
  ASSERT_GE(out, 0);
  EXPECT_EQ(0, media().copyContents(in, out));
  EXPECT_EQ(0, media().copyDates(in, out));
  EXPECT_EQ(0, media().close(out));
  EXPECT_EQ(0, media().close(in));
  EXPECT_EQ(kDir001, readHostFile(copy));
  // DOS shows the time as recorded, without its zone: so does the host's
  // clock for the copy, in whatever zone it runs.
  const std::time_t written = std::chrono::system_clock::to_time_t(
      std::chrono::file_clock::to_sys(std::filesystem::last_write_time(copy)));
  const std::tm* local = std::localtime(&written);
  ASSERT_NE(nullptr, local);
  char shown[32];
  ASSERT_NE(0u, std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", local));
  EXPECT_EQ(std::string("1996-05-17 12:30:00"), shown);
}

// Sets an environment variable for the guard's lifetime (null removes it).
class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name.c_str())) {
      had_ = true;
      old_ = old;
    }
    hostSetEnvironment(name_, value);
  }
  ~ScopedVariable() {
    hostSetEnvironment(name_, had_ ? old_.c_str() : nullptr);
  }

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

TEST(DriveSettings, OwnSettingThenDosboxMountThenHostDrive) {
  TempDrive scratch('C');
  const std::string conf = scratch.hostPath("dosbox.conf");
  // The mounted directories are there, as DOSBox mounts none that is not.
  const std::string mounted = scratch.hostPath("conf");
  for (const char* dir : {"", "/k", "/l", "/n"}) {
    ASSERT_EQ(0, hostMakeDirectory(mounted + dir));
  }
  ASSERT_TRUE(writeHostFile(conf, "[autoexec]\nmount k " + mounted +
                                      "/k\nmount l " + mounted +
                                      "/l\nmount n " + mounted + "/n\n"));
  ScopedVariable useConf("TARVELO_DOSBOX_CONF", conf.c_str());
  ScopedVariable k("TARVELO_DRIVE_K", "/own/k");
  ScopedVariable l("TARVELO_DRIVE_L", "");  // empty: as if not set
  ScopedVariable m("TARVELO_DRIVE_M", "/own/m");
  ScopedVariable n("TARVELO_DRIVE_N", nullptr);
  ScopedVariable q("TARVELO_DRIVE_Q", nullptr);
  forgetMedia();
  const struct {
    char letter;
    std::string expected;
  } cases[] = {
      {'K', "/own/k"},        // the drive's own setting over the mount
      {'L', mounted + "/l"},  // an empty setting leaves the mount
      {'M', "/own/m"},
      {'N', mounted + "/n"},
  };
  std::string all[26];
  mediaDriveDirectories(all);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(c.expected, mediaDriveDirectory(c.letter));
    EXPECT_EQ(c.expected, all[c.letter - 'A']);
  }
  // Every drive is told alike one at a time and all at once; a letter that
  // nothing names is the host's own drive, where it has one.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    SCOPED_TRACE(letter);
    EXPECT_EQ(all[letter - 'A'], mediaDriveDirectory(letter));
  }
  EXPECT_EQ(hostOwnDrive('Q'), all['Q' - 'A']);
  forgetMedia();
}

}  // namespace
