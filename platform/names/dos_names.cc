#include "platform/names/dos_names.h"

#include <algorithm>
#include <cstring>

#include "platform/names/dos_path_parts.h"

namespace {

bool isForbiddenInName(unsigned char c) {
  return c < 0x20 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

}  // namespace

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

std::string upperAsciiText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = upperAscii(c);
  }
  return upper;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool dosNameOf(std::string_view component, std::string* dosName,
               bool allowWildcards) {
  std::string name;
  std::string extension;
  bool inExtension = false;
  for (char c : component) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool wildcard = c == '?' || c == '*';
    if (isForbiddenInName(byte) && !(allowWildcards && wildcard)) {
      return false;
    }
    if (c == '.') {
      if (inExtension) {
        return false;
      }
      inExtension = true;
      continue;
    }
    (inExtension ? extension : name) += upperAscii(c);
  }
  if (name.empty()) {
    return false;
  }
  name.resize(std::min<size_t>(name.size(), 8));
  extension.resize(std::min<size_t>(extension.size(), 3));
  *dosName = extension.empty() ? name : name + "." + extension;
  return true;
}

bool dosFileNameOf(const char* path, std::string& name) {
  const std::string_view last = dosPathParts(path).name;
  return !last.empty() && last != "." && last != ".." && dosNameOf(last, &name);
}

bool isLegalDosName(std::string_view name) {
  std::string dosName;
  return dosNameOf(name, &dosName);
}

bool isDosName(std::string_view name) {
  std::string dosName;
  return dosNameOf(name, &dosName) && equalsIgnoringCase(dosName, name);
}

bool isDosDeviceName(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"}) {
    if (equalsIgnoringCase(base, device)) {
      return true;
    }
  }
  return base.size() == 4 &&
         (equalsIgnoringCase(base.substr(0, 3), "COM") ||
          equalsIgnoringCase(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

HostNameFit hostNameFit(std::string_view hostName, std::string* dosName) {
  const bool plain = std::none_of(hostName.begin(), hostName.end(), [](char c) {
    return c == ' ' || static_cast<unsigned char>(c) >= 0x7F;
  });
  if (!plain || !isDosName(hostName) || !dosNameOf(hostName, dosName)) {
    return HostNameFit::notDosName;
  }
  return isDosDeviceName(hostName) ? HostNameFit::deviceName
                                   : HostNameFit::dosName;
}

std::string dosNameApartFromDevices(std::string_view dosName) {
  if (!isDosDeviceName(dosName)) {
    return std::string(dosName);
  }
  const size_t dot = dosName.find('.');
  std::string moved(dosName.substr(0, dot));
  moved += '_';
  if (dot != std::string_view::npos) {
    moved += dosName.substr(dot);
  }
  return moved;
}

std::string dosEntryForm(const std::string& dosName) {
  std::string form(11, ' ');
  size_t dot = dosName.find('.');
  std::string name = dosName.substr(0, dot);
  std::string extension =
      dot == std::string::npos ? "" : dosName.substr(dot + 1);
  auto place = [&form](const std::string& part, size_t start, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t j = i; j < width; ++j) {
          form[start + j] = '?';
        }
        return;
      }
      form[start + i] = part[i];
    }
  };
  place(name, 0, 8);
  place(extension, 8, 3);
  return form;
}

bool dosPatternForm(std::string_view pattern, std::string& form) {
  const size_t dot = pattern.find('.');
  if (pattern.empty() || dot == 0 ||
      (dot != std::string_view::npos &&
       pattern.find('.', dot + 1) != std::string_view::npos)) {
    return false;
  }
  const std::string_view name = pattern.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos
                                         ? std::string_view()
                                         : pattern.substr(dot + 1);
  form.assign(11, ' ');
  auto place = [&form](std::string_view part, size_t start, size_t width) {
    for (size_t i = 0; i < part.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(part[i]);
      if (c == '*') {
        form.replace(start + i, width - i, width - i, '?');
        return i + 1 == part.size();
      }
      if (i >= width || (c != '?' && isForbiddenInName(c))) {
        return false;
      }
      form[start + i] = upperAscii(part[i]);
    }
    return true;
  };
  return place(name, 0, 8) && place(extension, 8, 3);
}

bool matchesDosPattern(std::string_view patternForm,
                       std::string_view entryForm) {
  for (size_t i = 0; i < 11; ++i) {
    if (patternForm[i] != '?' && patternForm[i] != entryForm[i]) {
      return false;
    }
  }
  return true;
}
