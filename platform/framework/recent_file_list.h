#pragma once
// The recent-file list: the paths of the files last opened or saved through
// the framework, most recent first, kept in the settings store under
// section "Recent File List" as "File1", "File2", ...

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

  int GetMaxSize() const { return maxEntries_; }
  const std::vector<std::string>& GetEntries() const { return entries_; }

 private:
  void WriteList() const;

  SettingsStore* store_;
  int maxEntries_;
  std::vector<std::string> entries_;
};

}  // namespace framework
