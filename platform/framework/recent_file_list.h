#pragma once
// The recent-file list: the paths of the files last opened or saved through
// the framework, most recent first, kept in the settings store under
// section "Recent File List" as "File1", "File2", ...

#include <functional>
#include <string>
#include <vector>

namespace framework {

class SettingsStore;

class RecentFileList {
 public:
  static constexpr const char* kSection = "Recent File List";

  // A list of at most `maxEntries` (at least 1) kept in `store` (not owned;
  // null keeps the list in memory only). The list starts empty: call
  // ReadList to load it.
  RecentFileList(SettingsStore* store, int maxEntries = 4);

  // Makes the list hold at most `maxEntries` (at least 1), dropping the
  // surplus; nothing is stored.
  void SetMaxSize(int maxEntries);

  // Loads the stored entries; empty and repeated entries are skipped.
  void ReadList();

  // Puts `path` at the front; an equal entry further down moves up, the last
  // entry falls off when the list is full. Empty paths are ignored. The list
  // is stored at once.
  void Add(const std::string& path);

  // Removes the entry at `index` (0 = most recent), or the entry equal to
  // `path`; false when there is none. The list is stored at once.
  bool Remove(int index);
  bool Remove(const std::string& path);

  // `listener` runs after every change of the entries (read, added or
  // removed), so that a menu shows them before it is opened; one listener,
  // an empty function for none.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  int GetMaxSize() const { return maxEntries_; }
  const std::vector<std::string>& GetEntries() const { return entries_; }

 private:
  void WriteList() const;
  void Changed() const;

  SettingsStore* store_;
  int maxEntries_;
  std::vector<std::string> entries_;
  std::function<void()> listener_;
};

}  // namespace framework
