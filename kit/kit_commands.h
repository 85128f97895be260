#pragma once

#include <cstddef>
#include <vector>

/// Exit codes of the toolkit's commands.
constexpr int kKitSuccess = 0;
constexpr int kKitNotAll = 1;  ///< a name not found, a file missing
constexpr int kKitFailure = 2;
constexpr int kKitAborted = 3;

/// An option a command takes, as its table row gives it.
struct KitOption {
  /// As typed: `--from`.
  const char* name;
  /// What follows it (`N` in `--from N` or `--from=N`); null for an option
  /// that takes no value.
  const char* value;
  /// A few words for the manual's option list; null for a spelling the
  /// command accepts but does not offer (`-D` for `/D`).
  const char* help;
};

/// An option found on a command line, in the order given.
struct GivenOption {
  const char* name;   ///< the option's name, as the table spells it
  const char* value;  ///< null for an option without a value
};

/// A command line as the toolkit hands it to a command, options apart from
/// operands.
struct KitArguments {
  std::vector<GivenOption> options;
  std::vector<const char*> operands;
  /// The words after the command's name, as typed, for a command that reads
  /// its own.
  int argc = 0;
  char** argv = nullptr;
};

/// One command of the toolkit. Its help, its group's list of commands and
/// the parsing of its options are made from this row; the manual, the
/// completion and the README are held to it by a test.
struct KitCommand {
  /// `index`, `list`, `listing` or `cd`; empty for a command that stands alone.
  const char* group;
  const char* name;
  /// A few words for the list of commands.
  const char* summary;
  /// The arguments (first line, shown in the group's list too; empty for
  /// none), then a blank line and what the command does.
  const char* usage;
  std::vector<KitOption> options;
  /// Reads its own command line from KitArguments::argv (its messages keep
  /// a form of their own); the options above only describe it then.
  bool readsOwnArguments;
  /// Runs the command: the exit code.
  int (*run)(const KitArguments& arguments);
};

/// A group of commands: `tarvelo-kit GROUP COMMAND ...`.
struct KitGroup {
  const char* name;
  const char* summary;
};

/// The toolkit's commands, groups first in their order, then the commands
/// that stand alone.
extern const std::vector<KitCommand> kKitCommands;
extern const std::vector<KitGroup> kKitGroups;

/// `tarvelo-kit ...` as started. `--help` or `-h` after a group or a
/// command, before any `--`, shows its usage (exit 0); no command, an
/// unknown one or a wrong option is a usage error (exit 2). The command's
/// exit code.
int runKit(int argc, char** argv);

/// Says on standard error what is wrong with the command line of the command
/// being run, then where its help is; the result is the failure exit code.
int usageError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A whole number typed as an argument, all of it digits, from `least` to
/// `most`. False for anything else (empty, a sign, a trailing character, out
/// of range).
bool parseNumber(const char* text, unsigned long least, unsigned long most,
                 unsigned long& value);

/// The words after a command's name, options apart from operands, by the
/// options the command accepts. `-` alone is an operand; `--` ends the
/// options. False after a usage error has been said (an unknown option, a
/// value missing or given to an option that takes none).
bool readArguments(int argc, char** argv,
                   const std::vector<KitOption>& accepted,
                   KitArguments& arguments);

/// The commands, one file per job.
int indexBuild(const KitArguments& arguments);
int indexScan(const KitArguments& arguments);
int indexLookup(const KitArguments& arguments);
int indexDump(const KitArguments& arguments);
int indexSetDrive(const KitArguments& arguments);
int indexDupes(const KitArguments& arguments);
int listDump(const KitArguments& arguments);
int listingLines(const KitArguments& arguments);
int listingCheck(const KitArguments& arguments);
int listingEmpty(const KitArguments& arguments);
int listingExport(const KitArguments& arguments);
int cdMake(const KitArguments& arguments);
int runPlan(const KitArguments& arguments);
int runVerify(const KitArguments& arguments);
int runShow(const KitArguments& arguments);
