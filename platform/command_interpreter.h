#pragma once

/// Status of a command line that the interpreter could not run at all.
constexpr int kInterpreterNotStarted = -1;

/// The DOS command interpreter, as far as the program hands it command lines.
struct CommandInterpreter {
  virtual ~CommandInterpreter() = default;
  /// Runs one command line and waits for it: 0 on success, otherwise a DOS
  /// error number, or kInterpreterNotStarted.
  virtual int run(const char* commandLine) = 0;
};

/// The interpreter in force: the platform's own unless a
/// ScopedCommandInterpreter says otherwise.
CommandInterpreter& commandInterpreter();

/// Puts another interpreter in force for the guard's lifetime.
class ScopedCommandInterpreter {
 public:
  explicit ScopedCommandInterpreter(CommandInterpreter& replacement);
  ~ScopedCommandInterpreter();
  ScopedCommandInterpreter(const ScopedCommandInterpreter&) = delete;
  ScopedCommandInterpreter& operator=(const ScopedCommandInterpreter&) = delete;

 private:
  CommandInterpreter* previous_;
};
