#include "platform/drive_warnings.h"

#include "platform/console.h"

void ShownDriveWarnings::warn(const char* text) {
  consoleError("%s", text);
}
