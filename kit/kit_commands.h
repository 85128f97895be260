#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Exit codes of the toolkit's commands.
constexpr int kKitSuccess = 0;
constexpr int kKitNotAll = 1;  ///< a name not found, a file missing
constexpr int kKitFailure = 2;
constexpr int kKitAborted = 3;

/// Which option a command was given, whatever spelling it was given by
/// (`--record 3`, `--record=3`; `-D` and `-d`). Commands ask for their
/// options by it, never by their text.
enum class KitOptionId {
  none,  ///< a row that names no identity yet; the table test refuses it
  all,
  areas,
  color,
  compareLength,
  conferenceDir,
  direct,
  dosNames,
  drives,
  exclude,
  fixGuide,
  format,
  from,
  html,
  index,
  iso,
  json,
  keep,
  replace,
  label,
  lines,
  noExtractors,
  noPause,
  pause,
  plain,
  png,
  prefix,
  quiet,
  record,
  set,
  sizes,
  strict,
  title,
  unique,
  verbose,
  yes,
};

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
  KitOptionId id = KitOptionId::none;
  /// True when it may be given more than once, each value counting
  /// (`--exclude`); any other option given twice is a usage error.
  bool repeatable = false;
};

/// For the rows: an option that may be given more than once.
constexpr bool kRepeatable = true;

/// How many operands a command takes, and what it says when it gets too few
/// or too many.
struct KitOperands {
  size_t least = 0;
  size_t most = SIZE_MAX;
  /// Said when fewer than `least` are given.
  const char* tooFew = nullptr;
  /// Said when more than `most` are given; null names the first one too many
  /// as an unexpected argument.
  const char* tooMany = nullptr;
  /// From this many operands on, a word beginning with `-` that is none of
  /// the command's options is an operand too: plan's third argument, which
  /// the installer takes as it comes.
  size_t anyWordFrom = SIZE_MAX;
};

/// An option found on a command line, in the order given.
struct GivenOption {
  const char* name;   ///< the option's name, as the table spells it
  const char* value;  ///< null for an option without a value
  KitOptionId id = KitOptionId::none;
};

/// A command line as the toolkit hands it to a command, options apart from
/// operands.
struct KitArguments {
  std::vector<GivenOption> options;
  std::vector<const char*> operands;

  /// True when the option was given.
  bool has(KitOptionId id) const;
  /// The value the option was given; null when it was not given or takes no
  /// value.
  const char* value(KitOptionId id) const;
  /// Every value a repeatable option was given, in order.
  std::vector<const char*> values(KitOptionId id) const;
};

/// One command of the toolkit. Its help, its group's list of commands and
/// the parsing of its options and operands are made from this row; the
/// manual, the completion and the README are held to it by a test.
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
  KitOperands operands;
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

/// The words after a command's name (argv[0]), options apart from operands,
/// by the options and operands of the command's row. `-` alone is an
/// operand; `--` ends the options. False after a usage error has been said
/// (an unknown option, a value missing or given to an option that takes
/// none, an option given twice that is not repeatable, too few or too many
/// operands).
bool readArguments(int argc, char** argv, const KitCommand& command,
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
