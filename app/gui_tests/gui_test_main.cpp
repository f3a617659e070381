// The windows' tests: a real wx application on the display (Xvfb under
// scripts/test), started once with a private home and runtime folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/image.h>

#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/orvane_app.h"

namespace {

std::string MakeTempFolder(const char* name) {
  std::string pattern = std::string("/tmp/orvane-gui-") + name + "-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// A toolkit assertion is a failed test, never a dialog that waits.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << "wx assertion " << cond.utf8_str() << " in " << func.utf8_str() << " (" << file.utf8_str() << ":"
                << line << "): " << msg.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ArtefactFolder();  // before any open changes the current folder
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  const std::string home = MakeTempFolder("home");
  const std::string runtime = MakeTempFolder("run");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_TEMPLATES_DIR", (home + "/Templates").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "gui tests: no display (run them under xvfb-run)\n");
    return 1;
  }
  wxInitAllImageHandlers();
  wxSetAssertHandler(&FailOnAssert);
  // Started before any test installs its own message-box or dialog service.
  MainFrame();
  const int result = RUN_ALL_TESTS();
  CloseMainWindowForTests();
  theApp.ExitInstance();
  wxEntryCleanup();
  // Each test runs in a process of its own: the folders go with it.
  std::error_code ignored;
  for (const std::string& folder : {home, runtime}) {
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  return result;
}
