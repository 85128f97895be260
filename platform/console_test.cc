/*
 * Checks that the free console functions reach whichever console a ScopedConsole has put in force.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "platform/testing/scripted_console.h"

namespace {

TEST(ConsoleHelpers, GoToTheConsoleInForce) {
  // The length is given because the text starts with a zero byte, the first half of an extended
  // key.
  ScriptedConsole screen(std::string("\0Hy", 3));
  ScopedConsole use(screen);
  consolePrint("%s %5d|", "Step", 3);
  EXPECT_EQ(0, waitForKey(false));
  EXPECT_EQ(1, screen.flushCount);
  EXPECT_EQ(72, waitForKey(false));
  EXPECT_EQ('y', waitForKey(true));
  EXPECT_EQ(27, waitForKey(true));  // the keys have run out
  EXPECT_EQ("Step     3|y", screen.output);
  // Eleven characters printed plus the echoed y.
  EXPECT_EQ(12u, screen.outputLengthAtLastKey);
  EXPECT_FALSE(screen.keyWaiting());
  consoleError("cannot open %s", "DIR.LST");
  EXPECT_EQ(std::string(programName()) + ": cannot open DIR.LST\n",
            screen.errorOutput);
}

}  // namespace
