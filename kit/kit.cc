#include <cstring>

#include "kit/kit_commands.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace {

const char kUsage[] =
    "usage: tarvelo-kit <group> <command> [arguments]\n"
    "\n"
    "groups:\n"
    "  index    look names up in a file index, build, dump or re-letter one\n"
    "  list     show the records of a directory list (DIR.LST)\n"
    "  listing  read the listing files that a directory list names\n"
    "\n"
    "Run `tarvelo-kit <group> --help` for the commands of a group.\n";

}  // namespace

int runKit(int argc, char** argv) {
  setProgramName("tarvelo-kit");
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 ||
      std::strcmp(argv[1], "-h") == 0) {
    consoleWrite(kUsage);
    return argc < 2 ? kKitFailure : kKitSuccess;
  }
  if (std::strcmp(argv[1], "index") == 0) {
    return runIndexCommand(argc - 1, argv + 1);
  }
  if (std::strcmp(argv[1], "listing") == 0) {
    return runListingCommand(argc - 1, argv + 1);
  }
  if (std::strcmp(argv[1], "list") == 0) {
    return runListCommand(argc - 1, argv + 1);
  }
  consoleError("unknown command group '%s'; try tarvelo-kit --help", argv[1]);
  return kKitFailure;
}
