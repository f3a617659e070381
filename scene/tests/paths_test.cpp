/*
 * Tests the path helpers: GetBaseName and GetFileNamePart, which cut at either a slash or a
 * backslash; SetCurrentDirectoryToFile, which on this platform cuts only at '/'; and
 * GetExeDirectory.
 */
#include "scene/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(Paths, BaseNameDropsFolderAndLastExtension) {
  struct Case {
    std::string path;
    std::string expected;
    bool result;
  };
  // A path that is empty or ends in a separator has no file name and fails; a bare extension
  // succeeds with an empty base.
  const Case cases[] = {
      {"C:\\m\\walk.fbx", "walk", true},
      {"/home/m.d/walk", "walk", true},  // a dot in a folder never counts
      {"C:\\m.d\\walk", "walk", true},
      {"walk", "walk", true},
      {"C:/m/run.x.fbx", "run.x", true},
      {"motions/walk.take1.fbx", "walk.take1", true},
      {".fbx", "", true},
      {"/home/m/", "", false},
      {"C:\\m\\", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // The stale value shows that out is overwritten on every call, and set to empty on failure.
    std::string out = "stale";
    EXPECT_EQ(GetBaseName(out, c.path), c.result) << c.path;
    EXPECT_EQ(out, c.expected) << c.path;
  }
}

TEST(Paths, FileNamePartCutsAtEitherSeparator) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\m\\walk.fbx", "walk.fbx"},
      {"/home/m/walk.fbx", "walk.fbx"},
      {"tex/a.png", "a.png"},
      {"a.png", "a.png"},
      {"tex\\", ""},
      {"/home/m/", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_TRUE(GetFileNamePart(out, c.path)) << c.path;
    EXPECT_EQ(out, c.expected) << c.path;
  }
}

TEST(Paths, CurrentDirectoryBecomesTheFilesFolderCutAtTheLastSlash) {
  const fs::path start = fs::current_path();
  // The process id keeps this temporary folder apart from other runs.
  const fs::path root = fs::temp_directory_path() / ("orvane_paths_" + std::to_string(getpid()));
  fs::create_directories(root / "m");

  SetCurrentDirectoryToFile((root / "m" / "walk.fbx").string());
  // canonical resolves links in the temporary path, so the comparison with current_path holds.
  EXPECT_EQ(fs::current_path(), fs::canonical(root / "m"));

  // A backslash is part of a name here, not a folder separator.
  SetCurrentDirectoryToFile((root / "m\\walk.fbx").string());
  EXPECT_EQ(fs::current_path(), fs::canonical(root));

  // Without a folder, or with a folder that does not exist, nothing changes.
  SetCurrentDirectoryToFile("walk.fbx");
  EXPECT_EQ(fs::current_path(), fs::canonical(root));
  SetCurrentDirectoryToFile((root / "missing" / "walk.fbx").string());
  EXPECT_EQ(fs::current_path(), fs::canonical(root));

  // The start folder is restored before the tree is removed.
  fs::current_path(start);
  fs::remove_all(root);
}

TEST(Paths, ExeDirectoryIsTheProgramsFolderWithATrailingSlash) {
  const std::string folder = GetExeDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The folder plus the test binary's name must be the file that /proc/self/exe resolves to.
  EXPECT_EQ(fs::path(folder + "scene_tests"), fs::canonical("/proc/self/exe"));
}
