// An idle program does (nearly) nothing: no window repaints itself without
// a cause, no timer ticks and the toolkit does not spin through idle
// rounds. Counted in events, so that a loaded machine cannot fail it.

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <map>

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

// Counts, from its making to its end, every paint per window, every timer
// tick and every idle round (an idle event reaching the main frame: one a
// round, however many windows it visits).
class EventCounter : public wxEventFilter {
 public:
  explicit EventCounter(wxWindow& frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }
  ~EventCounter() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT) ++paints[event.GetEventObject()];
    if (type == wxEVT_TIMER) ++timerTicks;
    if (type == wxEVT_IDLE && event.GetEventObject() == &frame_) ++idleRounds;
    return Event_Skip;
  }

  std::map<wxObject*, int> paints;
  int timerTicks = 0;
  int idleRounds = 0;

 private:
  wxWindow& frame_;
};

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

TEST(Idle, WithAModelAndItsMaterialsShownAndTheTimerStoppedNothingRepaintsTicksOrSpins) {
  CMainFrame& frame = MainFrame();
  ASSERT_NE(theApp.OpenDocumentFile(kModel), nullptr);
  ASSERT_FALSE(g_pScene->m_materials.empty());
  ASSERT_GT(frame.GetMaterialView()->GetListCtrl()->GetItemCount(), 0);
  frame.GetView3D()->GetTimer().Stop();
  RunMainLoopFor(500);  // the paints that the open asked for

  wxWindow& materials = ListRowsWindow(*frame.GetMaterialView()->GetListCtrl());
  wxWindow& animations = ListRowsWindow(*frame.GetAnimationView()->GetListCtrl());
  wxWindow& view = *frame.GetView3D()->GetCanvas();
  EventCounter counter(frame);
  RunMainLoopFor(2000);

  EXPECT_LE(counter.paints[&materials], 2);
  EXPECT_LE(counter.paints[&animations], 2);
  EXPECT_LE(counter.paints[&view], 2);
  // The loop's own end is the one tick.
  EXPECT_EQ(counter.timerTicks, 1);
  // A round follows each wake-up (the shell-open listener looks ten times a
  // second, by a timer of its own); a loop that asks for more idle time, or
  // keeps posting work, makes thousands.
  EXPECT_LE(counter.idleRounds, 100);
  theApp.NewDocument();
}
