#pragma once

#include <cstddef>

/// How good a member's path is as the archive's description: 4 for
/// FILE_ID.DIZ at the archive's top, 3 in a folder of it, 2 and 1 the same
/// for DESC.SDI, 0 for any other; without regard to case, either slash.
inline int descriptionRank(const char* path, size_t length) {
  size_t name = 0;
  for (size_t at = 0; at < length; ++at) {
    if (path[at] == '/' || path[at] == '\\') {
      name = at + 1;
    }
  }
  auto isNamed = [&](const char* wanted) {
    size_t at = name;
    for (; *wanted != '\0'; ++wanted, ++at) {
      if (at == length) {
        return false;
      }
      const char c = path[at];
      if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != *wanted) {
        return false;
      }
    }
    return at == length;
  };
  const int top = name == 0 ? 1 : 0;
  if (isNamed("FILE_ID.DIZ")) {
    return 3 + top;
  }
  return isNamed("DESC.SDI") ? 1 + top : 0;
}
