// What a started program can do to us: hang, flood its output, fill its
// folder, leave a link where its member should be, or leave a process
// behind. Each stand-in is a small shell script, started by its path.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "platform/programs.h"
#include "platform/testing/temp_drive.h"

namespace {

std::string script(const TempDrive& dir, const char* name, const char* body) {
  const std::string path = dir.hostPath(name);
  EXPECT_TRUE(writeHostFile(path, std::string("#!/bin/sh\n") + body + "\n"));
  chmod(path.c_str(), 0755);
  return path;
}

// The private folder of each run is made under TMPDIR and gone afterwards.
bool nothingLeftIn(const std::string& dir) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) {
    return false;
  }
  int entries = 0;
  while (const dirent* item = readdir(listing)) {
    entries += item->d_name[0] != '.';
  }
  closedir(listing);
  return entries == 0;
}

TEST(RunProgram, GivesOutputStatusAndTheFileAskedFor) {
  TempDrive dir;
  TempDrive temp('T');
  ScopedEnvironment tmpdir("TMPDIR", temp.hostDir().c_str());
  const std::string program =
      script(dir, "tool",
             "printf 'out:%s|' \"$@\"; echo oops >&2; pwd > \"$1/Member.Txt\";"
             " exit 3");
  ProgramCall call;
  call.program = program;
  call.arguments = {"{FOLDER}", "two words", "../x"};
  call.collect = {"MEMBER.TXT"};
  const ProgramRun run = runProgram(call);
  EXPECT_EQ(ProgramEnd::exited, run.end);
  EXPECT_EQ(3, run.status);
  EXPECT_EQ("oops", run.errorLine);
  // Arguments arrive whole, none split or read by a shell.
  EXPECT_NE(std::string::npos, run.output.find("|out:two words|out:../x|"));
  EXPECT_EQ("Member.Txt", run.fileName);
  // Its working directory is its folder.
  EXPECT_EQ(run.output.substr(4, run.output.find('|') - 4) + "\n", run.file);
  EXPECT_TRUE(nothingLeftIn(temp.hostDir()));
  EXPECT_EQ("failed with exit status 3: oops",
            programEndText(run, call.limits));
}

TEST(RunProgram, StopsWhatPassesALimit) {
  TempDrive dir;
  TempDrive temp('T');
  ScopedEnvironment tmpdir("TMPDIR", temp.hostDir().c_str());
  const std::string marker = dir.hostPath("still-running");
  const struct {
    const char* body;
    ProgramEnd end;
  } cases[] = {
      // A program that hangs, and one whose child would outlive it.
      {"sleep 30", ProgramEnd::timedOut},
      {"(sleep 1; touch MARK) & exit 0", ProgramEnd::exited},
      // One that floods its output.
      {"while :; do echo flood; done", ProgramEnd::outputFull},
      // One that fills its folder with one large file, or with many.
      {"head -c 3000000 /dev/zero > big; sleep 5", ProgramEnd::folderFull},
      {"i=0; while [ $i -lt 5000 ]; do : > f$i; i=$((i+1)); done; sleep 5",
       ProgramEnd::folderFull},
      // One that is killed by a signal.
      {"kill -SEGV $$", ProgramEnd::crashed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::string body = c.body;
    const size_t mark = body.find("MARK");
    if (mark != std::string::npos) {
      body.replace(mark, 4, marker);
    }
    ProgramCall call;
    call.program = script(dir, "tool", body.c_str());
    call.limits.milliseconds = 600;
    call.limits.outputBytes = 4096;
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runProgram(call);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(c.end, run.end);
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    EXPECT_LE(run.output.size(), call.limits.outputBytes);
    EXPECT_TRUE(nothingLeftIn(temp.hostDir()));
  }
  // What the program started went with it.
  usleep(1500 * 1000);
  EXPECT_FALSE(hostExists(marker));
}

TEST(RunProgram, TakesNoLinkNorFolderForTheMember) {
  TempDrive dir;
  ASSERT_TRUE(writeHostFile(dir.hostPath("secret"), "password"));
  const std::string secret = dir.hostPath("secret");
  const std::string bodies[] = {
      "ln -s '" + secret + "' FILE_ID.DIZ",
      "mkdir FILE_ID.DIZ",
      "mkfifo FILE_ID.DIZ",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    ProgramCall call;
    call.program = script(dir, "tool", body.c_str());
    call.collect = {"file_id.diz"};
    const ProgramRun run = runProgram(call);
    EXPECT_EQ(ProgramEnd::exited, run.end);
    EXPECT_EQ("", run.fileName);
    EXPECT_EQ("", run.file);
  }
  EXPECT_EQ("password", readHostFile(secret));
}

TEST(RunProgram, StartsOnlyByAnAbsolutePath) {
  TempDrive dir;
  script(dir, "tool", "exit 0");
  ScopedWorkingDirectory here(dir.hostDir());
  ScopedEnvironment path("PATH", dir.hostDir().c_str());
  for (const char* program : {"tool", "./tool", "", "/nonexistent/tool"}) {
    SCOPED_TRACE(program);
    ProgramCall call;
    call.program = program;
    EXPECT_EQ(ProgramEnd::notStarted, runProgram(call).end);
    EXPECT_FALSE(programInstalled(program));
  }
  EXPECT_TRUE(programInstalled(dir.hostPath("tool")));
  EXPECT_EQ(dir.hostPath("tool"), programPathArgument("tool"));
  EXPECT_EQ(dir.hostPath("-rf"), programPathArgument("-rf"));
}

}  // namespace
