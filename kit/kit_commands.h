#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

/// Exit codes of the toolkit's commands.
constexpr int kKitSuccess = 0;
constexpr int kKitNotAll = 1;  ///< a name not found, a file missing
constexpr int kKitFailure = 2;
constexpr int kKitAborted = 3;

/// One command of a group, as its table gives it: the group's usage and the
/// command's help are made from these, so they cannot drift apart.
struct KitCommand {
  const char* name;
  /// A few words for the group's list of commands.
  const char* summary;
  /// The arguments (first line, shown in the group's list too), then a blank
  /// line and what the command does.
  const char* usage;
  /// Runs the command; argv[0] is its name. The exit code.
  int (*run)(int argc, char** argv);
};

/// The commands of one group (`index`, `list`, `listing`), or of the
/// toolkit itself with an empty name.
struct KitGroup {
  const char* name;
  const char* summary;
  const KitCommand* commands;
  size_t count;
};

/// Runs `tarvelo-kit GROUP ...`; argv[0] is the group's name (the program's
/// for the toolkit's own table). `--help` alone shows the group's usage
/// (exit 0), `COMMAND --help` the command's; no command or an unknown one is
/// a usage error (exit 2).
int runGroup(const KitGroup& group, int argc, char** argv);

/// `tarvelo-kit ...` as started. The command's exit code.
int runKit(int argc, char** argv);
/// For a command of the toolkit's own table (argv[0] its name): shows its
/// usage from the table when --help or -h is among its arguments, and says
/// so.
bool showHelpIfAsked(int argc, char** argv);
/// `tarvelo-kit index ...`; argv[0] is "index".
int runIndexCommand(int argc, char** argv);
/// `tarvelo-kit listing ...`; argv[0] is "listing".
int runListingCommand(int argc, char** argv);
/// `tarvelo-kit list ...`; argv[0] is "list".
int runListCommand(int argc, char** argv);

/// The toolkit's tables, for the test that reads every command's help.
extern const KitGroup kKitGroups[];
extern const size_t kKitGroupCount;

/// Says on standard error what is wrong with the command line of the command
/// being run, then where its help is; the result is the failure exit code.
int usageError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A whole number typed as an argument, all of it digits, from `least` to
/// `most`. False for anything else (empty, a sign, a trailing character, out
/// of range).
bool parseNumber(const char* text, unsigned long least, unsigned long most,
                 unsigned long& value);

/// An option a command takes: its name (`--from`) and whether a value
/// follows it (`--from 3` or `--from=3`).
struct OptionSpec {
  const char* name;
  bool takesValue;
};

/// An option found on a command line, in the order given.
struct GivenOption {
  const char* name;   ///< the option's name, as the command accepts it
  const char* value;  ///< null for an option without a value
};

/// The arguments of a command after its name, options apart from operands.
/// `-` alone is an operand; `--` ends the options. False after a usage error
/// has been said (an unknown option, a value missing or given to an option
/// that takes none).
bool readArguments(int argc, char** argv,
                   std::initializer_list<OptionSpec> accepted,
                   std::vector<GivenOption>& options,
                   std::vector<const char*>& operands);

/// The commands, one file per job.
int indexBuild(int argc, char** argv);
int indexScan(int argc, char** argv);
int indexLookup(int argc, char** argv);
int indexDump(int argc, char** argv);
int indexSetDrive(int argc, char** argv);
int indexDupes(int argc, char** argv);
int listDump(int argc, char** argv);
int listingLines(int argc, char** argv);
int listingCheck(int argc, char** argv);
int listingEmpty(int argc, char** argv);
/// The files the last listing check found missing or of another size.
unsigned long listingCheckFindings();
int runPlan(int argc, char** argv);
int runVerify(int argc, char** argv);
