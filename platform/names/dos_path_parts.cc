#include "platform/names/dos_path_parts.h"

#include "platform/names/dos_names.h"

DosPathParts dosPathParts(std::string_view path) {
  DosPathParts parts;
  size_t at = 0;
  if (path.size() >= 2 && isDosDriveLetter(path[0]) && path[1] == ':') {
    parts.drive = upperAscii(path[0]);
    at = 2;
  }
  size_t nameStart = at;
  for (size_t i = path.size(); i > at; --i) {
    if (isDosSeparator(path[i - 1])) {
      nameStart = i;
      break;
    }
  }
  parts.directory = path.substr(at, nameStart - at);
  parts.name = path.substr(nameStart);
  parts.folder = path.substr(0, nameStart);
  return parts;
}
