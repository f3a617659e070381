/*
 * Tests the desktop registration and shell-open helpers against a throwaway home. The
 * TemporaryHome fixture points HOME and the XDG variables into a fresh temporary folder and
 * remembers each old value, so TearDown can put them back before it deletes the folder. The
 * registration tests check the paths derived from those variables and the contents of the desktop
 * entry, MIME package and icons. They also check that unregistering removes these files but leaves
 * a template the user filled. The last two tests check the socket folder's permissions and the
 * open-command text format.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell_open.h"
#include "app/shell_registration.h"

namespace fs = std::filesystem;

namespace {

// Copies the whole file byte for byte; a file that cannot be opened gives an empty string, so the
// find checks on it fail instead of reading anything.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// HOME and the XDG folders pointed at a fresh temporary folder.
class TemporaryHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so afterwards pattern holds the name of the folder it
    // created.
    char pattern[] = "/tmp/orvane-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    Set("HOME", home_);
    Set("XDG_DATA_HOME", home_ + "/data");
    Set("XDG_CONFIG_HOME", home_ + "/config");
    Set("XDG_RUNTIME_DIR", home_ + "/run");
    // With this unset, the template folder comes only from user-dirs.dirs or the default under
    // HOME, not from the environment of whoever runs the tests.
    unsetenv("XDG_TEMPLATES_DIR");
  }
  void TearDown() override {
    // Variables that were unset before the test are unset again, not set to an empty value.
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    // The error_code overload reports a failed removal there instead of throwing out of TearDown.
    std::error_code error;
    fs::remove_all(home_, error);
  }
  void Set(const std::string& name, const std::string& value) {
    // Records the value before this change, or nullopt when unset, so TearDown can restore it.
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  std::string home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(TemporaryHome, RegistrationWritesTheFreedesktopFilesAndRemovalTakesThemAway) {
  const ShellRegistrationPaths paths = CurrentShellRegistrationPaths();
  // With no user-dirs.dirs, the template lands in HOME/Templates.
  EXPECT_EQ(paths.desktopEntry, home_ + "/data/applications/tavro-orvane.desktop");
  EXPECT_EQ(paths.newFileTemplate, home_ + "/Templates/Orvane.orvane");

  ASSERT_TRUE(RegisterShellFileTypes("/opt/tavro orvane/orvane"));
  const std::string entry = ReadAll(paths.desktopEntry);
  // The program path contains a space, so the Exec line must quote it.
  EXPECT_NE(entry.find("Exec=\"/opt/tavro orvane/orvane\" --shell-open %f\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-tavroorvane-document;\n"), std::string::npos);
  EXPECT_NE(entry.find("StartupWMClass=Tavro.Orvane\n"), std::string::npos);
  const std::string mime = ReadAll(paths.mimePackage);
  EXPECT_NE(mime.find("<glob pattern=\"*.orvane\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Tavro Orvane Files</comment>"), std::string::npos);
  EXPECT_NE(ReadAll(paths.documentIcon).find("<svg"), std::string::npos);
  EXPECT_NE(ReadAll(paths.applicationIcon).find("<svg"), std::string::npos);
  ASSERT_TRUE(fs::exists(paths.newFileTemplate));
  EXPECT_EQ(fs::file_size(paths.newFileTemplate), 0u);

  ASSERT_TRUE(UnregisterShellFileTypes());
  for (const std::string& path : {paths.desktopEntry, paths.mimePackage, paths.documentIcon,
                                  paths.applicationIcon, paths.newFileTemplate}) {
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

TEST_F(TemporaryHome, ATemplateTheUserFilledIsNeitherOverwrittenNorRemoved) {
  fs::create_directories(home_ + "/config");
  // The value uses $HOME, which the path lookup must expand against the test's HOME.
  std::ofstream(home_ + "/config/user-dirs.dirs") << "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n";
  const ShellRegistrationPaths paths = CurrentShellRegistrationPaths();
  ASSERT_EQ(paths.newFileTemplate, home_ + "/Vorlagen/Orvane.orvane");
  fs::create_directories(home_ + "/Vorlagen");
  // A template with content must survive both registration and removal.
  std::ofstream(paths.newFileTemplate) << "kept";
  RegisterShellFileTypes("/usr/bin/orvane");
  UnregisterShellFileTypes();
  EXPECT_EQ(ReadAll(paths.newFileTemplate), "kept");
}

TEST_F(TemporaryHome, TheShellOpenSocketLivesInAFolderOnlyTheUserCanReach) {
  // Only the runtime folder exists beforehand; the stat below shows that ShellOpenSocketPath made
  // tavro-orvane inside it with mode 0700.
  fs::create_directories(home_ + "/run");
  const std::optional<std::string> socket = ShellOpenSocketPath();
  ASSERT_TRUE(socket.has_value());
  EXPECT_EQ(*socket, home_ + "/run/tavro-orvane/shell-open");
  struct stat info {};
  ASSERT_EQ(stat((home_ + "/run/tavro-orvane").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A folder others can enter is refused.
  chmod((home_ + "/run/tavro-orvane").c_str(), 0755);
  EXPECT_FALSE(ShellOpenSocketPath().has_value());
}

// The cases show that a quote inside the path is kept. They also show that an empty text, an empty
// path, another command or a missing bracket at either end all yield nullopt.
TEST(ShellOpenCommand, CarriesThePathAndRefusesOtherTexts) {
  EXPECT_EQ(FormatShellOpenCommand("/a b/c.orvane"), "[open(\"/a b/c.orvane\")]");
  EXPECT_EQ(ParseShellOpenCommand("[open(\"/a b/c.orvane\")]").value_or(""), "/a b/c.orvane");
  EXPECT_EQ(ParseShellOpenCommand("[open(\"/x\"y\")]").value_or(""), "/x\"y");
  for (const char* bad : {"", "[open(\"\")]", "[print(\"/a\")]", "[open(\"/a\")", "open(\"/a\")]"}) {
    EXPECT_FALSE(ParseShellOpenCommand(bad).has_value()) << bad;
  }
}
