#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "installer/refusals.h"
#include "installer/steps.h"

/// Told of each step of an installation as it ends.
struct StepWatcher {
  virtual ~StepWatcher() = default;
  /// The step is about to run; nothing of it has reached the disk.
  virtual void stepStarted(const Step&) {}
  /// The step has run and given that code (kInstalled when it did its part).
  virtual void stepEnded(const Step& step, uint16_t code) = 0;
};

/// How an installation ended.
struct InstallResult {
  /// The exit code, as runInstallation gives it.
  uint16_t code = kInstalled;
  /// What was shown for the failure (empty for success): the refusal, the
  /// question declined, or the step's message and the termination line.
  std::string message;
  /// Why, for the operator of a host, one line each without its line feed:
  /// the runner tells them on standard error after the console's text.
  std::vector<std::string> reasons;
  /// The pages of the guide, when the guide step wrote it (0 before).
  unsigned guidePages = 0;
  /// What the operator should know although the run went on (a level of
  /// the target cut to 8.3, a CD-ROM drive other than the DOSBox
  /// configuration's), one line each, told on standard error after the
  /// reasons.
  std::vector<std::string> notes;
};

/// Installs the conference for a command line already taken: the refusals,
/// the target directory (asked for or confirmed), then every step in turn,
/// all shown on the console. The watcher, when there is one, is told of
/// each step as it ends.
InstallResult installConference(const InstallCommand& command,
                                StepWatcher* watcher);

/// Runs the whole installation for a command line (argv[0] the program's
/// name). The result is the exit code: 0 for success and for the help pages,
/// otherwise the code of the step and the operation that failed.
uint16_t runInstallation(int16_t argc, char** argv);
