// Opening the same document again and again holds no more memory than the
// first few opens did: nothing of an earlier open stays behind in a cache,
// a list or the windows.

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <string>

#include <wx/filefn.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/orvane_app.h"
#include "app/wx_ids.h"
#include "platform/framework/document.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

// Bytes the program holds from the heap now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Opens the first recent file as the user does: the File menu opens, which
// rebuilds its recent-file entries, and its first entry is chosen.
void ReopenFirstRecentFile(CMainFrame& frame) {
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, frame.GetMenuBar()->GetMenu(0));
  open.SetEventObject(&frame);
  frame.GetEventHandler()->ProcessEvent(open);
  wxCommandEvent pick(wxEVT_MENU, WxCommandId(ID_FILE_MRU_FILE1));
  pick.SetEventObject(&frame);
  frame.GetEventHandler()->ProcessEvent(pick);
  RunEventLoopFor(30);  // the repaints the open asked for
}

// Answers the toolkit's file dialog with `path` once it has come up.
class FileDialogAnswer : public wxModalDialogHook {
 public:
  explicit FileDialogAnswer(const std::string& path) : path_(path) {
    Register();
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (shown_ == nullptr || ++ticks_ < 3) return;
      shown_->SetPath(wxString::FromUTF8(path_));
      shown_->EndModal(wxID_OK);
      shown_ = nullptr;
    });
    timer_.Start(50);
  }
  ~FileDialogAnswer() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
      shown_ = files;
      ticks_ = 0;
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::string path_;
  wxTimer timer_;
  wxFileDialog* shown_ = nullptr;
  int ticks_ = 0;
};

// Opens `path` through File > Open and the toolkit's file dialog.
void OpenThroughTheFileDialog(CMainFrame& frame, const std::string& path) {
  FileDialogAnswer answer(path);
  wxCommandEvent pick(wxEVT_MENU, WxCommandId(ID_FILE_OPEN));
  pick.SetEventObject(&frame);
  frame.GetEventHandler()->ProcessEvent(pick);
  RunEventLoopFor(30);
}

// A document beside its model in a folder of its own, removed at the end.
class DocumentWithModel {
 public:
  DocumentWithModel() {
    char pattern[] = "/tmp/orvane-reopen-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    const std::string model = folder_ + "/box.fbx";
    if (!wxCopyFile(kModel, wxString::FromUTF8(model)) || theApp.OpenDocumentFile(model) == nullptr) return;
    if (theApp.GetDocument()->OnSaveDocument(folder_ + "/project.orvane")) path = folder_ + "/project.orvane";
  }
  ~DocumentWithModel() {
    theApp.NewDocument();
    // The open made the document's folder current; leave it before it goes.
    wxSetWorkingDirectory(wxString::FromUTF8(ArtefactFolder()));
    wxRemoveFile(wxString::FromUTF8(folder_ + "/project.orvane"));
    wxRemoveFile(wxString::FromUTF8(folder_ + "/box.fbx"));
    wxRmdir(wxString::FromUTF8(folder_));
  }

  std::string path;  // empty when the document could not be made

 private:
  std::string folder_;
};

// The heap's growth over `opens` more opens by `open`, after five that fill
// what lives as long as the program (menus, caches of the toolkit and the
// graphics driver).
template <typename Open>
long GrowthOverOpens(int opens, Open open) {
  for (int i = 0; i < 5; ++i) open();
  const size_t settled = HeapInUse();
  for (int i = 0; i < opens; ++i) open();
  return static_cast<long>(HeapInUse()) - static_cast<long>(settled);
}

}  // namespace

// What is in use moves by a few KB from one open to the next (the heap's
// bookkeeping, the toolkit's pools); two KB kept per open would pass the
// limit within twenty opens.
TEST(Reopen, OpeningADocumentWithAModelAgainAndAgainKeepsTheHeapFlat) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  DocumentWithModel document;
  ASSERT_FALSE(document.path.empty());
  ASSERT_NE(theApp.OpenDocumentFile(document.path), nullptr);

  EXPECT_LT(GrowthOverOpens(20, [&] { ReopenFirstRecentFile(frame); }), 32 * 1024);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_FALSE(g_pScene->m_models.empty());
  EXPECT_EQ(theApp.GetDocument()->GetPathName(), document.path);
}

// The toolkit's file dialog keeps a little of each showing for good; one
// made anew for every open kept about 12 KB.
TEST(Reopen, OpeningADocumentThroughTheFileDialogAgainAndAgainKeepsLittle) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  DocumentWithModel document;
  ASSERT_FALSE(document.path.empty());

  EXPECT_LT(GrowthOverOpens(20, [&] { OpenThroughTheFileDialog(frame, document.path); }), 128 * 1024);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_FALSE(g_pScene->m_models.empty());
  EXPECT_EQ(theApp.GetDocument()->GetPathName(), document.path);
}
