/*
 * Holds two module-wide records, one of message text run together and one of separate reasons,
 * which grow until a take function swaps them out and leaves them empty.
 */
#include "installer/failures.h"

#include "platform/console.h"

namespace {

std::string failureMessages;
std::vector<std::string> failureReasons;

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

void noteReason(const std::string& reason) {
  failureReasons.push_back(reason);
}

std::vector<std::string> takeFailureReasons() {
  std::vector<std::string> taken;
  taken.swap(failureReasons);
  return taken;
}
