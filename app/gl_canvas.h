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
