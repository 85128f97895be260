#include "platform/command_interpreter.h"

namespace {

class PosixCommandInterpreter : public CommandInterpreter {
 public:
  int run(const char*) override { return 1; }
};

PosixCommandInterpreter posixCommandInterpreter;
CommandInterpreter* interpreterInForce = &posixCommandInterpreter;

}  // namespace

CommandInterpreter& commandInterpreter() {
  return *interpreterInForce;
}

ScopedCommandInterpreter::ScopedCommandInterpreter(
    CommandInterpreter& replacement)
    : previous_(interpreterInForce) {
  interpreterInForce = &replacement;
}

ScopedCommandInterpreter::~ScopedCommandInterpreter() {
  interpreterInForce = previous_;
}
