// The status bar as a user sees it: the frame-rate pane shows whole every
// text the frame-rate meter writes.

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/orvane_view.h"

namespace {

constexpr int kFpsPane = 1;
// The bar's margin between a field's edges and its text.
constexpr int kTextMargin = 2;

// Whether the bar, painting `text` in the frame-rate pane, cuts it (or shows
// it whole when `cut` is false) within a few seconds.
bool PaintedAs(wxStatusBar& bar, const wxString& text, bool cut) {
  bar.SetStatusText(text, kFpsPane);
  return WaitUntil([&bar, cut] { return bar.GetField(kFpsPane).IsEllipsized() == cut; }, 5000);
}

}  // namespace

TEST(StatusBar, TheFrameRatePaneShowsEveryTextTheMeterWritesWhole) {
  CMainFrame& frame = MainFrame();
  wxStatusBar& bar = *frame.GetStatusBar();
  ASSERT_TRUE(bar.IsShownOnScreen());
  // The animation timer would write its own values meanwhile.
  wxTimer& timer = frame.GetView3D()->GetTimer();
  const bool running = timer.IsRunning();
  timer.Stop();
  wxRect field;
  ASSERT_TRUE(bar.GetFieldRect(kFpsPane, field));
  // The first text, the meter's smallest and largest values (61 ticks in
  // 1 ms), a value over 100 and a zero-millisecond interval.
  for (const char* text :
       {"FPS 30.0000", "FPS 0.999000", "FPS 59.940060", "FPS 999.000000", "FPS 60939.000000", "FPS inf"}) {
    SCOPED_TRACE(text);
    EXPECT_LE(bar.GetTextExtent(text).x, field.width - 2 * kTextMargin);
    // A text too long for the pane first, so that the bar has painted anew
    // when it says the text is whole.
    ASSERT_TRUE(PaintedAs(bar, "FPS 6093900000.000000", true));
    EXPECT_TRUE(PaintedAs(bar, text, false));
  }
  if (running) timer.Start();
}
