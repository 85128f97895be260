#include "platform/names/case_blind_names.h"

#include <algorithm>

#include "platform/names/dos_names.h"

void CaseBlindNames::assign(const std::vector<std::string>& names) {
  byUpperName_.clear();
  byUpperName_.reserve(names.size());
  for (const std::string& name : names) {
    byUpperName_.emplace_back(upperAsciiText(name), name);
  }
  std::sort(byUpperName_.begin(), byUpperName_.end());
}

void CaseBlindNames::insert(const std::string& name) {
  std::pair<std::string, std::string> entry(upperAsciiText(name), name);
  const auto at =
      std::lower_bound(byUpperName_.begin(), byUpperName_.end(), entry);
  if (at == byUpperName_.end() || *at != entry) {
    byUpperName_.insert(at, std::move(entry));
  }
}

void CaseBlindNames::erase(const std::string& name) {
  const std::pair<std::string, std::string> entry(upperAsciiText(name), name);
  const auto at =
      std::lower_bound(byUpperName_.begin(), byUpperName_.end(), entry);
  if (at != byUpperName_.end() && *at == entry) {
    byUpperName_.erase(at);
  }
}

const std::string* CaseBlindNames::find(std::string_view name) const {
  const std::string key = upperAsciiText(name);
  const auto at = std::lower_bound(
      byUpperName_.begin(), byUpperName_.end(), key,
      [](const auto& entry, const std::string& k) { return entry.first < k; });
  if (at == byUpperName_.end() || at->first != key) {
    return nullptr;
  }
  return &at->second;
}
