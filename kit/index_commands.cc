#include "kit/kit_commands.h"
#include "platform/console.h"

int runIndexCommand(int, char**) {
  consoleError("index: not built yet");
  return kKitFailure;
}
