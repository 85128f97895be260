#include "installer/failures.h"

#include "platform/console.h"

namespace {

std::string failureMessages;

}  // namespace

void showFailure(const std::string& message) {
  consoleWrite(message.c_str());
  failureMessages += message;
}

std::string takeFailureMessages() {
  std::string taken;
  taken.swap(failureMessages);
  return taken;
}
