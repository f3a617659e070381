// The windows' tests: a real wx application on the display (Xvfb under
// scripts/test), started once with a private home and runtime folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/image.h>

#include <cstdio>
#include <string>

#include "app/gui_tests/gui_fixture.h"
#include "app/gui_tests/started_program.h"
#include "app/main_frame.h"
#include "app/orvane_app.h"

namespace {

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
  // Each test runs in a process of its own: the folders go with it.
  const PrivateHome privateHome("gui");
  for (const std::string& entry : privateHome.env) {
    const size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }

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
  return result;
}
