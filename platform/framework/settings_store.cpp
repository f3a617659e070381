/*
 * Backs the settings interface with one map keyed by (section, key) string pairs. Each call builds
 * that pair from the two views to look up, assign or erase.
 */
#include "platform/framework/settings_store.h"

namespace framework {

std::optional<std::string> MemorySettingsStore::ReadString(std::string_view section, std::string_view key) const {
  const auto found = values.find(std::pair<std::string, std::string>(section, key));
  if (found == values.end()) return std::nullopt;
  return found->second;
}

void MemorySettingsStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // operator[] creates a missing entry, so one write both adds and replaces.
  values[{std::string(section), std::string(key)}] = value;
}

void MemorySettingsStore::DeleteValue(std::string_view section, std::string_view key) {
  values.erase(std::pair<std::string, std::string>(section, key));
}

}  // namespace framework
