#pragma once
// COrvaneView: the document's 3-D view, the right-hand pane of the main
// window. It adapts its GL canvas's events to the plain view logic
// (view_input.h) and owns the renderer's objects and, through its
// destructor, the scene object.

#include <wx/timer.h>

#include "app/view_input.h"
#include "platform/framework/view.h"

class GlCanvasWindow;
class wxWindow;
class wxMouseEvent;
class wxTimerEvent;

class COrvaneView : public framework::View {
 public:
  COrvaneView();
  // Deletes the scene object and clears g_pScene.
  ~COrvaneView() override;

  // Creates the canvas in `parent`; its graphics wait until it is shown.
  void OnCreate(wxWindow* parent);

  // Once the frame is shown: waits until the canvas is on the screen and
  // sets up the graphics objects on it; false when either fails.
  bool OnInitialShow();

  // Releases the graphics objects (clearing the scene) and stops timer 1.
  // The canvas is destroyed with its parent afterwards.
  void OnDestroy();

  void OnUpdate(framework::View* sender, long hint) override;
  void OnDraw();

  // Timer 1's tick: repaint, advance the clock, tick the frame-rate meter.
  void OnTimer();

  GlCanvasWindow* GetCanvas() const { return m_canvas; }
  wxTimer& GetTimer() { return m_timer; }
  const ViewMouseInput& GetMouseInput() const { return m_input; }

 private:
  void BindEventHandlers();
  void OnButtonDown(wxMouseEvent& event, MouseButton button);
  void OnButtonUp(wxMouseEvent& event, MouseButton button);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseWheel(wxMouseEvent& event);

  GlCanvasWindow* m_canvas = nullptr;
  ViewMouseInput m_input;  // m_leftDrag, m_rightDrag, m_middleDrag, m_lastPoint
  wxTimer m_timer;
  bool m_destroyed = false;
};
