// An idle program does (nearly) nothing: no window repaints itself without
// a cause and the processor stays free.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "app/animation_view.h"
#include "app/gl_canvas.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/material_view.h"
#include "app/orvane_app.h"
#include "app/orvane_view.h"
#include "app/wx_lists.h"
#include "scene/velmora3d.h"

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

// Counts the paints of one window, which it then paints as usual.
class PaintCounter : public wxEvtHandler {
 public:
  explicit PaintCounter(wxWindow& window) : window_(window) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
      ++paints;
      event.Skip();
    });
    window_.PushEventHandler(this);
  }
  ~PaintCounter() override { window_.PopEventHandler(); }

  int paints = 0;

 private:
  wxWindow& window_;
};

double ProcessorSeconds() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a main loop as the program does (waiting for events, idle events
// only when the queue runs empty) for `milliseconds`.
void RunMainLoopFor(int milliseconds) {
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(milliseconds);
  loop.Run();
}

}  // namespace

TEST(Idle, WithAModelAndItsMaterialsShownAndTheTimerStoppedNothingRepaintsAndTheProcessorIsFree) {
  CMainFrame& frame = MainFrame();
  ASSERT_NE(theApp.OpenDocumentFile(kModel), nullptr);
  ASSERT_FALSE(g_pScene->m_materials.empty());
  ASSERT_GT(frame.GetMaterialView()->GetListCtrl()->GetItemCount(), 0);
  frame.GetView3D()->GetTimer().Stop();
  RunMainLoopFor(500);  // the paints that the open asked for

  PaintCounter materials(ListRowsWindow(*frame.GetMaterialView()->GetListCtrl()));
  PaintCounter animations(ListRowsWindow(*frame.GetAnimationView()->GetListCtrl()));
  PaintCounter view(*frame.GetView3D()->GetCanvas());
  const double before = ProcessorSeconds();
  RunMainLoopFor(2000);
  const double used = ProcessorSeconds() - before;

  EXPECT_LE(materials.paints, 2);
  EXPECT_LE(animations.paints, 2);
  EXPECT_LE(view.paints, 2);
  EXPECT_LT(used, 0.3) << "seconds of processor time in two idle seconds";
  theApp.NewDocument();
}
