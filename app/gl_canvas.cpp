#include "app/gl_canvas.h"

#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace {

const wxGLAttributes& CanvasAttributes() {
  static wxGLAttributes attributes = [] {
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    return a;
  }();
  return attributes;
}

}  // namespace

GlCanvasWindow::GlCanvasWindow(wxWindow* parent)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
  // The frame drawing covers the whole view; no erase may come before it.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  wxGLContextAttrs contextAttributes;
  contextAttributes.PlatformDefaults().CoreProfile().OGLVersion(4, 5).EndList();
  context_ = std::make_unique<wxGLContext>(this, nullptr, &contextAttributes);
  if (!context_->IsOK()) context_.reset();
}

GlCanvasWindow::~GlCanvasWindow() = default;

bool GlCanvasWindow::WaitUntilShownOnScreen(int milliseconds) {
  // The start runs before the main loop; a loop of its own takes the
  // window events only, so a click on the frame waits until its graphics
  // are set up.
  wxGUIEventLoop loop;
  wxStopWatch watch;
  while (!(IsShownOnScreen() && IsRealised()) && watch.Time() < milliseconds) {
    loop.YieldFor(wxEVT_CATEGORY_UI);
    wxMilliSleep(2);
  }
  return IsRealised();
}

bool GlCanvasWindow::Surface::MakeCurrent() {
  if (!canvas_.HasContext() || !canvas_.IsRealised()) return false;
  return canvas_.SetCurrent(*canvas_.context_);
}

void GlCanvasWindow::Surface::GetFramebufferSize(int& width, int& height) const {
  const wxSize size = canvas_.GetClientSize() * canvas_.GetContentScaleFactor();
  width = size.x;
  height = size.y;
}

void GlCanvasWindow::Surface::SwapBuffers() { canvas_.SwapBuffers(); }
