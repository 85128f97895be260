#include "installer/exit_codes.h"
#include "installer/installer.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  // Started with a standard handle closed and no null device to put in its
  // place: nothing is opened, so no console text can land in a file.
  if (!openClosedStandardHandles()) {
    consoleError(
        "a standard handle is closed and the null device cannot "
        "be opened in its place");
    return kNoStandardHandles;
  }
  return runInstallation(static_cast<int16_t>(argc), argv);
}
