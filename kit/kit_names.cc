#include "kit/kit_names.h"

#include <cstring>

#include "index/index_file.h"

bool patternForm(const char* pattern, std::string& form) {
  const std::string text = pattern;
  const size_t dot = text.find('.');
  if (text.empty() || (dot != std::string::npos &&
                       text.find('.', dot + 1) != std::string::npos)) {
    return false;
  }
  const std::string name = text.substr(0, dot);
  const std::string extension =
      dot == std::string::npos ? "" : text.substr(dot + 1);
  form.assign(kNameKeySize, ' ');
  // Places a part; false when it is too long or holds a refused character.
  auto place = [&form](const std::string& part, size_t start, size_t width,
                       bool& starred) {
    starred = false;
    for (size_t i = 0; i < part.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(part[i]);
      if (c == '*') {
        for (size_t j = i; j < width; ++j) {
          form[start + j] = '?';
        }
        starred = true;
        return i + 1 == part.size();
      }
      if (i >= width || c <= 0x20 ||
          std::strchr("\"+,/:;<=>[\\]|", c) != nullptr) {
        return false;
      }
      form[start + i] =
          c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : part[i];
    }
    return true;
  };
  bool nameStarred = false;
  bool extensionStarred = false;
  if ((name.empty() && dot != std::string::npos) ||
      !place(name, 0, 8, nameStarred) ||
      !place(extension, 8, 3, extensionStarred)) {
    return false;
  }
  if (dot == std::string::npos && nameStarred) {
    form.replace(8, 3, "???");
  }
  return true;
}

bool matchesForm(const std::string& form, const char* key) {
  for (size_t i = 0; i < kNameKeySize; ++i) {
    if (form[i] != '?' && form[i] != key[i]) {
      return false;
    }
  }
  return true;
}

bool matchesAnyPattern(const std::vector<std::string>& forms,
                       const std::string& dosName) {
  if (forms.empty()) {
    return false;
  }
  makeNameKey(dosName.c_str());
  for (const std::string& form : forms) {
    if (matchesForm(form, searchKey)) {
      return true;
    }
  }
  return false;
}
