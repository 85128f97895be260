#include "kit/kit_commands.h"
#include "platform/console.h"
#include "platform/drive_warnings.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (!openClosedStandardHandles()) {
    setProgramName("tarvelo-kit");
    consoleError(
        "a standard handle is closed and the null device cannot "
        "be opened in its place");
    return kKitFailure;
  }
  // The drives' warnings go to standard error, among the program's own.
  ShownDriveWarnings shownWarnings;
  ScopedDriveWarnings warnings(shownWarnings);
  return runKit(argc, argv);
}
