#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/kit_commands.h"
#include "kit/show_command.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/printable_text.h"
#include "version/version.h"

namespace {

// ---- the tables ----

const KitCommand kIndexCommands[] = {
    {"build", "a new index from DOS file paths",
     "[--unique] OUT.IDX [MANIFEST]\n"
     "\n"
     "Builds a new index from a manifest (a file, or standard input when it "
     "is\n"
     "omitted or `-`) of one DOS file path a line, e.g. K:\\GAMES\\DOOM.ZIP;\n"
     "blank lines are skipped. Names are taken in upper case and must be DOS\n"
     "8.3 names. A file's directory is its path up to and including the last\n"
     "backslash; it must be shorter than 64 characters. A name listed in two\n"
     "directories is a warning, and with --unique a refusal. OUT.IDX is\n"
     "replaced only once the new index is complete.\n",
     indexBuild},
    {"scan", "a new index from a host tree",
     "[--unique] [--exclude PATTERN]... OUT.IDX HOSTDIR DRIVE:\\PREFIX\\\n"
     "\n"
     "Builds a new index of every regular file below HOSTDIR, a directory of\n"
     "this machine (a mounted CD image, say). Names and directories are taken\n"
     "in upper case and named under the DOS prefix. A name that is no DOS 8.3\n"
     "name is skipped with a warning, a directory so named with all below it.\n"
     "Files and directories that match a --exclude pattern (DOS wildcards:\n"
     "DIR.LST, DIR???., *.IDX) are left out, and so are OUT.IDX itself and\n"
     "indexes being written. A name found in two directories is a warning,\n"
     "and with --unique a refusal. A summary line ends the run.\n",
     indexScan},
    {"lookup", "the directory of each name",
     "[--all] [--compare-length N] [--drives LETTERS] INDEX NAME...\n"
     "\n"
     "Prints `NAME MATCH DIRECTORY` for each name found, MATCH being the name\n"
     "of the index as NAME.EXT. Names are looked up without regard to case.\n"
     "`?` in a name matches any one character, `*` the rest. Without --all,\n"
     "the first match that the index's own search finds answers; with --all,\n"
     "every name that matches, in index order (`*` then fills the rest of its\n"
     "part, name or extension, and a pattern without a dot that ends in `*`\n"
     "takes any extension: ARC*, *.TXT, ?Z*.ZIP).\n"
     "--compare-length N (0 to 11) compares only the first N key positions;\n"
     "--drives accepts only paths on those drives.\n"
     "Exit 0 when all were found, 1 when any was not, 2 on a failure.\n",
     indexLookup},
    {"dump", "header, names and paths",
     "INDEX\n"
     "\n"
     "Shows the header, every name record (its number, its key as stored and\n"
     "as NAME.EXT, its path record and that record's path) and every path\n"
     "record.\n",
     indexDump},
    {"set-drive", "rewrite every path's drive",
     "INDEX LETTER\n"
     "\n"
     "Writes LETTER, exactly as typed, as the drive of every path record. The\n"
     "index must be writable.\n",
     indexSetDrive},
    {"dupes", "names listed more than once",
     "INDEX...\n"
     "\n"
     "Prints every name that appears more than once within one index or\n"
     "across the indexes given, one line for each place it appears:\n"
     "`NAME.EXT INDEX DIRECTORY`. Exit 0 when there are none, 1 when there\n"
     "are, 2 on a failure.\n",
     indexDupes},
};

const KitCommand kListCommands[] = {
    {"dump", "every record of a directory list",
     "[DIR.LST | FOLDER]\n"
     "\n"
     "Shows every record of a directory list (DIR.LST in the working "
     "directory\n"
     "or in FOLDER when none is named), one a line: the record number, the\n"
     "listing path and the download path, each cut at its first space, and\n"
     "the description without its trailing spaces, separated by tabs. A blank\n"
     "download path shows as an empty field. The list is only read, so a\n"
     "read-only one (on a CD, say) will do.\n",
     listDump},
};

const KitCommand kListingCommands[] = {
    {"lines", "what each line of a listing file is",
     "FILE\n"
     "\n"
     "Reads a listing file in DOS text mode and prints one line per listing\n"
     "line: its number and kind (ShortLine, TextLine, FileEntryLine,\n"
     "ContinuationLine or PercentLine), for a file entry followed by its "
     "name,\n"
     "size and date, all separated by tabs. The last line is `total` and the\n"
     "sum of the sizes of the file entries. A line longer than 255 characters\n"
     "is taken by its first 255.\n",
     listingLines},
    {"check", "look for the listed files of DIR.LST's listings",
     "[--from N | --record N] [--index FILE.IDX] [--sizes] [--verbose]\n"
     "                              [DIR.LST | FOLDER]\n"
     "\n"
     "Walks the listing files that DIR.LST (in the working directory, or the\n"
     "one named) names, from record N (1 unless --from says) to the last, or\n"
     "only record N with --record, and reports each file entry whose file\n"
     "cannot be read in the record's download directory, under its name or\n"
     "as .ZIP:\n"
     "  LISTING:LINE: NAME missing from DIR\n"
     "A record without a download path has its files looked up in an index:\n"
     "FILE.IDX, or else the one that a `%` line of DLPATH.LST beside DIR.LST\n"
     "names; a name it lacks counts as missing:\n"
     "  LISTING:LINE: NAME not in the index FILE.IDX\n"
     "With --sizes the listed size of each file found is compared with the\n"
     "file's own, and an empty file is reported as such. A download drive\n"
     "that is not mapped or a download directory that does not exist is one\n"
     "error for it. A summary line ends the report. --verbose shows the\n"
     "walker's progress; a key pressed during the walk asks whether to stop.\n"
     "Nothing is written, so a read-only CD will do.\n"
     "Exit 0 when nothing is missing, 1 when something is, 2 when DIR.LST, a\n"
     "listing, a download directory or the record cannot be read or an option\n"
     "is wrong, 3 when the walk was stopped from the keyboard.\n",
     listingCheck},
    {"empty", "make every listing file of DIR.LST empty",
     "[--yes]\n"
     "\n"
     "Names, one a line, the listing file of every record of DIR.LST in the\n"
     "working directory: each would be emptied, or created when missing.\n"
     "Nothing is changed unless --yes is given; then every one is made an\n"
     "empty file, in record order, stopping at the first that cannot be.\n"
     "Only listing files of the conference are emptied: DIR and 1 to 3\n"
     "characters, no extension, beside DIR.LST. A record that names anything\n"
     "else (the list itself, DLPATH.LST, an index, the guide DIR.) is refused\n"
     "and nothing at all is changed; so is a listing file that is read-only,\n"
     "as emptying needs write access.\n",
     listingEmpty},
};

int runVersion(int argc, char** argv);

// The toolkit's own table: the groups, and the commands that stand alone.
// Each entry's run sees its own name in argv[0].
const KitCommand kToolkitCommands[] = {
    {"index", "look names up in a file index, build, dump or re-letter one",
     "<command> [arguments]\n", runIndexCommand},
    {"list", "show the records of a directory list (DIR.LST)",
     "<command> [arguments]\n", runListCommand},
    {"listing", "read the listing files that a directory list names",
     "<command> [arguments]\n", runListingCommand},
    {"plan", "what an installation would do here, changing nothing",
     "[--json] [--strict] TARGET DRIVE [/D]\n"
     "\n"
     "Run where the installer would run (the CD's template directory), tells\n"
     "in order what `tarvelo TARGET DRIVE [/D]` would do, and changes "
     "nothing:\n"
     "the refusal or the step that would fail, with the installer's exit code\n"
     "and message; the directories it would ask to create, or the overwrite\n"
     "question; each file it would copy (DOS source and destination, the host\n"
     "path behind each, the size, a file it would replace and whether that is\n"
     "read-only, which fails the copy); each DIR.LST record with its new\n"
     "listing path, download path and description; the index's path records\n"
     "and their drive letters now and after; DLPATH.LST as it would be\n"
     "written; the number of guide pages. Then warnings the installer does "
     "not\n"
     "give: a listing file a record names that the CD lacks, a listing file\n"
     "no record names, and, when the CD's drive is mapped, index directories\n"
     "and indexed files that are not on it. --json prints the same as one\n"
     "JSON object.\n"
     "Exit: the installer's code when it would fail, else 0 (1 when there are\n"
     "warnings and --strict is given); 2 for a wrong command line.\n",
     runPlan},
    {"verify", "check an installed conference",
     "[--fix-guide] [TARGET]\n"
     "\n"
     "Checks the conference installed in TARGET (the working directory when\n"
     "none is named): each DIR.LST record's listing file exists; download "
     "paths\n"
     "are blank, or name existing directories; DLPATH.LST is what the\n"
     "installer writes for that DIR.LST; the index opens and its paths carry\n"
     "one drive letter; the guide DIR. is byte for byte what the installer\n"
     "would build from DIR.LST; and what `listing check` finds. One line per\n"
     "problem, then `verify: N problems`. --fix-guide rewrites a guide that\n"
     "differs, the only thing verify repairs.\n"
     "Exit 0 when the conference is whole, 1 with problems, 2 when DIR.LST\n"
     "cannot be read or the command line is wrong.\n",
     runVerify},
    {"show", "a display file as callers see it, or as a web page or picture",
     "[options] FILE\n", runShow},
    {"version", "the toolkit's version", "\n\nShows the toolkit's version.\n",
     runVersion},
};

// What is being run, for the usage errors: "index build", "index", "".
std::string running;

bool isHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 ||
         std::strcmp(argument, "-h") == 0;
}

// The first line of a command's usage: its arguments.
std::string synopsisOf(const KitCommand& command) {
  const char* end = std::strchr(command.usage, '\n');
  return end == nullptr ? command.usage
                        : std::string(command.usage, end - command.usage);
}

void writeGroupUsage(const KitGroup& group) {
  const std::string prefix = std::string("tarvelo-kit") +
                             (group.name[0] != '\0' ? " " : "") + group.name;
  std::string text = "usage: " + prefix + " <command> [arguments]\n\n";
  text += group.name[0] != '\0' ? "commands:\n" : "commands and groups:\n";
  const bool standAlone = group.name[0] == '\0';
  size_t width = 0;
  for (size_t i = 0; i < group.count; ++i) {
    const KitCommand& command = group.commands[i];
    const size_t length = std::strlen(command.name) +
                          (standAlone ? 0 : 1 + synopsisOf(command).size());
    width = length > width ? length : width;
  }
  for (size_t i = 0; i < group.count; ++i) {
    const KitCommand& command = group.commands[i];
    std::string left = command.name;
    if (!standAlone) {
      left += " " + synopsisOf(command);
    }
    text += "  " + left + std::string(width - left.size() + 2, ' ') +
            command.summary + "\n";
  }
  text += "\nRun `" + prefix + " <command> --help` for one command.\n";
  consoleWrite(text.c_str());
}

void writeCommandHelp(const KitGroup& group, const KitCommand& command) {
  const std::string text = std::string("usage: tarvelo-kit ") + group.name +
                           " " + command.name + " " + command.usage;
  consoleWrite(text.c_str());
}

void sayTry(const std::string& what) {
  const std::string text =
      "Try 'tarvelo-kit" + (what.empty() ? "" : " " + what) + " --help'.\n";
  console().writeError(text.data(), text.size());
}

int runVersion(int argc, char** argv) {
  if (argc > 1 && isHelp(argv[1])) {
    consoleWrite(
        "usage: tarvelo-kit version\n\nShows the toolkit's version.\n");
    return kKitSuccess;
  }
  if (argc > 1) {
    running = "version";
    return usageError("unexpected argument %s", printableText(argv[1]).c_str());
  }
  consolePrint("tarvelo-kit %s\n", tarveloVersion());
  return kKitSuccess;
}

}  // namespace

const KitGroup kKitGroups[] = {
    {"index", "", kIndexCommands, std::size(kIndexCommands)},
    {"list", "", kListCommands, std::size(kListCommands)},
    {"listing", "", kListingCommands, std::size(kListingCommands)},
};
const size_t kKitGroupCount = std::size(kKitGroups);

int usageError(const char* format, ...) {
  char problem[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(problem, sizeof problem, format, arguments);
  va_end(arguments);
  if (running.empty()) {
    consoleError("%s", problem);
  } else {
    consoleError("%s: %s", running.c_str(), problem);
  }
  sayTry(running);
  return kKitFailure;
}

bool parseNumber(const char* text, unsigned long least, unsigned long most,
                 unsigned long& value) {
  if (text == nullptr || *text < '0' || *text > '9') {
    return false;
  }
  const char* end = text + std::strlen(text);
  unsigned long parsed = 0;
  const std::from_chars_result result = std::from_chars(text, end, parsed);
  if (result.ec != std::errc() || result.ptr != end || parsed < least ||
      parsed > most) {
    return false;
  }
  value = parsed;
  return true;
}

bool readArguments(int argc, char** argv,
                   std::initializer_list<OptionSpec> accepted,
                   std::vector<GivenOption>& options,
                   std::vector<const char*>& operands) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
      operands.push_back(argument);
      continue;
    }
    if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    const char* equals = std::strchr(argument, '=');
    const size_t nameLength = equals != nullptr
                                  ? static_cast<size_t>(equals - argument)
                                  : std::strlen(argument);
    const OptionSpec* known = nullptr;
    for (const OptionSpec& candidate : accepted) {
      if (std::strlen(candidate.name) == nameLength &&
          std::strncmp(candidate.name, argument, nameLength) == 0) {
        known = &candidate;
      }
    }
    if (known == nullptr) {
      usageError("unexpected argument %s", printableText(argument).c_str());
      return false;
    }
    if (!known->takesValue) {
      if (equals != nullptr) {
        usageError("%s takes no value", known->name);
        return false;
      }
      options.push_back({known->name, nullptr});
      continue;
    }
    const char* value = equals != nullptr ? equals + 1
                        : i + 1 < argc    ? argv[++i]
                                          : nullptr;
    if (value == nullptr) {
      usageError("%s takes a value", known->name);
      return false;
    }
    options.push_back({known->name, value});
  }
  return true;
}

int runGroup(const KitGroup& group, int argc, char** argv) {
  running = group.name;
  if (argc < 2) {
    return usageError("no command given");
  }
  const char* name = argv[1];
  if (isHelp(name)) {
    writeGroupUsage(group);
    return kKitSuccess;
  }
  for (size_t i = 0; i < group.count; ++i) {
    const KitCommand& command = group.commands[i];
    if (std::strcmp(name, command.name) != 0) {
      continue;
    }
    running = std::string(group.name) + " " + command.name;
    for (int j = 2; j < argc; ++j) {
      if (isHelp(argv[j])) {
        writeCommandHelp(group, command);
        return kKitSuccess;
      }
    }
    return command.run(argc - 1, argv + 1);
  }
  return usageError("unknown command %s", printableText(name).c_str());
}

bool showHelpIfAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      break;
    }
    if (!isHelp(argv[i])) {
      continue;
    }
    for (const KitCommand& command : kToolkitCommands) {
      if (std::strcmp(argv[0], command.name) == 0) {
        const std::string text = std::string("usage: tarvelo-kit ") +
                                 command.name + " " + command.usage;
        consoleWrite(text.c_str());
        return true;
      }
    }
  }
  return false;
}

int runIndexCommand(int argc, char** argv) {
  return runGroup(kKitGroups[0], argc, argv);
}

int runListCommand(int argc, char** argv) {
  return runGroup(kKitGroups[1], argc, argv);
}

int runListingCommand(int argc, char** argv) {
  return runGroup(kKitGroups[2], argc, argv);
}

int runKit(int argc, char** argv) {
  setProgramName("tarvelo-kit");
  running.clear();
  const KitGroup toolkit = {"", "", kToolkitCommands,
                            std::size(kToolkitCommands)};
  if (argc < 2) {
    return usageError("no command given");
  }
  if (isHelp(argv[1])) {
    writeGroupUsage(toolkit);
    return kKitSuccess;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    return runVersion(argc - 1, argv + 1);
  }
  for (const KitCommand& command : kToolkitCommands) {
    if (std::strcmp(argv[1], command.name) == 0) {
      running = command.name;
      return command.run(argc - 1, argv + 1);
    }
  }
  return usageError("unknown command %s", printableText(argv[1]).c_str());
}
