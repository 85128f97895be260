#include "kit/kit_commands.h"
#include "platform/console.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (!openClosedStandardHandles()) {
    setProgramName("tarvelo-kit");
    consoleError(
        "a standard handle is closed and the null device cannot "
        "be opened in its place");
    return kKitFailure;
  }
  return runKit(argc, argv);
}
