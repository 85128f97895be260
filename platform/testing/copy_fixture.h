#pragma once

// What the tests of COPY start from, on either host.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/testing/scripted_console.h"
#include "platform/testing/temp_drive.h"

// A CD-ROM template directory as the working directory, drive C: beside it.
class Copy : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DIR", "dir1", "DIR001", "DIR.LST", "DIR0001",
                             "QUORIN02.IDX", "DIR002/KEEP"}) {
      ASSERT_TRUE(writeHostFile(drive_.hostPath(std::string("CD/") + name),
                                std::string("bytes of ") + name));
    }
    ASSERT_TRUE(writeHostFile(drive_.hostPath("PCB/OLD"), "old"));
    cd_ = std::make_unique<ScopedWorkingDirectory>(drive_.hostPath("CD"));
  }

  int run(const std::string& line) {
    return commandInterpreter().run(line.c_str());
  }

  TempDrive drive_{'C'};
  std::unique_ptr<ScopedWorkingDirectory> cd_;
  ScriptedConsole screen_;
  ScopedConsole useScreen_{screen_};
};
