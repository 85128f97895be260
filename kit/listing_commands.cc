#include "kit/kit_commands.h"
#include "platform/console.h"

int runListingCommand(int, char**) {
  consoleError("listing: not built yet");
  return kKitFailure;
}

int runListCommand(int, char**) {
  consoleError("list: not built yet");
  return kKitFailure;
}
