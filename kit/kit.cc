#include <cstring>

#include "kit/kit_commands.h"
#include "kit/show_command.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/printable_text.h"

namespace {

const char kUsage[] =
    "usage: tarvelo-kit <group> <command> [arguments]\n"
    "\n"
    "groups:\n"
    "  index    look names up in a file index, build, dump or re-letter one\n"
    "  list     show the records of a directory list (DIR.LST)\n"
    "  listing  read the listing files that a directory list names\n"
    "  show     a display file as callers see it, or as a web page or picture\n"
    "  version  the toolkit's version (also --version)\n"
    "\n"
    "Run `tarvelo-kit <group> --help` for the commands of a group.\n";

}  // namespace

bool isHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 ||
         std::strcmp(argument, "-h") == 0;
}

bool wantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (isHelp(argv[i])) {
      return true;
    }
  }
  return false;
}

int usageError(const char* group, const char* command, const char* problem) {
  consoleError("%s %s: %s; try tarvelo-kit %s %s --help", group, command,
               problem, group, command);
  return kKitFailure;
}

int runKit(int argc, char** argv) {
  setProgramName("tarvelo-kit");
  if (argc < 2 || isHelp(argv[1])) {
    consoleWrite(kUsage);
    return argc < 2 ? kKitFailure : kKitSuccess;
  }
  if (std::strcmp(argv[1], "version") == 0 ||
      std::strcmp(argv[1], "--version") == 0) {
    return runVersionCommand(argc - 1, argv + 1);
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
  if (std::strcmp(argv[1], "show") == 0) {
    return runShow(argc - 1, argv + 1);
  }
  consoleError("unknown command group '%s'; try tarvelo-kit --help",
               printableText(argv[1]).c_str());
  return kKitFailure;
}
