#pragma once
// The 3-D view's window: a wxGLCanvas with its own OpenGL 4.5 core-profile
// context, offered to the graphics layer as its window.

#include <memory>

#include <wx/glcanvas.h>

#include "platform/gpu/window.h"

class GlCanvasWindow : public wxGLCanvas {
 public:
  explicit GlCanvasWindow(wxWindow* parent);
  ~GlCanvasWindow() override;

  // False when the toolkit cannot give this canvas an OpenGL 4.5 core
  // context (MakeCurrent then fails too).
  bool HasContext() const { return context_ != nullptr && context_->IsOK(); }

  // Whether the canvas has its window on the display, which the context
  // needs before it can be made current: once its frame is shown.
  bool IsRealised() const { return GetXWindow() != 0; }

  // Runs the toolkit's window events (no user input) until the canvas is
  // shown on the screen with its window, for at most `milliseconds`. False
  // when it has no window by then.
  bool WaitUntilShownOnScreen(int milliseconds);

  // The canvas as the graphics layer's window; lives as long as the canvas.
  gpu::Window* GpuWindow() { return &surface_; }

 private:
  class Surface : public gpu::Window {
   public:
    explicit Surface(GlCanvasWindow& canvas) : canvas_(canvas) {}
    bool MakeCurrent() override;
    void GetFramebufferSize(int& width, int& height) const override;
    void SwapBuffers() override;

   private:
    GlCanvasWindow& canvas_;
  };

  std::unique_ptr<wxGLContext> context_;
  Surface surface_{*this};
};
