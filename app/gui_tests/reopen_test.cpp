// Opening the same document again and again holds no more memory than the
// first few opens did: nothing of an earlier open stays behind in a cache,
// a list or the windows.

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <string>

#include <wx/filefn.h>
#include <wx/menu.h>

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

}  // namespace

TEST(Reopen, OpeningADocumentWithAModelAgainAndAgainKeepsTheHeapFlat) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  char folder[] = "/tmp/orvane-reopen-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string model = std::string(folder) + "/box.fbx";
  const std::string path = std::string(folder) + "/project.orvane";
  ASSERT_TRUE(wxCopyFile(kModel, wxString::FromUTF8(model)));
  ASSERT_NE(theApp.OpenDocumentFile(model), nullptr);
  ASSERT_TRUE(theApp.GetDocument()->OnSaveDocument(path));
  ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);

  // The first opens fill what lives as long as the program (menus, caches
  // of the toolkit and the graphics driver).
  for (int i = 0; i < 5; ++i) ReopenFirstRecentFile(frame);
  const size_t settled = HeapInUse();
  constexpr int kOpens = 20;
  for (int i = 0; i < kOpens; ++i) ReopenFirstRecentFile(frame);
  const size_t after = HeapInUse();

  EXPECT_TRUE(messages.messages.empty());
  EXPECT_FALSE(g_pScene->m_models.empty());
  EXPECT_EQ(theApp.GetDocument()->GetPathName(), path);
  // What is in use moves by a few KB from one open to the next (the heap's
  // bookkeeping, the toolkit's pools); two KB kept per open would pass the
  // limit within the twenty.
  EXPECT_LT(static_cast<long>(after) - static_cast<long>(settled), 32 * 1024)
      << "bytes held after " << kOpens << " more opens";
  theApp.NewDocument();
  // The open made the document's folder current; leave it before it goes.
  wxSetWorkingDirectory(wxString::FromUTF8(ArtefactFolder()));
  wxRemoveFile(path);
  wxRemoveFile(model);
  wxRmdir(folder);
}
