#pragma once

#include <string>
#include <vector>

/// A DOS name or wildcard pattern (`DIR.LST`, `DIR???.`, `*.IDX`, `ARC*`) as
/// the 11 positions of a name key: name and extension blank padded, `?` any
/// byte (a blank too, so `DIR???` takes DIR1 and DIR), `*` spread over the
/// rest of its part as `?`. A pattern without a dot whose name part ends in
/// `*` takes any extension. Letters are taken in upper case. False for an
/// empty pattern, more than one dot, a part too long, or a character DOS
/// refuses in names.
bool patternForm(const char* pattern, std::string& form);

/// True when the 11-byte key matches a pattern's form.
bool matchesForm(const std::string& form, const char* key);

/// True when a DOS name (NAME.EXT, upper case) matches one of the forms.
bool matchesAnyPattern(const std::vector<std::string>& forms,
                       const std::string& dosName);
