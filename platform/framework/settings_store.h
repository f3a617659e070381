#pragma once
// The application's persistent settings as named strings in sections (the
// recent-file list lives here). The application backs it with its platform
// configuration; MemorySettingsStore serves tests.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace framework {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value stored under `section` and `key`, or nothing.
  virtual std::optional<std::string> ReadString(std::string_view section, std::string_view key) const = 0;
  virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
  // Removes the value; nothing happens when there is none.
  virtual void DeleteValue(std::string_view section, std::string_view key) = 0;
};

class MemorySettingsStore : public SettingsStore {
 public:
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void DeleteValue(std::string_view section, std::string_view key) override;

  // Every value, keyed by (section, key).
  std::map<std::pair<std::string, std::string>, std::string, std::less<>> values;
};

}  // namespace framework
