// Saving as a user does: the toolkit's own file dialog, a name typed without
// extension, and the question before an existing file is replaced; and a
// save that meets the process's file-size limit.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/gui_tests/gui_fixture.h"
#include "app/orvane_app.h"
#include "app/wx_services.h"
#include "platform/framework/document.h"
#include "platform/framework/file_error.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder of the test's own, made the current one (where the save dialog
// opens) for its lifetime.
class CurrentTempFolder : public TempFolder {
 public:
  CurrentTempFolder() : TempFolder("orvane-save-as") { fs::current_path(path()); }
};

// The file dialog while it is modal; counts how often one was shown.
class FileDialogWatch : public wxModalDialogHook {
 public:
  FileDialogWatch() { Register(); }
  ~FileDialogWatch() override { Unregister(); }
  // The toolkit calls it twice for one showing (the file dialog's and the
  // dialog's own modal run).
  int Enter(wxDialog* dialog) override {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (files != nullptr && files != current) {
      current = files;
      ++shown;
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { current = nullptr; }

  wxFileDialog* current = nullptr;
  int shown = 0;
};

// What an archive begins with: its version 0.51 as a float.
std::string ArchiveStart() {
  const float version = 0.51f;
  return std::string(reinterpret_cast<const char*>(&version), sizeof version);
}

}  // namespace

// Typing "proj" in the Save As dialog under a filter writes proj with that
// filter's extension; where that file exists, it is replaced only after Yes
// to the question, and No brings the dialog back with the full name.
TEST(SaveAs, ATypedNameGetsTheFiltersExtensionAndAnExistingFileIsReplacedOnlyAfterYes) {
  ASSERT_NE(theApp.OpenDocumentFile(kModel), nullptr);
  struct Case {
    int filter;
    framework::MessageAnswer answer;
    std::string file;
    bool existed;
    std::string startsWith;  // what the file begins with afterwards
  };
  const Case cases[] = {
      {1, framework::MessageAnswer::Yes, "proj.orvane", true, ArchiveStart()},
      {1, framework::MessageAnswer::No, "proj.orvane", true, "old"},
      {3, framework::MessageAnswer::Yes, "proj.mqo", true, "Metasequoia Document"},
      {2, framework::MessageAnswer::Yes, "proj.trba", false, "Metasequoia Document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CurrentTempFolder folder;
    if (c.existed) WriteText(folder.File(c.file), "old");
    framework::RecordingMessageBox messages;
    messages.answers.push_back(c.answer);
    FileDialogWatch watch;
    wxUIActionSimulator simulator;
    std::string secondName;

    // Types the name into the first dialog and confirms it with Return,
    // again every second while the dialog stays (the toolkit's dialog may
    // let a Return pass while it is busy); cancels a second one with Escape.
    // Each dialog is given time to come up and take the keyboard first.
    int step = 0;
    int ticksShown = 0;
    int lastShown = 0;
    wxStopWatch since;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxFileDialog* dialog = watch.current;
      if (dialog == nullptr) return;
      if (watch.shown != lastShown) {
        lastShown = watch.shown;
        ticksShown = 0;
      }
      if (++ticksShown < 8) return;
      if (since.Time() > 30000) {
        dialog->EndModal(wxID_CANCEL);  // the user could not be simulated
      } else if (watch.shown == 1 && step == 0) {
        dialog->SetFilterIndex(c.filter - 1);
        simulator.Text("proj");
        step = 1;
      } else if (watch.shown == 1 && step == 1 && FromWx(dialog->GetPath()) == folder.File("proj")) {
        simulator.Char(WXK_RETURN);
        step = 2;
      } else if (watch.shown == 1 && step == 2 && ticksShown % 10 == 0) {
        simulator.Char(WXK_RETURN);
      } else if (watch.shown == 2 && step == 2) {
        secondName = FromWx(dialog->GetPath());
        simulator.Char(WXK_ESCAPE);
        step = 3;
      }
    });
    user.Start(100);
    ASSERT_TRUE(theApp.RouteCommand(ID_FILE_SAVE_AS));
    user.Stop();

    ASSERT_GE(step, 2) << "the name could not be typed into the dialog";
    if (c.existed) {
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{folder.File(c.file) + " は既に存在します。\n上書きしますか?"});
    } else {
      EXPECT_TRUE(messages.messages.empty());
    }
    EXPECT_EQ(watch.shown, c.answer == framework::MessageAnswer::No ? 2 : 1);
    if (c.answer == framework::MessageAnswer::No) {
      EXPECT_EQ(secondName, folder.File(c.file));
    }
    EXPECT_EQ(ReadText(folder.File(c.file)).compare(0, c.startsWith.size(), c.startsWith), 0);
    EXPECT_FALSE(fs::exists(folder.File("proj"))) << "nothing is written under the name as typed";
  }
  theApp.NewDocument();
}

// The program ignores the signal of the file-size limit: a save that meets
// it fails with the disk-full message and leaves no temporary file behind.
TEST(SaveAs, ASaveBeyondTheFileSizeLimitSaysTheDiskIsFullAndLeavesNothingBehind) {
  MainFrame();
  struct sigaction action {};
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_IGN);

  ASSERT_NE(theApp.OpenDocumentFile(kModel), nullptr);
  CurrentTempFolder folder;
  framework::RecordingMessageBox messages;
  const std::string target = folder.File("big.orvane");
  rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &limit);
  const bool saved_ok = theApp.GetDocument()->OnSaveDocument(target);
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{framework::FileErrorText(framework::FileException::Cause::DiskFull, target)});
  EXPECT_TRUE(fs::is_empty(folder.path())) << "no temporary file is left";
  theApp.GetDocument()->SetModifiedFlag(false);
  theApp.NewDocument();
}
