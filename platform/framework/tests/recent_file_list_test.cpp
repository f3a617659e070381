/*
 * Exercises the recent file list against an in-memory settings store. Entries are kept most recent
 * first up to a maximum and written as File1, File2 and so on under the "Recent File List"
 * section. They are read back skipping empty, repeated and surplus keys, and each change of the
 * entries is reported to a listener.
 */
#include "platform/framework/recent_file_list.h"

#include <gtest/gtest.h>

#include "platform/framework/settings_store.h"

using namespace framework;

TEST(RecentFileList, KeepsFourEntriesMostRecentFirstInTheSettingsStore) {
  MemorySettingsStore store;
  RecentFileList list(&store);
  // Re-adding "/c" moves it to the front without a duplicate, the empty path is ignored, and "/a"
  // falls off the end at four entries.
  for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c", ""}) list.Add(path);
  const std::vector<std::string> expected{"/c", "/e", "/d", "/b"};
  EXPECT_EQ(list.GetEntries(), expected);
  EXPECT_EQ(store.ReadString("Recent File List", "File1"), "/c");
  EXPECT_EQ(store.ReadString("Recent File List", "File4"), "/b");
  EXPECT_EQ(store.values.size(), 4u);

  RecentFileList reloaded(&store);
  reloaded.ReadList();
  EXPECT_EQ(reloaded.GetEntries(), expected);
}

TEST(RecentFileList, RemovingAnEntryClosesTheGapInTheStore) {
  MemorySettingsStore store;
  RecentFileList list(&store);
  for (const char* path : {"/a", "/b", "/c"}) list.Add(path);
  EXPECT_TRUE(list.Remove(std::string("/b")));
  EXPECT_FALSE(list.Remove(std::string("/b")));
  EXPECT_FALSE(list.Remove(5));
  EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/c", "/a"}));
  EXPECT_EQ(store.ReadString("Recent File List", "File2"), "/a");
  // Removing "/b" shifts "/a" from File3 to File2, so the old File3 key is removed rather than
  // left stale.
  EXPECT_EQ(store.ReadString("Recent File List", "File3"), std::nullopt);
}

TEST(RecentFileList, ReadingSkipsEmptyRepeatedAndSurplusEntriesAndPathsDifferingInCaseStayApart) {
  MemorySettingsStore store;
  store.WriteString("Recent File List", "File1", "/x/A.orvane");
  store.WriteString("Recent File List", "File2", "");
  store.WriteString("Recent File List", "File3", "/x/a.orvane");
  store.WriteString("Recent File List", "File4", "/x/A.orvane");
  store.WriteString("Recent File List", "File5", "/x/five.orvane");
  RecentFileList list(&store, 4);
  list.ReadList();
  EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/x/A.orvane", "/x/a.orvane"}));
}

TEST(RecentFileList, TheListenerHearsEveryChangeOfTheEntriesAndNothingElse) {
  MemorySettingsStore store;
  store.WriteString("Recent File List", "File1", "/stored");
  RecentFileList list(&store);
  std::string log;
  list.SetChangeListener([&] {
    for (const std::string& entry : list.GetEntries()) log += entry + " ";
    log += "| ";
  });
  list.ReadList();
  list.Add("/a");
  list.Add("");
  list.Remove(5);
  list.Remove(std::string("/stored"));
  list.SetMaxSize(4);
  list.Add("/b");
  list.SetMaxSize(1);
  // Each "|" closes one notification. Add(""), Remove(5) and SetMaxSize(4) leave the entries
  // unchanged and add nothing, while SetMaxSize(1) trims the list to "/b" and is heard.
  EXPECT_EQ(log, "/stored | /a /stored | /a | /b /a | /b | ");
}
