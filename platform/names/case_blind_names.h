#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The names of one directory by their upper-case form, to find the entry
/// that a DOS name stands for as DOS finds it on a host that tells case
/// apart: of the names that equal it but for ASCII case, the first in byte
/// order.
class CaseBlindNames {
 public:
  /// Takes every name of a directory, in any order, in place of those held.
  void assign(const std::vector<std::string>& names);
  /// A name come into the directory.
  void insert(const std::string& name);
  /// A name gone from the directory.
  void erase(const std::string& name);
  /// The first name in byte order that equals `name` but for ASCII case, or
  /// null; valid until the next change.
  const std::string* find(std::string_view name) const;

 private:
  // Each name after its upper-case form, in the order of those pairs.
  std::vector<std::pair<std::string, std::string>> byUpperName_;
};
