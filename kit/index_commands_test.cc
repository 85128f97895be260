#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "index/index_file.h"
#include "kit/kit_commands.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/testing/faulty_file_system.h"
#include "platform/testing/forwarding_file_system.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

namespace {

class KitIndex : public ::testing::Test {
 protected:
  void TearDown() override { setProgramName("tarvelo"); }

  // Runs `tarvelo-kit index ARGS...`; output lands in screen.
  int run(std::vector<std::string> args) {
    screen.output.clear();
    screen.errorOutput.clear();
    args.insert(args.begin(), {"tarvelo-kit", "index"});
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return runKit(static_cast<int>(args.size()), argv.data());
  }

  std::string host(const std::string& name) const {
    return drive.hostPath(name);
  }
  void writeFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(writeHostFile(host(name), bytes));
  }
  std::string readFile(const std::string& name) const {
    return readHostFile(host(name));
  }
  // The temporary files (*.$$$) in the drive's root, by name.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(drive.hostDir())) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".$$$") == 0) {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDrive drive{'C'};
  ScopedWorkingDirectory workingDirectory{drive.hostDir()};
  ScriptedConsole screen;
  ScopedConsole useScreen{screen};
};

const char kManifest[] =
    "K:\\UTILS\\ZIP.EXE\r\n"
    "K:\\GAMES\\DOOM.ZIP\r\n"
    "\r\n"
    "  K:\\GAMES\\ARCADE\\PACMAN.ZIP  \n"
    "K:\\UTILS\\ARJ.EXE\n"
    "K:\\GAMES\\1ST.DOC\n"
    "K:\\DOCS\\DOOM.ZIP\n"
    "\x1A"
    "ignored after the end of the text\n";

TEST_F(KitIndex, BuildsLooksUpAndDumps) {
  writeFile("FILES.LST", kManifest);
  ASSERT_EQ(kKitSuccess, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}))
      << screen.errorOutput;
  // A name in two directories is kept, with a warning.
  EXPECT_EQ(
      "tarvelo-kit: warning: C:\\FILES.LST: line 7: DOOM.ZIP in K:\\DOCS\\ is "
      "listed already by C:\\FILES.LST: line 2, in K:\\GAMES\\\n",
      screen.errorOutput);
  EXPECT_EQ(std::vector<std::string>{}, temporaries());

  // Equal keys keep manifest order: GAMES\DOOM.ZIP comes before DOCS\.
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\OUT.IDX", "1ST.DOC", "ARJ.EXE",
                              "DOOM.ZIP", "PACMAN.ZIP", "ZIP.EXE"}));
  EXPECT_EQ(
      "1ST.DOC 1ST.DOC K:\\GAMES\\\n"
      "ARJ.EXE ARJ.EXE K:\\UTILS\\\n"
      "DOOM.ZIP DOOM.ZIP K:\\GAMES\\\n"
      "PACMAN.ZIP PACMAN.ZIP K:\\GAMES\\ARCADE\\\n"
      "ZIP.EXE ZIP.EXE K:\\UTILS\\\n",
      screen.output);

  ASSERT_EQ(kKitSuccess, run({"dump", "C:\\OUT.IDX"}));
  EXPECT_EQ(
      "name count: 6\n"
      "path records: 6\n"
      "letter table: A=1 B=2 C=2 D=2 E=4 F=4 G=4 H=4 I=4 J=4 K=4 L=4 M=4 "
      "N=4 O=4 P=4 Q=5 R=5 S=5 T=5 U=5 V=5 W=5 X=5 Y=5 Z=5\n"
      "names:\n"
      "     0  1ST.DOC       1ST     DOC  path     0  K:\\GAMES\\\n"
      "     1  ARJ.EXE       ARJ     EXE  path     1  K:\\UTILS\\\n"
      "     2  DOOM.ZIP      DOOM    ZIP  path     2  K:\\GAMES\\\n"
      "     3  DOOM.ZIP      DOOM    ZIP  path     3  K:\\DOCS\\\n"
      "     4  PACMAN.ZIP    PACMAN  ZIP  path     4  K:\\GAMES\\ARCADE\\\n"
      "     5  ZIP.EXE       ZIP     EXE  path     5  K:\\UTILS\\\n"
      "paths:\n"
      "     0  K:\\GAMES\\\n"
      "     1  K:\\UTILS\\\n"
      "     2  K:\\GAMES\\\n"
      "     3  K:\\DOCS\\\n"
      "     4  K:\\GAMES\\ARCADE\\\n"
      "     5  K:\\UTILS\\\n",
      screen.output);
}

TEST_F(KitIndex, LookupExitCodesAndSettings) {
  writeFile("FILES.LST", "K:\\A\\APPLE.TXT\nD:\\B\\BERRY.ZIP\n");
  ASSERT_EQ(kKitSuccess, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));

  EXPECT_EQ(kKitNotAll, run({"lookup", "C:\\OUT.IDX", "APPLE.TXT", "PEAR"}));
  EXPECT_EQ("APPLE.TXT APPLE.TXT K:\\A\\\n", screen.output);
  EXPECT_EQ("tarvelo-kit: PEAR: not in index\n", screen.errorOutput);

  // A path on a drive the filter refuses counts as not found.
  EXPECT_EQ(kKitNotAll, run({"lookup", "--drives", "DE", "C:\\OUT.IDX",
                             "BERRY.ZIP", "APPLE.TXT"}));
  EXPECT_EQ("BERRY.ZIP BERRY.ZIP D:\\B\\\n", screen.output);
  EXPECT_EQ("tarvelo-kit: APPLE.TXT: not in index\n", screen.errorOutput);

  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\OUT.IDX", "--compare-length", "5",
                              "APPLE.XXX", "B*"}));
  EXPECT_EQ("APPLE.XXX APPLE.TXT K:\\A\\\nB* BERRY.ZIP D:\\B\\\n",
            screen.output);

  // A failure wins over a name not found and names its code.
  EXPECT_EQ(kKitFailure,
            run({"lookup", "C:\\OUT.IDX", "PEAR", "\xC9T\xC9", "APPLE.TXT"}));
  EXPECT_NE(std::string::npos,
            screen.errorOutput.find("index error 100 (the name begins with a "
                                    "byte of 0x80 or above)"));
  EXPECT_EQ("APPLE.TXT APPLE.TXT K:\\A\\\n", screen.output);

  const std::vector<std::string> usageErrors[] = {
      {"lookup", "C:\\OUT.IDX"},
      {"lookup", "--compare-length", "12", "C:\\OUT.IDX", "A"},
      {"lookup", "--compare-length", "x", "C:\\OUT.IDX", "A"},
      {"lookup", "C:\\OUT.IDX", "A", "--drives"},
      {"lookup", "--drives", std::string(27, 'K'), "C:\\OUT.IDX", "A"},
      {"set-drive", "C:\\OUT.IDX", "KD"},
      {"set-drive", "C:\\OUT.IDX", ""},
      {"build"},
      {"scan", "C:\\OUT.IDX", "/tmp", "NOPREFIX"},
      {"dump"},
      {"frobnicate"},
  };
  for (const auto& args : usageErrors) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    EXPECT_EQ(kKitFailure, run(args));
    EXPECT_EQ(0u, screen.errorOutput.find("tarvelo-kit: index"));
  }
}

TEST_F(KitIndex, PathRecordFailureIsReportedWithItsCode) {
  // A name record pointing past the path records.
  IndexHeader header = {};
  header.nameCount = 1;
  unsigned char bytes[kIndexHeaderSize];
  encodeIndexHeader(header, bytes);
  writeFile("BAD.IDX", std::string(reinterpret_cast<char*>(bytes), 128) +
                           std::string("NAME       \x05\0", 13) +
                           std::string(64, 'K'));
  EXPECT_EQ(kKitFailure, run({"lookup", "C:\\BAD.IDX", "NAME", "OTHER"}));
  EXPECT_NE(std::string::npos,
            screen.errorOutput.find(
                "NAME: index error 104 (a path record cannot be read whole)"));
  EXPECT_EQ(kKitSuccess, run({"dump", "C:\\BAD.IDX"}));
  EXPECT_NE(std::string::npos,
            screen.output.find("path     5  (no such path record)"));
}

TEST_F(KitIndex, RefusesBrokenManifestsWithoutTouchingTheOldIndex) {
  writeFile("OUT.IDX", "the old index");
  const std::string longDirectory = "K:\\" + std::string(60, 'D') + "\\";
  const struct {
    std::string manifest;
    std::string message;
  } cases[] = {
      {"K:\\A\\GOOD.TXT\nNOSLASH.TXT\n",
       "tarvelo-kit: C:\\FILES.LST: line 2 has no backslash"},
      {"K:\\A\\\n", "line 1 has no file name after the last backslash"},
      {"K:\\A\\X\n\n" + longDirectory + "FILE.TXT\n",
       "line 3: directory " + longDirectory +
           " has 64 characters or more; a path record holds at most 63"},
      {"K:\\MY DIR\\FILE.TXT\n",
       "line 1: directory K:\\MY DIR\\ holds a space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    writeFile("FILES.LST", c.manifest);
    EXPECT_EQ(kKitFailure, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
    EXPECT_NE(std::string::npos, screen.errorOutput.find(c.message))
        << screen.errorOutput;
    EXPECT_EQ("the old index", readFile("OUT.IDX"));
    EXPECT_EQ(std::vector<std::string>{}, temporaries());
  }
  // A directory of 63 characters still fits.
  writeFile("FILES.LST", "K:\\" + std::string(59, 'D') + "\\FILE.TXT\n");
  EXPECT_EQ(kKitSuccess, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));

  EXPECT_EQ(kKitFailure, run({"build", "C:\\OUT.IDX", "C:\\MISSING.LST"}));
}

TEST_F(KitIndex, RefusesMoreNamesThanAnIndexHolds) {
  std::string manifest;
  for (int i = 0; i < 65536; ++i) {
    manifest += "K:\\D\\F" + std::to_string(i) + "\n";
  }
  writeFile("FILES.LST", manifest);
  EXPECT_EQ(kKitFailure, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
  EXPECT_EQ(
      "tarvelo-kit: C:\\OUT.IDX: 65536 names; an index holds at most 65,535\n",
      screen.errorOutput);
  EXPECT_FALSE(hostExists(host("OUT.IDX")));
}

TEST_F(KitIndex, FailedBuildLeavesTheOldIndex) {
  writeFile("OUT.IDX", "the old index");
  writeFile("FILES.LST", "K:\\A\\ONE\nK:\\B\\TWO\n");
  // Fail each write the build makes in turn, until one build gets through.
  int failingWrite = 1;
  for (;; ++failingWrite) {
    SCOPED_TRACE(failingWrite);
    FaultyFileSystem faulty(fileSystem());
    faulty.failCall(FileOp::write, failingWrite, kDiskFull);
    ScopedFileSystem use(faulty);
    const int result = run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"});
    EXPECT_EQ(std::vector<std::string>{}, temporaries());
    if (result == kKitSuccess) {
      break;
    }
    EXPECT_EQ(kKitFailure, result);
    EXPECT_NE("", screen.errorOutput);
    EXPECT_EQ("the old index", readFile("OUT.IDX"));
    ASSERT_LT(failingWrite, 20);
  }
  EXPECT_GT(failingWrite, 2);
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\OUT.IDX", "ONE", "TWO"}));
}

// Temporary files take names nobody else holds, beside the new index, and
// leave every other file alone: a user's files of the names the builder once
// used, a build's files left from an earlier run.
TEST_F(KitIndex, TemporariesTakeNamesOfTheirOwnBesideTheIndex) {
  writeFile("IDXPATHS.$$$", "mine");
  writeFile("SUB/IDXBUILD.$$$", "mine too");
  writeFile("SUB/IDXB0000.$$$", "left from a build");
  writeFile("SUB/IDXP0001.$$$", "left from another");
  writeFile("FILES.LST", "K:\\A\\ONE\n");
  ASSERT_EQ(kKitSuccess, run({"build", "C:\\SUB\\OUT.IDX", "C:\\FILES.LST"}))
      << screen.errorOutput;
  EXPECT_EQ("mine", readFile("IDXPATHS.$$$"));
  EXPECT_EQ("mine too", readFile("SUB/IDXBUILD.$$$"));
  EXPECT_EQ("left from a build", readFile("SUB/IDXB0000.$$$"));
  EXPECT_EQ("left from another", readFile("SUB/IDXP0001.$$$"));
  EXPECT_FALSE(hostExists(host("SUB/IDXB0002.$$$")));
  EXPECT_FALSE(hostExists(host("SUB/IDXP0002.$$$")));
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\SUB\\OUT.IDX", "ONE"}));
}

// Fails the delete of one kind of temporary file, by its name.
class RefusingRemoval : public ForwardingFileSystem {
 public:
  RefusingRemoval(FileSystem& target, const char* prefix)
      : ForwardingFileSystem(target), prefix_(prefix) {}
  int removeFile(const char* path) override {
    return std::string(path).find(prefix_) != std::string::npos
               ? kAccessDenied
               : target_.removeFile(path);
  }

 private:
  std::string prefix_;
};

TEST_F(KitIndex, TemporaryThatCannotBeDeletedFailsTheBuild) {
  writeFile("OUT.IDX", "the old index");
  writeFile("FILES.LST", "K:\\A\\ONE\n");
  // The index's own temporary cannot be written, and then not deleted.
  {
    RefusingRemoval refusing(fileSystem(), "IDXB");
    ScopedFileSystem use(refusing);
    FaultyFileSystem faulty(refusing);
    ScopedFileSystem useFaulty(faulty);
    faulty.failCall(FileOp::write, 1, kDiskFull, true);
    EXPECT_EQ(kKitFailure, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
  }
  EXPECT_NE(std::string::npos,
            screen.errorOutput.find("IDXB0000.$$$: the temporary file cannot "
                                    "be deleted (DOS error 5)"))
      << screen.errorOutput;
  EXPECT_EQ("the old index", readFile("OUT.IDX"));
}

TEST_F(KitIndex, FailedSetDriveLeavesTheOldIndex) {
  writeFile("FILES.LST", "K:\\A\\ONE\nK:\\B\\TWO\n");
  ASSERT_EQ(kKitSuccess, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
  const std::string before = readFile("OUT.IDX");
  for (const FileOp op : {FileOp::open, FileOp::read, FileOp::write,
                          FileOp::seek, FileOp::close}) {
    int failing = 1;
    for (;; ++failing) {
      SCOPED_TRACE(static_cast<int>(op) * 100 + failing);
      FaultyFileSystem faulty(fileSystem());
      faulty.failCall(op, failing, kWriteFault);
      ScopedFileSystem use(faulty);
      const int result = run({"set-drive", "C:\\OUT.IDX", "Q"});
      EXPECT_EQ(std::vector<std::string>{}, temporaries());
      if (result == kKitSuccess) {
        break;
      }
      EXPECT_EQ(kKitFailure, result);
      EXPECT_NE("", screen.errorOutput);
      EXPECT_EQ(before, readFile("OUT.IDX"));
      ASSERT_LT(failing, 20);
    }
    ASSERT_EQ(kKitSuccess, run({"set-drive", "C:\\OUT.IDX", "K"}));
    ASSERT_EQ(before, readFile("OUT.IDX"));
  }
}

// Bytes that a manifest, an index or a host name carries reach the terminal
// escaped; code page 437 text stays as it is.
TEST_F(KitIndex, ControlBytesAreShownEscaped) {
  writeFile("FILES.LST", "K:\\\x1B]0;owned\x07\\A.ZIP\nK:\\\x82T\xC9\\B.ZIP\n");
  ASSERT_EQ(kKitSuccess, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\OUT.IDX", "A.ZIP", "B.ZIP"}));
  EXPECT_EQ(
      "A.ZIP A.ZIP K:\\\\x1B]0;owned\\x07\\\nB.ZIP B.ZIP K:\\\x82T\xC9\\\n",
      screen.output);
  EXPECT_EQ(kKitNotAll, run({"lookup", "C:\\OUT.IDX", "\x1B[2J"}));
  EXPECT_EQ("tarvelo-kit: \\x1B[2J: not in index\n", screen.errorOutput);

  writeFile("FILES.LST", "K:\\A B\x1B[2J\\X.ZIP\n");
  EXPECT_EQ(kKitFailure, run({"build", "C:\\NEW.IDX", "C:\\FILES.LST"}));
  EXPECT_NE(
      std::string::npos,
      screen.errorOutput.find("directory K:\\A B\\x1B[2J\\ holds a space"));

  const std::string tree = drive.hostDir() + "/cdimage";
  ASSERT_TRUE(writeHostFile(tree + "/bad\x1B[2Jname.zip", "x"));
  EXPECT_EQ(kKitSuccess, run({"scan", "C:\\SCAN.IDX", tree, "K:\\"}));
  EXPECT_EQ("tarvelo-kit: warning: " + tree +
                "/bad\\x1B[2Jname.zip: not a DOS 8.3 name; skipped\n",
            screen.errorOutput);
}

TEST_F(KitIndex, RefusesIndexesThatDisagreeWithTheirFile) {
  auto header = [](uint16_t names, uint16_t aStart, uint16_t bStart,
                   uint8_t layout) {
    IndexHeader h = {};
    h.nameCount = names;
    h.letterStart[0] = aStart;
    h.letterStart[1] = bStart;
    for (int k = 2; k < 26; ++k) {
      h.letterStart[k] = bStart;
    }
    h.reserved[kLayoutIdOffset - 54] = layout;
    unsigned char bytes[kIndexHeaderSize];
    encodeIndexHeader(h, bytes);
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
  };
  const std::string twoNamesFixed =
      std::string("ALPHA      ", 11) + std::string(2, '\0') + "BRAVO      " +
      std::string(2, '\0') + "K:\\" + std::string(61, '\0');
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"", "no such index"},
      {std::string(100, '\0'), "shorter than its 128-byte header"},
      {header(3, 0, 1, 0) + twoNamesFixed.substr(0, 26),
       "the header counts 3 names, the file holds only 2"},
      {header(2, 1, 0, 0) + twoNamesFixed, "letter table entry B is 0"},
      {header(2, 0, 3, 0) + twoNamesFixed, "letter table entry B is 3"},
      {header(2, 0, 1, 1) + twoNamesFixed, "extended layout"},
      {header(2, 0, 1, 7) + twoNamesFixed, "unknown index layout 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.bytes.empty()) {
      fileSystem().removeFile("C:\\BAD.IDX");
    } else {
      writeFile("BAD.IDX", c.bytes);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lookup", "C:\\BAD.IDX", "ALPHA"},
          std::vector<std::string>{"dump", "C:\\BAD.IDX"},
          std::vector<std::string>{"set-drive", "C:\\BAD.IDX", "X"}}) {
      SCOPED_TRACE(args[0]);
      EXPECT_EQ(kKitFailure, run(args));
      EXPECT_NE(std::string::npos, screen.errorOutput.find(c.message))
          << screen.errorOutput;
      EXPECT_EQ("", screen.output);
      EXPECT_EQ(c.bytes, readFile("BAD.IDX"));
      EXPECT_EQ(!c.bytes.empty(), hostExists(host("BAD.IDX")));
    }
  }
  // The sound header of the same file passes.
  writeFile("BAD.IDX", header(2, 0, 1, 0) + twoNamesFixed);
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\BAD.IDX", "ALPHA", "BRAVO"}));
}

TEST_F(KitIndex, SetDriveRewritesWithProgress) {
  writeFile("FILES.LST", "K:\\A\\ONE\nK:\\B\\TWO\n");
  ASSERT_EQ(kKitSuccess, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
  EXPECT_EQ(kKitSuccess, run({"set-drive", "C:\\OUT.IDX", "e"}));
  EXPECT_EQ("Processing Path   1\rProcessing Path   2\r\n", screen.output);
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\OUT.IDX", "ONE", "TWO"}));
  EXPECT_EQ("ONE ONE e:\\A\\\nTWO TWO e:\\B\\\n", screen.output);

  setHostReadOnly(host("OUT.IDX"), true);
  EXPECT_EQ(kKitFailure, run({"set-drive", "C:\\OUT.IDX", "K"}));
  EXPECT_EQ(kKitFailure, run({"build", "C:\\OUT.IDX", "C:\\FILES.LST"}));
  EXPECT_NE(std::string::npos, screen.errorOutput.find("read-only"));
}

TEST_F(KitIndex, ScansAHostTree) {
  const std::string tree = drive.hostDir() + "/cdimage";
  for (const char* file :
       {"readme.txt", "Games/doom.zip", "Games/Arcade/pacman.zip",
        "Games/too.many.dots", "Games/longfilename.zip", "bad dir/x.txt",
        "bad dir/sub/y.txt", "utils/ARJ.EXE", "utils/arj.exe"}) {
    ASSERT_TRUE(writeHostFile(tree + "/" + file, "x"));
  }
  ASSERT_EQ(kKitSuccess, run({"scan", "C:\\OUT.IDX", tree, "K:\\CD"}))
      << screen.errorOutput;
  EXPECT_EQ("tarvelo-kit: warning: " + tree +
                "/Games/longfilename.zip: not a DOS 8.3 name; skipped\n"
                "tarvelo-kit: warning: " +
                tree +
                "/Games/too.many.dots: not a DOS 8.3 name; skipped\n"
                "tarvelo-kit: warning: " +
                tree +
                "/bad dir: not a DOS 8.3 name; skipped with all below it\n"
                "tarvelo-kit: warning: " +
                tree +
                "/utils/arj.exe: DOS shows it as K:\\CD\\UTILS\\ARJ.EXE, taken "
                "already; skipped\n",
            screen.errorOutput);
  EXPECT_EQ(kKitSuccess, run({"lookup", "C:\\OUT.IDX", "ARJ.EXE", "DOOM.ZIP",
                              "PACMAN.ZIP", "README.TXT"}));
  EXPECT_EQ(
      "ARJ.EXE ARJ.EXE K:\\CD\\UTILS\\\n"
      "DOOM.ZIP DOOM.ZIP K:\\CD\\GAMES\\\n"
      "PACMAN.ZIP PACMAN.ZIP K:\\CD\\GAMES\\ARCADE\\\n"
      "README.TXT README.TXT K:\\CD\\\n",
      screen.output);
  EXPECT_EQ(kKitNotAll, run({"lookup", "C:\\OUT.IDX", "X.TXT", "Y.TXT"}));

  // A directory too long for a path record refuses the scan.
  ASSERT_TRUE(writeHostFile(
      tree + "/deep1/deep2/deep3/deep4/deep5/deep6/deep7/f", "x"));
  EXPECT_EQ(kKitFailure, run({"scan", "C:\\NEW.IDX", tree,
                              "K:\\A\\LONG\\PREFIX\\OF\\THE\\CD"}));
  EXPECT_NE(std::string::npos,
            screen.errorOutput.find("has 64 characters or more"));
  EXPECT_FALSE(hostExists(host("NEW.IDX")));

  EXPECT_EQ(kKitFailure,
            run({"scan", "C:\\NEW.IDX", tree + "/missing", "K:\\"}));
}

}  // namespace
