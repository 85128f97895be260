#include "kit/kit_names.h"

#include "platform/names/dos_names.h"

bool patternForm(const char* pattern, std::string& form) {
  if (!dosPatternForm(pattern, form)) {
    return false;
  }
  // ARC* is read as ARC*.*: the toolkit's lookups and exclusions take a
  // name's first letters for the whole name.
  const std::string_view text = pattern;
  if (text.find('.') == std::string_view::npos && text.back() == '*') {
    form.replace(8, 3, "???");
  }
  return true;
}

bool matchesAnyPattern(const std::vector<std::string>& forms,
                       const std::string& dosName) {
  const std::string entry = dosEntryForm(dosName);
  for (const std::string& form : forms) {
    if (matchesDosPattern(form, entry)) {
      return true;
    }
  }
  return false;
}
