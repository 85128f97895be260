// tarvelo-kit verify over a conference the installer has just installed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/installer.h"
#include "kit/kit_commands.h"
#include "lists/list_fixture.h"
#include "platform/dos_error.h"
#include "platform/testing/forwarding_file_system.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

std::string field(const std::string& text, size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// An index of one name under one path record on the publisher's drive D.
std::string indexTemplate() {
  std::string bytes(128, '\0');
  bytes[0] = 1;
  for (int letter = 1; letter < 26; ++letter) {
    bytes[2 + 2 * letter] = 1;
  }
  bytes += std::string("A       ZIP") + '\0' + '\0';
  bytes += field(std::string("D:\\UTIL\\") + '\0', 64);
  return bytes;
}

// Fails every open of a path that ends in `name`, as a file that cannot be
// read would.
class UnreadableFile : public ForwardingFileSystem {
 public:
  UnreadableFile(FileSystem& target, std::string name)
      : ForwardingFileSystem(target), name_(std::move(name)) {}
  int open(const char* path, int flags) override {
    const std::string text = path;
    if (text.size() >= name_.size() &&
        text.compare(text.size() - name_.size(), name_.size(), name_) == 0) {
      return -kReadFault;
    }
    return ForwardingFileSystem::open(path, flags);
  }

 private:
  std::string name_;
};

class VerifyCommand : public ::testing::Test {
 protected:
  // Installs the CD in C:\PCB\CONF with direct access, its files on K:.
  void SetUp() override {
    const std::pair<const char*, std::string> files[] = {
        {"DIR.LST", record("D:\\DIR001", "\\UTIL\\", "Utilities")},
        {"QUORIN02.IDX", indexTemplate()},
        {"DIR001", "A.ZIP              10  01-02-93  A file\r\n"},
        {"UTIL/A.ZIP", "0123456789"},
    };
    for (const auto& [name, bytes] : files) {
      ASSERT_TRUE(writeHostFile(cd.hostPath(name), bytes));
    }
    ScopedWorkingDirectory inCd{cd.hostDir()};
    screen.addKeys("yy");
    std::vector<std::string> words = {"tarvelo", "C:\\PCB\\CONF", "K", "/D"};
    std::vector<char*> argv;
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    ASSERT_EQ(0,
              runInstallation(static_cast<int16_t>(argv.size()), argv.data()));
  }
  void TearDown() override { setProgramName("tarvelo"); }

  // Runs `tarvelo-kit verify ARGS... C:\PCB\CONF`; its output lands in
  // screen.
  int verify(std::vector<std::string> args = {}) {
    screen.output.clear();
    screen.errorOutput.clear();
    args.insert(args.begin(), {"tarvelo-kit", "verify"});
    args.push_back("C:\\PCB\\CONF");
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    return runKit(static_cast<int>(argv.size()), argv.data());
  }

  std::string installed(const std::string& name) const {
    return c.hostPath("PCB/CONF/" + name);
  }

  TempDrive c{'C'};
  TempDrive cd{'K'};
  ScriptedConsole screen;
  ScopedConsole useScreen{screen};
};

TEST_F(VerifyCommand, AFileThatCannotBeReadIsOneProblem) {
  ASSERT_EQ(kKitSuccess, verify());
  EXPECT_NE(std::string::npos, screen.output.find("verify: 0 problems\n"));
  const struct {
    const char* file;
    const char* problem;  // the line that says so
  } cases[] = {
      {"DLPATH.LST", "DLPATH.LST cannot be read\n"},
      {"QUORIN02.IDX", "QUORIN02.IDX: "},
      {"DIR.", "the guide DIR. cannot be read\n"},
      // The check says on standard error what it could not read.
      {"DIR001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    UnreadableFile unreadable(fileSystem(), c.file);
    ScopedFileSystem use(unreadable);
    EXPECT_EQ(kKitNotAll, verify());
    EXPECT_NE(std::string::npos, screen.output.find(c.problem));
    EXPECT_NE(std::string::npos, screen.output.find("verify: 1 problem\n"));
  }
}

TEST_F(VerifyCommand, EachFileTheListingCheckMissesIsAProblem) {
  ASSERT_EQ(0, fileSystem().removeFile("K:\\UTIL\\A.ZIP"));
  EXPECT_EQ(kKitNotAll, verify());
  EXPECT_EQ(
      "C:\\PCB\\CONF\\DIR001:1: A.ZIP missing from K:\\UTIL\\\n"
      "1 listings walked, 1 file entries, 0 present, 1 missing, 0 unchecked, "
      "10 bytes listed\n"
      "verify: 1 problem\n",
      screen.output);
}

TEST_F(VerifyCommand, AGuideThatCannotBeRewrittenIsLeftAsItWas) {
  ASSERT_TRUE(writeHostFile(installed("DIR"), "another guide"));
  {
    // The rewrite goes through a temporary file beside the guide.
    UnreadableFile unwritable(fileSystem(), ".$$$");
    ScopedFileSystem use(unwritable);
    EXPECT_EQ(kKitNotAll, verify({"--fix-guide"}));
  }
  EXPECT_NE(std::string::npos,
            screen.output.find("from this DIR.LST; it could not be "
                               "rewritten\n"));
  EXPECT_EQ("another guide", readHostFile(installed("DIR")));

  // A guide rewritten is a problem fixed, not one left.
  EXPECT_EQ(kKitSuccess, verify({"--fix-guide"}));
  EXPECT_NE(std::string::npos, screen.output.find("; rewritten from DIR.LST"));
  EXPECT_NE(std::string::npos,
            screen.output.find("verify: 0 problems, 1 fixed\n"));
  EXPECT_EQ(kKitSuccess, verify());
}

}  // namespace
