/*
 * Connects the GL canvas's window events to the scene. It creates the canvas, sets up the scene's
 * graphics once the canvas is on the screen, and then binds size, paint, mouse and timer handlers
 * that resize, draw, steer and advance the scene. The handlers are bound only after the graphics
 * set-up succeeds, so no paint or resize reaches the scene before that. m_destroyed makes repeated
 * OnDestroy calls do nothing and stops OnUpdate from starting the timer afterwards. The destructor
 * also deletes the global scene.
 */
#include "app/orvane_view.h"

#include <wx/dcclient.h>

#include "app/gl_canvas.h"
#include "app/main_frame.h"
#include "app/scene_graphics.h"
#include "scene/velmora3d.h"

COrvaneView::COrvaneView() = default;

COrvaneView::~COrvaneView() {
  // The graphics are released while the scene object still exists, before it is deleted.
  OnDestroy();
  if (g_pScene != nullptr) {
    delete g_pScene;
    g_pScene = nullptr;
  }
}

namespace {
// How long the start waits for the shown frame's canvas to get its window
// on the screen before the graphics are set up.
constexpr int kShowTimeoutMs = 10000;
}  // namespace

void COrvaneView::OnCreate(wxWindow* parent) { m_canvas = new GlCanvasWindow(parent); }

bool COrvaneView::OnInitialShow() {
  // If the canvas is not on the screen within 10 seconds, or the device set-up fails, the handlers
  // stay unbound.
  if (!m_canvas->WaitUntilShownOnScreen(kShowTimeoutMs) || !InitSceneDevice(m_canvas->GpuWindow())) return false;
  BindEventHandlers();
  return true;
}

void COrvaneView::BindEventHandlers() {
  m_canvas->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // The client size is multiplied by the content scale factor to give pixels; 800 x 600 at a
    // factor of 2 resizes the scene to 1600 x 1200.
    const wxSize size = m_canvas->GetClientSize() * m_canvas->GetContentScaleFactor();
    ResizeScene(size.x, size.y);
  });
  // The empty handler keeps the toolkit from clearing the canvas before each draw.
  m_canvas->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  m_canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    // A wxPaintDC is made in the paint handler even though the renderer does the drawing; wx
    // requires one there for the paint request to be cleared.
    wxPaintDC dc(m_canvas);
    OnDraw();
  });
  m_canvas->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnButtonDown(e, MouseButton::Left); });
  m_canvas->Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent& e) { OnButtonDown(e, MouseButton::Middle); });
  m_canvas->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnButtonDown(e, MouseButton::Right); });
  m_canvas->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnButtonUp(e, MouseButton::Left); });
  m_canvas->Bind(wxEVT_MIDDLE_UP, [this](wxMouseEvent& e) { OnButtonUp(e, MouseButton::Middle); });
  m_canvas->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { OnButtonUp(e, MouseButton::Right); });
  m_canvas->Bind(wxEVT_MOTION, &COrvaneView::OnMouseMove, this);
  m_canvas->Bind(wxEVT_MOUSEWHEEL, &COrvaneView::OnMouseWheel, this);
  // A capture taken by a button press ends when another window takes it.
  m_canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
}

void COrvaneView::OnDestroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  ReleaseSceneDevice();
  m_timer.Stop();
  // Releases a capture still held from a button press.
  if (m_canvas != nullptr && m_canvas->HasCapture()) m_canvas->ReleaseMouse();
}

void COrvaneView::OnUpdate(framework::View*, long hint) {
  // Only hints that arm the animation timer start it, at the period for the scene's frame-rate
  // choice; Start on a running timer restarts it with that period.
  if (!HintArmsAnimationTimer(hint) || g_pScene == nullptr || m_destroyed) return;
  m_timer.Start(AnimationTimerPeriod(g_pScene->m_fpsChoice));
}

void COrvaneView::OnDraw() {
  if (GetDocument() != nullptr) RenderScene(GetDocument());
}

void COrvaneView::OnTimer() {
  if (m_canvas != nullptr) m_canvas->Refresh(false);
  if (g_pScene != nullptr) g_pScene->AdvanceFrame(AnimationFrameStep(g_pScene->m_fpsChoice));
  if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->UpdateFrameRatePane();
}

void COrvaneView::OnButtonDown(wxMouseEvent& event, MouseButton button) {
  m_input.ButtonDown(button, {event.GetX(), event.GetY()});
  // The capture is taken on a button down, so a drag keeps reaching the canvas outside it; it is
  // released only when m_input.ButtonUp returns true.
  if (!m_canvas->HasCapture()) m_canvas->CaptureMouse();
  m_canvas->SetFocus();
  event.Skip();
}

void COrvaneView::OnButtonUp(wxMouseEvent& event, MouseButton button) {
  if (m_input.ButtonUp(button) && m_canvas->HasCapture()) m_canvas->ReleaseMouse();
  event.Skip();
}

void COrvaneView::OnMouseMove(wxMouseEvent& event) {
  if (g_pScene != nullptr) m_input.Move(*g_pScene, {event.GetX(), event.GetY()});
  // The canvas is repainted even without a scene.
  m_canvas->Refresh(false);
  event.Skip();
}

void COrvaneView::OnMouseWheel(wxMouseEvent& event) {
  // wx gives the same sign and 120 per notch as the Win32 wheel delta; a
  // horizontal wheel is not the zoom wheel.
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
    event.Skip();
    return;
  }
  if (g_pScene != nullptr) ViewMouseInput::Wheel(*g_pScene, event.GetWheelRotation());
  m_canvas->Refresh(false);
  event.Skip();
}
