/*
 * Answers the version command: a request for help is met first, then stray arguments are refused,
 * and only a bare command prints the version.
 */
#include <cstring>

#include "kit/kit_commands.h"
#include "platform/console.h"
#include "version/version.h"

namespace {

const char kVersionUsage[] =
    "usage: tarvelo-kit version\n"
    "       tarvelo-kit --version\n"
    "\n"
    "Shows the toolkit's version, the same as the installer's.\n";

}  // namespace

int runVersionCommand(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    consoleWrite(kVersionUsage);
    return kKitSuccess;
  }
  // argv[0] is the command's own word, so a count of one means no arguments.
  if (argc > 1) {
    consoleError("%s takes no arguments; try tarvelo-kit version --help",
                 argv[0]);
    return kKitFailure;
  }
  consolePrint("tarvelo-kit %s\n", tarveloVersion());
  return kKitSuccess;
}
