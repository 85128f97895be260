#pragma once

#include <cstddef>
#include <string_view>

#include "platform/names/dos_names.h"
#include "platform/names/dos_path_parts.h"

/// How good a member's path is as the archive's description: 4 for
/// FILE_ID.DIZ at the archive's top, 3 in a folder of it, 2 and 1 the same
/// for DESC.SDI, 0 for any other; by the case-blind compare of DOS names,
/// either slash a separator.
inline int descriptionRank(const char* path, size_t length) {
  const DosPathParts parts = dosPathParts(std::string_view(path, length));
  const int top = parts.folder.empty() ? 1 : 0;
  if (equalsIgnoringCase(parts.name, "FILE_ID.DIZ")) {
    return 3 + top;
  }
  return equalsIgnoringCase(parts.name, "DESC.SDI") ? 1 + top : 0;
}
