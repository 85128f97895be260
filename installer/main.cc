#include "installer/installer.h"
#include "platform/console.h"

namespace {

// Started with a standard handle closed and no null device to put in its
// place: nothing is opened, so no console text can land in a file.
constexpr int kNoStandardHandles = 100;

}  // namespace

int main(int argc, char** argv) {
  if (!openClosedStandardHandles()) {
    consoleError(
        "a standard handle is closed and the null device cannot "
        "be opened in its place");
    return kNoStandardHandles;
  }
  return runInstallation(static_cast<int16_t>(argc), argv);
}
