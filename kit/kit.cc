#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/kit_commands.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/names/printable_text.h"
#include "version/version.h"

namespace {

int runVersion(const KitArguments& arguments);

}  // namespace

// The toolkit's table: each command's help, its place in its group's list
// and its options come from its row.
const std::vector<KitCommand> kKitCommands = {
    {"index",
     "build",
     "a new index from DOS file paths",
     "[--unique] [--quiet] OUT.IDX [MANIFEST]\n"
     "\n"
     "Builds a new index from a manifest (a file, or standard input when it "
     "is\n"
     "omitted or `-`) of one DOS file path a line, e.g. K:\\GAMES\\DOOM.ZIP;\n"
     "blank lines are skipped. Names are taken in upper case and must be DOS\n"
     "8.3 names. A file's directory is its path up to and including the last\n"
     "backslash; it must be shorter than 64 characters. A name listed in two\n"
     "directories is a warning, and with --unique a refusal; past 20 of a\n"
     "kind, the rest are summed up in one line, and --quiet tells errors\n"
     "only. OUT.IDX is replaced only once the new index is complete.\n",
     {{"--unique", nullptr, "refuse a name listed in two directories",
       KitOptionId::unique},
      {"--quiet", nullptr, "tell errors only, no warnings",
       KitOptionId::quiet}},
     {1, 2, "expected OUT.IDX and at most one MANIFEST",
      "expected OUT.IDX and at most one MANIFEST"},
     indexBuild},
    {"index",
     "scan",
     "a new index from a host tree",
     "[--unique] [--quiet] [--exclude PATTERN]... OUT.IDX HOSTDIR "
     "DRIVE:\\PREFIX\\\n"
     "\n"
     "Builds a new index of every regular file below HOSTDIR, a directory of\n"
     "this machine (a mounted CD image, say). Names and directories are taken\n"
     "in upper case and named under the DOS prefix. A name that is no DOS 8.3\n"
     "name is skipped with a warning, a directory so named with all below it.\n"
     "Files and directories that match a --exclude pattern (DOS wildcards:\n"
     "DIR.LST, DIR???., *.IDX) are left out, and so are OUT.IDX itself and\n"
     "indexes being written. A name found in two directories is a warning,\n"
     "and with --unique a refusal. Past 20 warnings of a kind the rest are\n"
     "summed up in one line; --quiet tells errors only. A summary line ends\n"
     "the run.\n",
     {{"--unique", nullptr, "refuse a name found in two directories",
       KitOptionId::unique},
      {"--exclude", "PATTERN", "leave out files and directories that match",
       KitOptionId::exclude, kRepeatable},
      {"--quiet", nullptr, "tell errors only, no warnings",
       KitOptionId::quiet}},
     {3, 3, "expected OUT.IDX, HOSTDIR and DRIVE:\\PREFIX\\",
      "expected OUT.IDX, HOSTDIR and DRIVE:\\PREFIX\\"},
     indexScan},
    {"index",
     "lookup",
     "the directory of each name",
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
     {{"--all", nullptr, "every name that matches, in index order",
       KitOptionId::all},
      {"--compare-length", "N", "compare only the first N key positions",
       KitOptionId::compareLength},
      {"--drives", "LETTERS", "accept only paths on those drives",
       KitOptionId::drives}},
     {2, SIZE_MAX, "expected INDEX and at least one NAME"},
     indexLookup},
    {"index",
     "dump",
     "header, names and paths",
     "INDEX\n"
     "\n"
     "Shows the header, every name record (its number, its key as stored and\n"
     "as NAME.EXT, its path record and that record's path) and every path\n"
     "record.\n",
     {},
     {1, 1, "expected INDEX", "expected INDEX"},
     indexDump},
    {"index",
     "set-drive",
     "rewrite every path's drive",
     "INDEX LETTER\n"
     "\n"
     "Writes LETTER, exactly as typed, as the drive of every path record. The\n"
     "index must be writable.\n",
     {},
     {2, 2, "expected INDEX and one LETTER", "expected INDEX and one LETTER"},
     indexSetDrive},
    {"index",
     "dupes",
     "names listed more than once",
     "INDEX...\n"
     "\n"
     "Prints every name that appears more than once within one index or\n"
     "across the indexes given, one line for each place it appears:\n"
     "`NAME.EXT INDEX DIRECTORY`. Exit 0 when there are none, 1 when there\n"
     "are, 2 on a failure.\n",
     {},
     {1, SIZE_MAX, "expected at least one INDEX"},
     indexDupes},
    {"list",
     "dump",
     "every record of a directory list",
     "[DIR.LST | FOLDER]\n"
     "\n"
     "Shows every record of a directory list (DIR.LST in the working "
     "directory\n"
     "or in FOLDER when none is named), one a line: the record number, the\n"
     "listing path and the download path, each cut at its first space, and\n"
     "the description without its trailing spaces, separated by tabs. A blank\n"
     "download path shows as an empty field. The list is only read, so a\n"
     "read-only one (on a CD, say) will do.\n",
     {},
     {0, 1, nullptr, "expected at most one DIR.LST or folder"},
     listDump},
    {"listing",
     "lines",
     "what each line of a listing file is",
     "FILE\n"
     "\n"
     "Reads a listing file in DOS text mode and prints one line per listing\n"
     "line: its number and kind (ShortLine, TextLine, FileEntryLine,\n"
     "ContinuationLine or PercentLine), for a file entry followed by its "
     "name,\n"
     "size and date, all separated by tabs. The last line is `total` and the\n"
     "sum of the sizes of the file entries. A line longer than 255 characters\n"
     "is taken by its first 255.\n",
     {},
     {1, 1, "expected one listing FILE", "expected one listing FILE"},
     listingLines},
    {"listing",
     "check",
     "look for the listed files of DIR.LST's listings",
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
     {{"--from", "N", "start at record N and go on to the last",
       KitOptionId::from},
      {"--record", "N", "check only record N", KitOptionId::record},
      {"--index", "FILE.IDX", "the index for records without a download path",
       KitOptionId::index},
      {"--sizes", nullptr, "compare each file's size with the listed one",
       KitOptionId::sizes},
      {"--verbose", nullptr, "show the walker's progress",
       KitOptionId::verbose}},
     {0, 1},
     listingCheck},
    {"listing",
     "empty",
     "make every listing file of DIR.LST empty",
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
     {{"--yes", nullptr, "empty the listing files, not only name them",
       KitOptionId::yes}},
     {0, 0},
     listingEmpty},
    {"listing",
     "export",
     "every file entry, for other BBS packages",
     "--format files.bbs|csv|json|html [--record N] [--title TEXT]\n"
     "        [DIR.LST | FOLDER]\n"
     "\n"
     "Writes every file entry of the listings that DIR.LST (in the working\n"
     "directory, or the one named) names, or only those of record N, with\n"
     "its area (record number, description, download path), name, directory\n"
     "(the download path, or the index's for a record without one), size,\n"
     "date (YYYY-MM-DD, 1980 to 2079) and whole description: the text of its\n"
     "line from column 33 and that of each continuation line below it, in\n"
     "order. A listing that the record's path does not reach is read beside\n"
     "DIR.LST under its name, as on a CD. files.bbs: a `;` line naming each\n"
     "area, then each name padded to 12 and a blank, its description's first\n"
     "line beside it and further lines under that column behind a `|`, no\n"
     "control byte kept. csv: a header line, then one row per entry (RFC\n"
     "4180, CR LF), a text that begins with = + - or @ behind an apostrophe.\n"
     "json: one object per line (JSON Lines), code page 437 text as the \\u\n"
     "escapes of its Unicode characters (plain ASCII, so UTF-8 on any\n"
     "console), a date or directory that is none as null. CSV and JSON name\n"
     "their fields alike. html: one web page, its style and script inline,\n"
     "that asks for nothing else (--title TEXT, else the folder of DIR.LST):\n"
     "the areas with their counts of files and bytes, each area's entries in\n"
     "a table sorted from its headers, a search of names and descriptions\n"
     "that the address keeps (PAGE#q=TEXT), and the guide DIR. beside\n"
     "DIR.LST as callers see it. Nothing is written to the listings.\n"
     "Exit 0 when every listing was read and written out, 2 when DIR.LST, a\n"
     "listing or the index cannot be read, an entry is left out, standard\n"
     "output cannot be written or an option is wrong.\n",
     {{"--format", "FORMAT", "files.bbs, csv, json or html",
       KitOptionId::format},
      {"--record", "N", "only the entries of record N", KitOptionId::record},
      {"--title", "TEXT", "the web page's title", KitOptionId::title}},
     {0, 1, nullptr, "expected at most one DIR.LST"},
     listingExport},
    {"cd",
     "make",
     "a conference template from a tree of files",
     "[--areas FILE] [--keep | --replace] [--lines N]\n"
     "        [--prefix DRIVE:\\PATH\\] [--dos-names] [--conference-dir NAME]\n"
     "        [--iso OUT.ISO] [--label LABEL] [--no-extractors] [--html NAME]\n"
     "        HOSTDIR OUTDIR\n"
     "\n"
     "Makes the template a CD's conference is installed from, in OUTDIR (a\n"
     "directory of this machine; HOSTDIR itself, or one of its folders, will\n"
     "do): one file directory for each folder of HOSTDIR that holds files,\n"
     "in the order of --areas (lines of FOLDER, a tab and the description;\n"
     "the folders it leaves out follow) or else by name, at most 999. Each\n"
     "gets a DIR.LST record (its download path the folder below the prefix,\n"
     "at most 28 characters) and a listing file DIRnnn: one file entry per\n"
     "file (its DOS name, size and date) and its description, continued in\n"
     "the `|` column. A description comes from the archive's FILE_ID.DIZ or\n"
     "DESC.SDI (ZIP, LZH, RAR, 7Z, CAB and tar read by the program itself;\n"
     "ARJ by Debian's arj or unar, ARC and PAK by nomarch, arc or unar, ZOO\n"
     "by unar, LZH and RAR of older methods by lhasa or unar, where they are\n"
     "installed), else from the folder's FILES.BBS or DESCRIPT.ION (in any\n"
     "case), else with --keep from OUTDIR's listing of an earlier run (first,\n"
     "where that listing was changed by hand), else none; control bytes are\n"
     "dropped, code page 437 kept, each line wrapped at its blanks to the\n"
     "listing's width and the whole cut to --lines N lines (10). A file dated\n"
     "before 1980 is listed as of 01-01-80. A listing in OUTDIR that is not\n"
     "as the last run wrote it (CDMAKE.SUM keeps its sums) refuses the run,\n"
     "unless --keep keeps its descriptions or --replace drops it. Nothing is\n"
     "written until every limit is checked; the new files are written beside\n"
     "the old and put in place together, DIR.LST last, and a second run into\n"
     "an OUTDIR that a run holds is refused. QUORIN02.IDX indexes every\n"
     "file under the prefix (K:\\ unless --prefix says). A name that is no\n"
     "DOS 8.3 name is refused with its path; with --dos-names it is given\n"
     "the name a level-1 CD image gives it (upper case, `_` for other\n"
     "characters, cut to 8.3, ~1 ... for a name taken) and listed so. The\n"
     "listing paths name --conference-dir NAME on the CD's drive when the\n"
     "template will lie there. --iso also writes an ISO 9660 image of level\n"
     "1 (volume ID --label, TARVELO unless given; only names of letters,\n"
     "digits and _ then, and _1 ... for a name taken) of the listed files,\n"
     "each with its own date, below the prefix's path and the template at\n"
     "its top or in --conference-dir; it installs with\n"
     "TARVELO_DRIVE_K=OUT.ISO. --html NAME writes the template's catalogue\n"
     "(the web page of listing export --format html) beside it in OUTDIR as\n"
     "NAME, a DOS file name, and so onto the image. Links, special files and\n"
     "lists too large are left out with a warning, as is each archive whose\n"
     "description cannot be read; a file the host cannot read stops the run.\n"
     "A summary line ends the run, with the archives by format.\n"
     "Exit 0 when the template was written, 2 when it was not.\n",
     {{"--areas", "FILE", "the folders' order and descriptions",
       KitOptionId::areas},
      {"--keep", nullptr, "keep the descriptions of an earlier run",
       KitOptionId::keep},
      {"--replace", nullptr, "drop changes made to an earlier run's listings",
       KitOptionId::replace},
      {"--lines", "N", "at most N lines of description (10)",
       KitOptionId::lines},
      {"--prefix", "DRIVE:\\PATH\\", "the CD's drive and path of HOSTDIR",
       KitOptionId::prefix},
      {"--dos-names", nullptr, "give names that are no 8.3 names DOS names",
       KitOptionId::dosNames},
      {"--conference-dir", "NAME", "the CD directory that holds the template",
       KitOptionId::conferenceDir},
      {"--iso", "OUT.ISO", "also write the CD as an ISO 9660 image",
       KitOptionId::iso},
      {"--label", "LABEL", "the image's volume ID", KitOptionId::label},
      {"--no-extractors", nullptr, "start no program to read an archive",
       KitOptionId::noExtractors},
      {"--html", "NAME", "also write the catalogue page as NAME",
       KitOptionId::html}},
     {2, 2, "expected HOSTDIR and OUTDIR", "expected HOSTDIR and OUTDIR"},
     cdMake},
    {"",
     "plan",
     "what an installation would do here, changing nothing",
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
     {{"--json", nullptr, "print the plan as one JSON object",
       KitOptionId::json},
      {"--strict", nullptr, "exit 1 when there are warnings",
       KitOptionId::strict},
      {"-D", nullptr, nullptr, KitOptionId::direct},
      {"-d", nullptr, nullptr, KitOptionId::direct}},
     {2, 3, "a target and a CD-ROM drive are needed", nullptr, 2},
     runPlan},
    {"",
     "verify",
     "check an installed conference",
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
     "differs, the only thing verify repairs; a problem fixed is told as\n"
     "fixed (`verify: N problems, 1 fixed`) and not counted.\n"
     "Exit 0 when the conference is whole, 1 with problems left, 2 when "
     "DIR.LST\n"
     "cannot be read or the command line is wrong.\n",
     {{"--fix-guide", nullptr, "rewrite a guide that differs",
       KitOptionId::fixGuide}},
     {0, 1},
     runVerify},
    {"",
     "show",
     "a display file as callers see it, or as a web page or picture",
     "[--no-pause | --pause] [--plain] [--color=WHEN] [--set "
     "NAME=VALUE]...\n"
     "                        [--html OUT.html] [--png OUT.png] FILE\n"
     "\n"
     "Shows a PCBoard display file (the guide DIR., a welcome screen, a\n"
     "bulletin, a menu) as the BBS shows it to a caller with ANSI graphics:\n"
     "@X colour codes, @CLS@, @MORE@, @PAUSE@, @WAIT@, @POFF@/@PON@,\n"
     "@CLREOL@, @POS:nn@ and the other action codes, and the ANSI sequences "
     "the\n"
     "file holds. On a terminal it stops where the BBS would ask for more (a\n"
     "full screen unless @POFF@, and at @MORE@, @PAUSE@ and @WAIT@): N stops\n"
     "there, S runs to the end, any other key goes on. Into a pipe or a file\n"
     "it runs through, and shows the text alone unless --color=always; so\n"
     "does a terminal where NO_COLOR is set.\n"
     "\n"
     "  --no-pause        run through without stopping or clearing the screen\n"
     "  --pause           stop where the BBS would, also into a pipe\n"
     "  --plain           the text alone, codes removed, without stopping\n"
     "  --color=WHEN      always, never, or auto: colour on a terminal only\n"
     "  --set NAME=VALUE  what macro @NAME@ shows (@USER@ shows JOHN DOE\n"
     "                    unless set; @NUMDIR@ counts the records of the\n"
     "                    DIR.LST beside FILE)\n"
     "  --html OUT.html   write the screens as one self-contained web page\n"
     "  --png OUT.png     write the screens as a picture\n"
     "\n"
     "With --html or --png nothing is shown. Exit 0 when done, 2 when FILE\n"
     "cannot be read, an output cannot be written or an option is wrong, 3 "
     "when\n"
     "stopped at a prompt.\n",
     {{"--no-pause", nullptr, "run through without stopping",
       KitOptionId::noPause},
      {"--pause", nullptr, "stop where the BBS would, also into a pipe",
       KitOptionId::pause},
      {"--plain", nullptr, "the text alone, codes removed", KitOptionId::plain},
      {"--color", "WHEN", "colour always, never or auto (a terminal only)",
       KitOptionId::color},
      {"--set", "NAME=VALUE", "what macro @NAME@ shows", KitOptionId::set,
       kRepeatable},
      {"--html", "OUT.html", "write the screens as one web page",
       KitOptionId::html},
      {"--png", "OUT.png", "write the screens as a picture", KitOptionId::png}},
     {1, 1, "expected one display FILE", "expected one display FILE"},
     runShow},
    {"",
     "version",
     "the toolkit's version",
     "\n\nShows the toolkit's version.\n",
     {},
     {0, 0},
     runVersion},
};

const std::vector<KitGroup> kKitGroups = {
    {"index", "look names up in a file index, build, dump or re-letter one"},
    {"list", "show the records of a directory list (DIR.LST)"},
    {"listing", "read the listing files that a directory list names"},
    {"cd", "make a CD's conference template from a tree of files"},
};

namespace {

// What is being run, for the usage errors: "index build", "index", "".
std::string running;

bool isHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 ||
         std::strcmp(argument, "-h") == 0;
}

// `--help` or `-h` among the words, before a `--` ends the options.
bool asksForHelp(int argc, char** argv) {
  for (int i = 0; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (isHelp(argv[i])) {
      return true;
    }
  }
  return false;
}

// The first line of a command's usage: its arguments.
std::string synopsisOf(const KitCommand& command) {
  const char* end = std::strchr(command.usage, '\n');
  return end == nullptr ? command.usage
                        : std::string(command.usage, end - command.usage);
}

// `index build`, `plan`.
std::string fullName(const KitCommand& command) {
  return command.group[0] != '\0'
             ? std::string(command.group) + " " + command.name
             : std::string(command.name);
}

// The list of a group's commands, or with an empty group the toolkit's own
// list of groups and commands.
void writeGroupUsage(const char* group) {
  struct Entry {
    std::string left;
    const char* summary;
  };
  std::vector<Entry> entries;
  const bool toolkit = group[0] == '\0';
  if (toolkit) {
    for (const KitGroup& each : kKitGroups) {
      entries.push_back({each.name, each.summary});
    }
  }
  for (const KitCommand& command : kKitCommands) {
    if (std::strcmp(command.group, group) == 0) {
      entries.push_back(
          {toolkit ? command.name : command.name + (" " + synopsisOf(command)),
           command.summary});
    }
  }
  size_t width = 0;
  for (const Entry& entry : entries) {
    width = entry.left.size() > width ? entry.left.size() : width;
  }
  const std::string prefix =
      std::string("tarvelo-kit") + (toolkit ? "" : " ") + group;
  std::string text = "usage: " + prefix + " <command> [arguments]\n\n";
  text += toolkit ? "commands and groups:\n" : "commands:\n";
  for (const Entry& entry : entries) {
    text += "  " + entry.left +
            std::string(width - entry.left.size() + 2, ' ') + entry.summary +
            "\n";
  }
  text += "\nRun `" + prefix + " <command> --help` for one command.\n";
  consoleWrite(text.c_str());
}

void writeCommandHelp(const KitCommand& command) {
  const std::string text = "usage: tarvelo-kit " + fullName(command) +
                           (command.usage[0] != '\n' ? " " : "") +
                           command.usage;
  consoleWrite(text.c_str());
}

void sayTry(const std::string& what) {
  const std::string text =
      "Try 'tarvelo-kit" + (what.empty() ? "" : " " + what) + " --help'.\n";
  console().writeError(text.data(), text.size());
}

int runVersion(const KitArguments& /*arguments*/) {
  consolePrint("tarvelo-kit %s\n", tarveloVersion());
  return kKitSuccess;
}

const KitCommand* findCommand(const char* group, const char* name) {
  for (const KitCommand& command : kKitCommands) {
    if (std::strcmp(command.group, group) == 0 &&
        std::strcmp(command.name, name) == 0) {
      return &command;
    }
  }
  return nullptr;
}

bool isGroup(const char* name) {
  for (const KitGroup& group : kKitGroups) {
    if (std::strcmp(group.name, name) == 0) {
      return true;
    }
  }
  return false;
}

// A command's output that did not all reach standard output (a full disk, a
// closed pipe) is a failure whatever the command found: what was to be read
// there is not whole.
int checkedOutput(int exitCode) {
  console().flush();
  const int error = console().outputError();
  if (error == 0) {
    return exitCode;
  }
  const std::string what = running.empty() ? "" : running + ": ";
  consoleError("%sstandard output could not be written%s (DOS error %d)",
               what.c_str(), error == kDiskFull ? ", the disk is full" : "",
               error);
  return kKitFailure;
}

// Help, then the command line read by the row's options, then the command.
// argv[0] is the command's name.
int runCommand(const KitCommand& command, int argc, char** argv) {
  running = fullName(command);
  if (asksForHelp(argc - 1, argv + 1)) {
    writeCommandHelp(command);
    return kKitSuccess;
  }
  KitArguments arguments;
  if (!readArguments(argc, argv, command, arguments)) {
    return kKitFailure;
  }
  return command.run(arguments);
}

}  // namespace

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

bool KitArguments::has(KitOptionId id) const {
  for (const GivenOption& option : options) {
    if (option.id == id) {
      return true;
    }
  }
  return false;
}

const char* KitArguments::value(KitOptionId id) const {
  for (const GivenOption& option : options) {
    if (option.id == id) {
      return option.value;
    }
  }
  return nullptr;
}

std::vector<const char*> KitArguments::values(KitOptionId id) const {
  std::vector<const char*> found;
  for (const GivenOption& option : options) {
    if (option.id == id && option.value != nullptr) {
      found.push_back(option.value);
    }
  }
  return found;
}

namespace {

// The row's option of that spelling (`--record` of `--record=3`), or null.
const KitOption* findOption(const std::vector<KitOption>& accepted,
                            const char* argument, size_t nameLength) {
  for (const KitOption& candidate : accepted) {
    if (std::strlen(candidate.name) == nameLength &&
        std::strncmp(candidate.name, argument, nameLength) == 0) {
      return &candidate;
    }
  }
  return nullptr;
}

// Given already: the same identity, or for an option the row names none of,
// the same spelling.
bool isGiven(const KitArguments& arguments, const KitOption& option) {
  for (const GivenOption& given : arguments.options) {
    if (option.id != KitOptionId::none
            ? given.id == option.id
            : std::strcmp(given.name, option.name) == 0) {
      return true;
    }
  }
  return false;
}

bool checkOperandCount(const KitOperands& expected,
                       const KitArguments& arguments) {
  const size_t count = arguments.operands.size();
  if (count < expected.least) {
    usageError("%s", expected.tooFew != nullptr ? expected.tooFew
                                                : "an argument is missing");
    return false;
  }
  if (count > expected.most) {
    if (expected.tooMany != nullptr) {
      usageError("%s", expected.tooMany);
    } else {
      usageError("unexpected argument %s",
                 printableText(arguments.operands[expected.most]).c_str());
    }
    return false;
  }
  return true;
}

}  // namespace

bool readArguments(int argc, char** argv, const KitCommand& command,
                   KitArguments& arguments) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
      arguments.operands.push_back(argument);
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
    const KitOption* known = findOption(command.options, argument, nameLength);
    if (known == nullptr &&
        arguments.operands.size() >= command.operands.anyWordFrom) {
      arguments.operands.push_back(argument);
      continue;
    }
    if (known == nullptr) {
      usageError("unexpected argument %s", printableText(argument).c_str());
      return false;
    }
    if (!known->repeatable && isGiven(arguments, *known)) {
      usageError("%s is given twice", known->name);
      return false;
    }
    if (known->value == nullptr) {
      if (equals != nullptr) {
        usageError("%s takes no value", known->name);
        return false;
      }
      arguments.options.push_back({known->name, nullptr, known->id});
      continue;
    }
    const char* value = equals != nullptr ? equals + 1
                        : i + 1 < argc    ? argv[++i]
                                          : nullptr;
    if (value == nullptr) {
      usageError("%s takes a value", known->name);
      return false;
    }
    arguments.options.push_back({known->name, value, known->id});
  }
  return checkOperandCount(command.operands, arguments);
}

namespace {

// `tarvelo-kit help [GROUP] [COMMAND]`: the help that --help gives, for
// those who ask for it by name.
int runHelp(int argc, char** argv) {
  if (argc == 0) {
    writeGroupUsage("");
    return kKitSuccess;
  }
  const bool grouped = isGroup(argv[0]);
  const char* group = grouped ? argv[0] : "";
  if (grouped && argc == 1) {
    writeGroupUsage(group);
    return kKitSuccess;
  }
  const char* name = grouped ? argv[1] : argv[0];
  const int used = grouped ? 2 : 1;
  const KitCommand* command = findCommand(group, name);
  if (command == nullptr) {
    return usageError("unknown command %s%s%s", group, grouped ? " " : "",
                      printableText(name).c_str());
  }
  if (argc > used) {
    return usageError("unexpected argument %s",
                      printableText(argv[used]).c_str());
  }
  writeCommandHelp(*command);
  return kKitSuccess;
}

}  // namespace

namespace {

int runWords(int argc, char** argv) {
  setProgramName("tarvelo-kit");
  running.clear();
  if (argc < 2) {
    return usageError("no command given");
  }
  const char* name = argv[1];
  if (isHelp(name)) {
    writeGroupUsage("");
    return kKitSuccess;
  }
  if (std::strcmp(name, "help") == 0) {
    return runHelp(argc - 2, argv + 2);
  }
  if (std::strcmp(name, "--version") == 0) {
    return runCommand(*findCommand("", "version"), argc - 1, argv + 1);
  }
  if (!isGroup(name)) {
    const KitCommand* command = findCommand("", name);
    if (command == nullptr) {
      return usageError("unknown command %s", printableText(name).c_str());
    }
    return runCommand(*command, argc - 1, argv + 1);
  }
  running = name;
  if (argc < 3) {
    return usageError("no command given");
  }
  if (isHelp(argv[2])) {
    writeGroupUsage(name);
    return kKitSuccess;
  }
  const KitCommand* command = findCommand(name, argv[2]);
  if (command == nullptr) {
    return usageError("unknown command %s", printableText(argv[2]).c_str());
  }
  return runCommand(*command, argc - 2, argv + 2);
}

}  // namespace

int runKit(int argc, char** argv) {
  return checkedOutput(runWords(argc, argv));
}
