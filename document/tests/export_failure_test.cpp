// Exports that cannot be written: nothing is left behind, the previous file
// stays, and the result is false.

#include <dirent.h>
#include <gtest/gtest.h>

#include "document/exporters.h"
#include "document/tests/test_scenes.h"
#include "platform/framework/tests/file_size_limit.h"
#include "platform/framework/text_writer.h"

namespace {

size_t EntryCount(const std::string& folder) {
  size_t count = 0;
  // Counts every entry except "." and "..": for "." the second character is the terminating NUL
  // and for ".." it is '.', so neither is greater than '.', while a name like ".tmp" is counted.
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.' || entry->d_name[1] > '.';
  closedir(dir);
  return count;
}

}  // namespace

TEST(ExportFailure, AWriteThatFailsPartWayLeavesThePreviousFileAndGivesFalse) {
  SceneFixture fixture;
  // Makes a scene large enough that each export passes the 300000-byte limit below, which the size
  // check after the unlimited run confirms.
  FillRandomScene(fixture.scene(), 5, 30000, 2000, 30, 10, false);
  TempFolder folder;
  using Export = bool (*)(const std::string&);
  const std::pair<std::string, Export> exports[] = {
      {"a.mqo", [](const std::string& p) { return ExportMqo(p, 1.0f); }},
      {"a.trba", [](const std::string& p) { return ExportBoneAnimation(p, 1.0f); }},
      {"a.js", [](const std::string& p) { return ExportScript(p); }},
  };
  for (const auto& [name, run] : exports) {
    WriteFile(folder.File(name), "previous");
    {
      // The inner block ends the limit before the file is reread and the export is run again
      // without it.
      FileSizeLimit limit(300000);
      EXPECT_FALSE(run(folder.File(name))) << name;
    }
    EXPECT_EQ(ReadFile(folder.File(name)), "previous") << name;
    EXPECT_TRUE(run(folder.File(name))) << name;
    EXPECT_GT(ReadFile(folder.File(name)).size(), 300000u) << name;
  }
  // Three entries, one per exported name, so no failed write left a file beside them.
  EXPECT_EQ(EntryCount(folder.path()), 3u) << "no temporary file is left";
  // A script export leaves the export encoding changed, so it is set back for later tests.
  framework::SetExportEncoding(framework::TextEncoding::Latin1);
}

TEST(ExportFailure, AFileThatCannotBeCreatedGivesFalse) {
  SceneFixture fixture;
  FillSmallScene(fixture.scene());
  TempFolder folder;
  EXPECT_FALSE(ExportMqo(folder.File("missing/a.mqo"), 1.0f));
  EXPECT_FALSE(ExportBoneAnimation(folder.File("missing/a.trba"), 1.0f));
  EXPECT_FALSE(ExportScript(folder.File("missing/a.js")));
  EXPECT_FALSE(ExportMqo(folder.path(), 1.0f)) << "a folder is not replaced";
  // No failed export created the missing folder or any file.
  EXPECT_EQ(EntryCount(folder.path()), 0u);
  framework::SetExportEncoding(framework::TextEncoding::Latin1);
}
