#include "cdmake/iso_names.h"

#include <algorithm>

#include "platform/names/dos_names.h"
#include "platform/names/printable_text.h"

bool isIsoCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isPlainDosName(const std::string& name) {
  std::string dosName;
  return hostNameFit(name, &dosName) == HostNameFit::dosName;
}

// Any other name would be shown by the image under another name than the
// listing's.
bool isLevelOneName(const std::string& name, bool isDirectory) {
  const std::string upper = upperAsciiText(name);
  return isPlainDosName(name) &&
         std::all_of(upper.begin(), upper.end(), [&](char c) {
           return isIsoCharacter(c) || (c == '.' && !isDirectory);
         });
}

std::string levelOneName(const std::string& name, bool isDirectory,
                         const std::set<std::string>& taken, char mark,
                         unsigned long* next) {
  const std::string upper = upperAsciiText(name);
  const size_t dot = isDirectory ? std::string::npos : upper.rfind('.');
  auto mapped = [](const std::string& part, size_t most) {
    std::string out;
    for (const char c : part) {
      if (out.size() == most) {
        break;
      }
      out += isIsoCharacter(c) ? c : '_';
    }
    return out;
  };
  std::string base =
      mapped(dot == std::string::npos ? upper : upper.substr(0, dot), 8);
  const std::string extension =
      dot == std::string::npos ? "" : mapped(upper.substr(dot + 1), 3);
  if (base.empty()) {
    base = "_";
  }
  base = dosNameApartFromDevices(base);
  auto joined = [&](const std::string& b) {
    return extension.empty() ? b : b + "." + extension;
  };
  auto isFree = [&](const std::string& candidate) {
    return taken.count(candidate) == 0 && !isDosDeviceName(candidate);
  };
  if (const std::string candidate = joined(base); isFree(candidate)) {
    return candidate;
  }
  // The number takes the end of the name part, as much of it as it needs.
  for (unsigned long number = next != nullptr && *next > 0 ? *next : 1;
       number <= 9999999; ++number) {
    const std::string tail = mark + std::to_string(number);
    const std::string candidate =
        joined(base.substr(0, std::min(base.size(), 8 - tail.size())) + tail);
    if (isFree(candidate)) {
      if (next != nullptr) {
        *next = number + 1;
      }
      return candidate;
    }
  }
  return "";
}
