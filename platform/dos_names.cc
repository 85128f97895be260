#include <string>

#include "platform/dos_path.h"
#include "platform/file_system.h"

bool isLegalDosName(std::string_view name) {
  std::string dosName;
  return dosNameOf(name, &dosName);
}
