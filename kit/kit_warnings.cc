/*
 * Warnings are counted per kind: early ones print at once, later ones leave only their directory
 * behind for finish() to sum up. The quiet flag is shared by all kinds and read at each call, so
 * it affects only what follows.
 */
#include "kit/kit_warnings.h"

#include "platform/console.h"
#include "platform/names/printable_text.h"

namespace {

bool quiet = false;

// Small numbers in words, as a person would write them in a sentence.
std::string directoriesText(size_t count) {
  static const char* const kWords[] = {"no",    "one",  "two", "three",
                                       "four",  "five", "six", "seven",
                                       "eight", "nine", "ten"};
  const std::string number = count <= 10
                                 ? kWords[count]
                                 : countText(static_cast<unsigned long>(count));
  return number + (count == 1 ? " directory" : " directories");
}

}  // namespace

WarningKind::WarningKind(const char* counted, const char* lead)
    : counted_(counted), lead_(lead) {}

void WarningKind::warn(const std::string& directory, const std::string& text) {
  ++count_;
  // Counting comes first, so count() includes silenced warnings; a kind with an empty lead still
  // prints under quiet.
  if (quiet && *lead_ != '\0') {
    return;
  }
  if (count_ <= kWarningsTold) {
    consoleError("%s%s", lead_, text.c_str());
    return;
  }
  heldBackIn_.insert(directory);
}

void WarningKind::finish() {
  // With 20 or fewer warnings finished_ stays false, so a later call can still print the summary.
  if (finished_ || count_ <= kWarningsTold || (quiet && *lead_ != '\0')) {
    return;
  }
  finished_ = true;
  consoleError("%s... and %s more %s, in %s", lead_,
               countText(count_ - kWarningsTold).c_str(), counted_,
               directoriesText(heldBackIn_.size()).c_str());
}

void setQuietWarnings(bool on) {
  quiet = on;
}

bool quietWarnings() {
  return quiet;
}

std::string countText(unsigned long count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps earlier positions valid: 1234567 becomes 1234,567, then
  // 1,234,567.
  for (size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}
