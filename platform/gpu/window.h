#pragma once
// Where a device draws: a window with an OpenGL 4.5 core context of its own
// (the application's canvas implements this), or an offscreen context with
// no display at all (tests, tools).

#include <memory>
#include <string>

namespace gpu {

class Window {
 public:
  virtual ~Window() = default;

  // Makes the window's OpenGL 4.5 core-profile context current on this
  // thread; false when that is impossible. The context must live as long as
  // any object made on it.
  virtual bool MakeCurrent() = 0;

  // Size in pixels of the window's own framebuffer (OpenGL framebuffer 0),
  // which a swap chain presents into; 0 x 0 when there is none (offscreen).
  virtual void GetFramebufferSize(int& width, int& height) const = 0;

  // Shows what was drawn into framebuffer 0 (swaps its buffers).
  virtual void SwapBuffers() = 0;
};

// An OpenGL 4.5 core context through EGL's surfaceless platform (Mesa): no
// window system and no display needed. It has no framebuffer of its own;
// read a swap chain's back buffer instead.
class OffscreenWindow : public Window {
 public:
  OffscreenWindow();
  ~OffscreenWindow() override;
  OffscreenWindow(const OffscreenWindow&) = delete;
  OffscreenWindow& operator=(const OffscreenWindow&) = delete;

  // Whether the context could be made; Error() says why not.
  bool IsValid() const;
  const std::string& Error() const { return error_; }

  bool MakeCurrent() override;
  void GetFramebufferSize(int& width, int& height) const override;
  void SwapBuffers() override {}

 private:
  struct Egl;
  std::unique_ptr<Egl> egl_;
  std::string error_;
};

}  // namespace gpu
