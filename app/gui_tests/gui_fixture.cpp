/*
 * Support routines for the GUI tests. MainFrame starts the application once per process, and later
 * only opens a new document when the frame has gone, creating the global scene first if it is
 * missing. WaitUntil and RunEventLoopFor pump the wx event loop with Yield in 2 ms steps, so tests
 * wait on a condition rather than a fixed time. TempFolder makes a folder with mkdtemp, and on
 * destruction makes the artefact folder current again before removing it. The other helpers read
 * list columns, send mouse events, capture a window from the screen and build animated models.
 */
#include "app/gui_tests/gui_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <filesystem>

#include "app/main_frame.h"
#include "app/orvane_app.h"
#include "app/wx_services.h"
#include "platform/framework/document.h"
#include "scene/velmora3d.h"

const std::string& ArtefactFolder() {
  // The function-local static captures the working folder on the first call only, so later folder
  // changes by opens or saves do not move it.
  static const std::string folder = wxGetCwd().utf8_string();
  return folder;
}

CMainFrame& MainFrame() {
  if (CMainFrame::GetMainFrame() == nullptr) {
    // The scene lives as long as a 3-D view; a new window needs a new one.
    if (g_pScene == nullptr) g_pScene = new CVelmora3D;
    // InitInstance runs only on the first call; every later call with no frame gets a new window
    // through NewDocument instead.
    static bool started = false;
    if (!started) {
      started = true;
      EXPECT_TRUE(theApp.InitInstance({}));
    } else {
      EXPECT_NE(theApp.NewDocument(), nullptr);
    }
  }
  CMainFrame* frame = CMainFrame::GetMainFrame();
  if (frame == nullptr) throw std::runtime_error("no main frame");
  // The result of WaitUntil is ignored, so after the 15000 ms default the frame is returned even
  // if it is not yet shown.
  WaitUntil([frame] { return frame->IsShownOnScreen(); });
  return *frame;
}

void CloseMainWindowForTests() {
  // The modified flag is cleared first so that closing does not stop to ask about saving.
  if (framework::Document* document = theApp.GetDocument()) document->SetModifiedFlag(false);
  if (CMainFrame::GetMainFrame() != nullptr) theApp.CloseMainWindow();
  WaitUntil([] { return CMainFrame::GetMainFrame() == nullptr; });
}

void RunEventLoopFor(int milliseconds) {
  wxStopWatch watch;
  // Yield(true) handles pending events, and the 2 ms sleep keeps the loop from spinning; the Yield
  // after the loop handles events that arrived during the last sleep.
  while (watch.Time() < milliseconds) {
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
  wxTheApp->Yield(true);
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  wxStopWatch watch;
  for (;;) {
    wxTheApp->Yield(true);
    // The condition is tested before the deadline, so with 0 milliseconds it still gets one check
    // after one Yield.
    if (condition()) return true;
    if (watch.Time() >= milliseconds) return false;
    wxMilliSleep(2);
  }
}

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
  // mkdtemp rewrites the six X characters in place, which is why a writable buffer is passed; on
  // failure path_ stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::current_path(ArtefactFolder());
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

std::vector<std::string> Column(wxListCtrl& list, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(FromWx(list.GetItemText(row, column)));
  return texts;
}

void SendMouse(wxWindow& window, wxEventType type, int x, int y, int wheelRotation) {
  wxMouseEvent event(type);
  event.SetEventObject(&window);
  event.SetId(window.GetId());
  event.SetPosition(wxPoint(x, y));
  if (type == wxEVT_MOUSEWHEEL) {
    event.m_wheelRotation = wheelRotation;
    // With a delta of 120 per notch, a rotation of -120 is one notch down.
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
  }
  // ProcessEvent dispatches at once, so the handlers' effects are visible when this returns.
  window.GetEventHandler()->ProcessEvent(event);
}

bool SaveWindowShot(wxWindow& window, const std::string& path) {
  // Update flushes pending paints so the screen already holds the current content when it is
  // copied.
  window.Update();
  const wxRect rect = window.GetScreenRect();
  wxBitmap bitmap(rect.width, rect.height, 24);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  if (!memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y)) return false;
  // The bitmap is released from the memory DC before it is saved.
  memory.SelectObject(wxNullBitmap);
  return bitmap.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}

void AddAnimatedModel(CVelmora3D& scene, const std::vector<std::string>& names, int frames) {
  CModel model;
  for (const std::string& name : names) {
    BoneAnimation animation;
    animation.name = name;
    // Each frame holds a one-element vector, that is, one identity matrix per frame.
    animation.frames.assign(frames, std::vector<Matrix4>(1, Matrix4::Identity()));
    model.m_animations.push_back(animation);
  }
  scene.m_models.push_back(model);
}
