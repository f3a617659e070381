/*
 * Gives a headless OpenGL 4.5 core context through Mesa's surfaceless EGL platform, with no window
 * surface at all. The constructor runs the set-up steps in order (platform display,
 * initialisation, binding the OpenGL API, a configuration, a core context) and stops at the first
 * that fails, leaving a message in error_. Only a created context makes the window valid, and a
 * valid window is made current at the end of construction, bound with no draw or read surface.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/gpu/window.h"

namespace gpu {

struct OffscreenWindow::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

OffscreenWindow::OffscreenWindow() : egl_(std::make_unique<Egl>()) {
  // eglGetPlatformDisplayEXT is an extension, so it is looked up at run time; a null pointer means
  // this EGL lacks it.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) {
    error_ = "EGL has no eglGetPlatformDisplayEXT";
    return;
  }
  egl_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (egl_->display == EGL_NO_DISPLAY || !eglInitialize(egl_->display, nullptr, nullptr)) {
    error_ = "no surfaceless EGL display (is Mesa's EGL installed?)";
    // Reset so that the destructor, which returns early on no display, does not tear down a
    // display that was never initialised.
    egl_->display = EGL_NO_DISPLAY;
    return;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error_ = "EGL cannot bind OpenGL";
    return;
  }
  // A surface type of 0 asks for no kind of surface at all, since none is ever made.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(egl_->display, configAttributes, &config, 1, &configs) || configs < 1) {
    error_ = "no EGL configuration for OpenGL";
    return;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      4,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      5,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  egl_->context = eglCreateContext(egl_->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (egl_->context == EGL_NO_CONTEXT) {
    error_ = "no OpenGL 4.5 core context from EGL";
    return;
  }
  // Its result is not checked: when the context was made it is current from here on.
  MakeCurrent();
}

OffscreenWindow::~OffscreenWindow() {
  if (egl_->display == EGL_NO_DISPLAY) return;
  // The context is unbound from this thread before it is destroyed.
  eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (egl_->context != EGL_NO_CONTEXT) eglDestroyContext(egl_->display, egl_->context);
  // The display stays initialised: EGL shares one per process, and another
  // offscreen window may still use it.
  eglReleaseThread();
}

bool OffscreenWindow::IsValid() const { return egl_->context != EGL_NO_CONTEXT; }

bool OffscreenWindow::MakeCurrent() {
  if (!IsValid()) return false;
  return eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context) == EGL_TRUE;
}

// Zero by zero: there is no window framebuffer to measure.
void OffscreenWindow::GetFramebufferSize(int& width, int& height) const {
  width = 0;
  height = 0;
}

}  // namespace gpu
