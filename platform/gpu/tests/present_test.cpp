// Present onto a window's own framebuffer: an EGL pbuffer stands in for the
// window, and its pixels are read with OpenGL directly.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <fstream>

#include "platform/gpu/gl.h"
#include "platform/gpu/tests/gl_fixture.h"

namespace gpu::testing {
namespace {

// A Window over an EGL pbuffer of the given size with an OpenGL 4.5 core context, so framebuffer 0
// has real pixels to present into and read back.
class PbufferWindow : public Window {
 public:
  PbufferWindow(int width, int height) : width_(width), height_(height) {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Every failure returns early and leaves surface_ or context_ at its empty value, so Valid()
    // reports false.
    if (getDisplay == nullptr) return;
    display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1) return;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
  }
  ~PbufferWindow() override {
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  }
  bool Valid() const { return surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT; }
  bool MakeCurrent() override { return Valid() && eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
  // Reports the pbuffer's size, which is the size the swap chain presents into.
  void GetFramebufferSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }
  // Counts presents instead of swapping, so the test can check that Present asked for exactly one.
  void SwapBuffers() override { ++swaps; }

  int swaps = 0;

 private:
  int width_;
  int height_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
};

constexpr const char* kRedShader = R"(
float4 VS(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
float4 PS() : SV_Target { return float4(1, 0, 0, 1); }
)";

// Draws into an 8 x 4 back buffer and presents it into a 40 x 20 window, so each back-buffer row
// covers five window rows.
TEST(Present, TheBackBufferFillsTheWindowTopSideUp) {
  // There is no fixture here, so the leak check is done by hand against this count.
  const int before = Resource::LiveCount();
  PbufferWindow window(40, 20);
  ASSERT_TRUE(window.Valid());
  Device* device = nullptr;
  SwapChain* chain = nullptr;
  ASSERT_TRUE(CreateDeviceAndSwapChain(&window, {8, 4, Format::R8G8B8A8Unorm, 1}, &device, &chain));
  std::vector<Resource*> objects;
  Texture2D* back = nullptr;
  ASSERT_TRUE(chain->GetBuffer(&back));
  RenderTargetView* view = nullptr;
  ASSERT_TRUE(device->CreateRenderTargetView(back, &view));
  objects.push_back(back);
  objects.push_back(view);

  // Blue, with the top half of the picture red.
  const std::string path = ::testing::TempDir() + "present_" + std::to_string(::getpid()) + ".hlsl";
  std::ofstream(path) << kRedShader;
  ShaderCode* vsCode = nullptr;
  ShaderCode* psCode = nullptr;
  ASSERT_TRUE(CompileShaderFromFile(path, "VS", "vs_4_1", &vsCode));
  ASSERT_TRUE(CompileShaderFromFile(path, "PS", "ps_4_1", &psCode));
  // The file is removed as soon as both stages are compiled from it.
  std::remove(path.c_str());
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  Buffer* buffer = nullptr;
  ASSERT_TRUE(device->CreateVertexShader(vsCode, &vs));
  ASSERT_TRUE(device->CreatePixelShader(psCode, &ps));
  const InputElement element{"POSITION", 0, Format::R32G32B32Float, 0, 0};
  ASSERT_TRUE(device->CreateInputLayout(&element, 1, vsCode, &layout));
  // Two triangles spanning clip-space x from -1 to 1 and y from 0 to 1, which is the upper half of
  // the picture.
  const float top[] = {-1, 1, 0, 1, 1, 0, -1, 0, 0, 1, 1, 0, 1, 0, 0, -1, 0, 0};
  ASSERT_TRUE(device->CreateBuffer({sizeof top, Usage::Default, BindFlag::VertexBuffer, false}, top, &buffer));
  for (Resource* r : std::initializer_list<Resource*>{vsCode, psCode, vs, ps, layout, buffer}) objects.push_back(r);

  device->SetRenderTargets(view, nullptr);
  device->SetViewport({0, 0, 8, 4, 0, 1});
  device->SetVertexShader(vs);
  device->SetPixelShader(ps);
  device->SetInputLayout(layout);
  // The stride is 12 bytes, three floats per vertex.
  device->SetVertexBuffer(0, buffer, 12, 0);
  const float blue[4] = {0, 0, 1, 1};
  device->ClearRenderTargetView(view, blue);
  device->Draw(6, 0);

  chain->Present(0);
  EXPECT_EQ(window.swaps, 1);
  // RGBA bytes, 40 pixels per row, bottom row first.
  std::vector<std::uint8_t> shown(40 * 20 * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Alignment 1 keeps rows tightly packed, which matches the index used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 40, 20, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  // OpenGL reads the window's bottom row first. The stretch filters
  // linearly, so the rows around the middle mix the two colours.
  for (int row : {0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19}) {
    for (int x = 0; x < 40; ++x) {
      const std::uint8_t* p = &shown[(static_cast<size_t>(row) * 40 + static_cast<size_t>(x)) * 4];
      const bool upper = row >= 10;
      // Only red and blue are checked; green is 0 in both colours.
      ASSERT_EQ(p[0], upper ? 255 : 0) << "row " << row << " from the bottom, x " << x;
      ASSERT_EQ(p[2], upper ? 0 : 255) << "row " << row << " from the bottom, x " << x;
    }
  }
  // Views, shaders and buffers go before the chain, and the device goes last.
  for (Resource* r : objects) r->Release();
  chain->Release();
  device->Release();
  EXPECT_EQ(Resource::LiveCount(), before);
}

}  // namespace
}  // namespace gpu::testing
