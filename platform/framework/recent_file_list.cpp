/*
 * Holds the recent paths in entries_, most recent first, and mirrors them to the settings store
 * after every Add and Remove. The single listener runs after each change, including a load. Stored
 * keys are one-based while indices are zero-based, and WriteList rewrites every slot up to the
 * maximum so that stale higher slots are deleted.
 */
#include "platform/framework/recent_file_list.h"

#include <algorithm>

#include "platform/framework/settings_store.h"
#include "platform/framework/text.h"

namespace framework {
namespace {

// Index 0 maps to "File1" and index 3 to "File4".
std::string EntryKey(int index) { return Format("File%d", index + 1); }

}  // namespace

RecentFileList::RecentFileList(SettingsStore* store, int maxEntries)
    : store_(store), maxEntries_(std::max(maxEntries, 1)) {}

void RecentFileList::SetMaxSize(int maxEntries) {
  maxEntries_ = std::max(maxEntries, 1);
  if (static_cast<int>(entries_.size()) > maxEntries_) {
    entries_.resize(maxEntries_);
    Changed();
  }
}

void RecentFileList::ReadList() {
  entries_.clear();
  for (int i = 0; store_ != nullptr && i < maxEntries_; ++i) {
    const std::optional<std::string> path = store_->ReadString(kSection, EntryKey(i));
    // A missing slot does not end the loop, so File1 and File3 still load when File2 is absent. A
    // repeated path is skipped, so the list holds no duplicates even when the store does.
    if (!path || path->empty() || std::find(entries_.begin(), entries_.end(), *path) != entries_.end()) continue;
    entries_.push_back(*path);
  }
  Changed();
}

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // Paths on this system are case-sensitive: only an equal path is the same
  // entry.
  const auto same = std::find(entries_.begin(), entries_.end(), path);
  if (same != entries_.end()) entries_.erase(same);
  entries_.insert(entries_.begin(), path);
  if (static_cast<int>(entries_.size()) > maxEntries_) entries_.resize(maxEntries_);
  WriteList();
  Changed();
}

bool RecentFileList::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
  entries_.erase(entries_.begin() + index);
  WriteList();
  Changed();
  return true;
}

bool RecentFileList::Remove(const std::string& path) {
  const auto found = std::find(entries_.begin(), entries_.end(), path);
  if (found == entries_.end()) return false;
  return Remove(static_cast<int>(found - entries_.begin()));
}

void RecentFileList::WriteList() const {
  if (store_ == nullptr) return;
  // Slots from the current size up to maxEntries_ are deleted. A list that shrank from three
  // entries to two therefore leaves no old File3 behind.
  for (int i = 0; i < maxEntries_; ++i) {
    if (i < static_cast<int>(entries_.size()))
      store_->WriteString(kSection, EntryKey(i), entries_[i]);
    else
      store_->DeleteValue(kSection, EntryKey(i));
  }
}

void RecentFileList::Changed() const {
  if (listener_) listener_();
}

}  // namespace framework
