#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "platform/testing/scripted_console.h"

namespace {

TEST(ConsoleHelpers, GoToTheConsoleInForce) {
  ScriptedConsole screen(std::string("\0Hy", 3));
  ScopedConsole use(screen);
  consolePrint("%s %5d|", "Step", 3);
  EXPECT_EQ(0, waitForKey(false));
  EXPECT_EQ(1, screen.flushCount);
  EXPECT_EQ(72, waitForKey(false));
  EXPECT_EQ('y', waitForKey(true));
  EXPECT_EQ(27, waitForKey(true));  // the keys have run out
  EXPECT_EQ("Step     3|y", screen.output);
  EXPECT_EQ(12u, screen.outputLengthAtLastKey);
  EXPECT_FALSE(screen.keyWaiting());
  consoleError("cannot open %s", "DIR.LST");
  EXPECT_EQ(std::string(programName()) + ": cannot open DIR.LST\n",
            screen.errorOutput);
}

TEST(ReadYesNo, OnlyYInEitherCaseIsYes) {
  // Each answer in turn: the second half of the extended key is left
  // behind, and is read as an answer of its own.
  ScriptedConsole keys(std::string("yYnN\r\0Hq", 8));
  ScopedConsole use(keys);
  const Answer expected[] = {Answer::yes, Answer::yes, Answer::no,
                             Answer::no,  Answer::no,  Answer::extendedKey,
                             Answer::no,  Answer::no};
  for (const Answer answer : expected) {
    EXPECT_EQ(answer, readYesNo(false));
  }
  EXPECT_EQ("", keys.remainingKeys());
  EXPECT_EQ("", keys.output);
}

}  // namespace
