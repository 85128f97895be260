#pragma once

#include <string>
#include <vector>

/// A name or wildcard pattern typed to the toolkit (`DIR.LST`, `DIR???.`,
/// `*.IDX`, `ARC*`) in DOS entry form, as DOS reads a pattern, except that one
/// without a dot whose name part ends in `*` takes any extension. False for
/// what is no DOS name or pattern.
bool patternForm(const char* pattern, std::string& form);

/// True when a DOS name (NAME.EXT, upper case) matches one of the forms.
bool matchesAnyPattern(const std::vector<std::string>& forms,
                       const std::string& dosName);
