#include "installer/exit_codes.h"
#include "installer/installer.h"
#include "platform/console.h"
#include "platform/drive_warnings.h"

int main(int argc, char** argv) {
  // Started with a standard handle closed and no null device to put in its
  // place: nothing is opened, so no console text can land in a file.
  if (!openClosedStandardHandles()) {
    consoleError(
        "a standard handle is closed and the null device cannot "
        "be opened in its place");
    return kNoStandardHandles;
  }
  // The drives' warnings go to standard error, among the program's own.
  ShownDriveWarnings shownWarnings;
  ScopedDriveWarnings warnings(shownWarnings);
  return runInstallation(static_cast<int16_t>(argc), argv);
}
