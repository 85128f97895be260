#include "platform/drives/drive_warning.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/codes/drive_reports.h"

namespace {

DriveWarnings* sinkInForce = nullptr;

}  // namespace

DriveWarnings* setDrivesWarningSink(DriveWarnings* sink) {
  DriveWarnings* previous = sinkInForce;
  sinkInForce = sink;
  return previous;
}

void warnOfDrives(const char* format, ...) {
  if (sinkInForce == nullptr) {
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) {
    std::vsnprintf(text.data(), text.size(), format, again);
  }
  va_end(again);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  sinkInForce->warn(text.c_str());
}
