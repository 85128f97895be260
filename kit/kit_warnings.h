#pragma once

#include <set>
#include <string>

/// Warnings of one kind on standard error: the first 20 one a line, the
/// rest summed up in one line when the kind is finished ("warning: ... and
/// 19,480 more names listed already, in two directories"), so that a tree
/// of repeated names does not bury what else was said. Under --quiet none
/// is told.
class WarningKind {
 public:
  /// `counted` names what the summary counts ("names listed already");
  /// `lead` starts each line ("warning: ", or "" where the kind refuses).
  WarningKind(const char* counted, const char* lead = "warning: ");
  WarningKind(const WarningKind&) = delete;
  WarningKind& operator=(const WarningKind&) = delete;

  /// Tells one (or counts it past the first 20); `directory` is where it
  /// was found, for the summary.
  void warn(const std::string& directory, const std::string& text);
  /// The summary line, when some were held back; once.
  void finish();
  /// How many were warned of, told or not.
  unsigned long count() const { return count_; }

 private:
  const char* counted_;
  const char* lead_;
  unsigned long count_ = 0;
  std::set<std::string> heldBackIn_;
  bool finished_ = false;
};

/// The most warnings of one kind told one a line.
constexpr unsigned long kWarningsTold = 20;

/// Keeps only errors for the rest of the run (--quiet): warnings are
/// neither told nor summed up.
void setQuietWarnings(bool quiet);
/// True under --quiet.
bool quietWarnings();

/// A count with its thousands apart: 19,480.
std::string countText(unsigned long count);
