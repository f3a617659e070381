#pragma once
// A device in Direct3D 10's shape on OpenGL 4.5 core. Direct3D's conventions
// hold as they are written: clip-space depth 0 to 1, the image's first row
// at the top, texture coordinate (0, 0) at the image's top-left corner, and
// "counter-clockwise" meaning counter-clockwise as seen on screen.
//
// Creation functions never throw: they give false and leave the out pointer
// null. Every object made here is returned with one reference for the caller.
// Everything runs on the thread whose context is current. The device owns
// the context's state, as a Direct3D device owns its pipeline: other code
// that calls OpenGL on the same context must leave that state as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/objects.h"
#include "platform/gpu/window.h"

namespace gpu {

struct SwapChainDesc {
  int width = 0;
  int height = 0;
  Format format = Format::R8G8B8A8Unorm;
  int bufferCount = 1;
};

struct Texture2DDesc {
  int width = 0;
  int height = 0;
  Format format = Format::Unknown;  // R8G8B8A8Unorm or D32Float
};

struct Viewport {
  int topLeftX = 0;
  int topLeftY = 0;
  int width = 0;
  int height = 0;
  float minDepth = 0.0f;
  float maxDepth = 1.0f;
};

enum class PrimitiveTopology { TriangleList };

// Compiles HLSL entry point `entryPoint` of the file at `path` for
// `profile` ("vs_4_0", "vs_4_1", "ps_4_0", "ps_4_1") into OpenGL shading
// language 4.50. A file that cannot be read, an unknown profile or an HLSL
// error gives false, with the compiler's text (naming the entry point) in
// `errors` when given.
bool CompileShaderFromFile(const std::string& path, const char* entryPoint, const char* profile,
                           ShaderCode** code, std::string* errors = nullptr);

// The swap chain: one back buffer (RGBA 8 bits a channel) that frames are
// drawn into; Present shows it in the window.
class SwapChain : public Resource {
 public:
  // The back buffer, with one reference for the caller.
  bool GetBuffer(Texture2D** texture);
  // New back buffer of width x height; views of the old one must have been
  // released. Only one buffer is kept whatever `bufferCount` says.
  bool ResizeBuffers(int bufferCount, int width, int height, Format format);
  // Copies the back buffer onto the window's framebuffer, stretched to its
  // size, and swaps it; offscreen it does nothing. `syncInterval` is the
  // window's business (its swap interval) and is ignored here.
  void Present(int syncInterval);

 protected:
  ~SwapChain() override;

 private:
  friend bool CreateDeviceAndSwapChain(Window*, const SwapChainDesc&, Device**, SwapChain**);
  SwapChain() = default;
  Window* window_ = nullptr;
  Texture2D* backBuffer_ = nullptr;
  unsigned readFramebuffer_ = 0;
};

class Device : public Resource {
 public:
  bool CreateBuffer(const BufferDesc& desc, const void* initialData, Buffer** buffer);
  bool CreateTexture2D(const Texture2DDesc& desc, Texture2D** texture);
  bool CreateRenderTargetView(Texture2D* texture, RenderTargetView** view);
  bool CreateDepthStencilView(Texture2D* texture, DepthStencilView** view);
  bool CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** state);
  bool CreateBlendState(const BlendDesc& desc, BlendState** state);
  bool CreateSamplerState(const SamplerDesc& desc, SamplerState** state);
  bool CreateVertexShader(ShaderCode* code, VertexShader** shader);
  bool CreatePixelShader(ShaderCode* code, PixelShader** shader);
  // Matches the elements to the vertex shader's inputs by semantic name
  // (without regard to case) and index. Elements that the shader does not
  // read are allowed; a shader input that no element names fails.
  bool CreateInputLayout(const InputElement* elements, int count, const ShaderCode* vertexShaderCode,
                         InputLayout** layout);
  // A texture view from an image file (BMP, JPEG, PNG, TGA, GIF, PSD, HDR,
  // PIC, PNM: what stb_image reads). A missing or undecodable file, or one
  // wider or higher than 8192 texels, gives false.
  bool CreateTextureViewFromFile(const std::string& path, ShaderResourceView** view);

  // Write-discard mapping of a dynamic buffer: `*data` points at ByteWidth()
  // bytes of undefined content, all of which Unmap sends to the device.
  bool Map(Buffer* buffer, void** data);
  void Unmap(Buffer* buffer);

  // Direct3D's clears: the whole view, regardless of viewport and states.
  void ClearRenderTargetView(RenderTargetView* view, const float rgba[4]);
  void ClearDepthStencilView(DepthStencilView* view, float depth);

  // As on Direct3D, the device keeps a reference to the bound views'
  // textures, input layout, shaders and vertex buffers until they are
  // replaced or the device goes; states, samplers, texture views and
  // constant buffers take effect at once and are not kept. Null unbinds.
  void SetRenderTargets(RenderTargetView* target, DepthStencilView* depth);
  void SetViewport(const Viewport& viewport);
  void SetRasterizerState(RasterizerState* state);
  void SetBlendState(BlendState* state, const float blendFactor[4], std::uint32_t sampleMask);
  void SetInputLayout(InputLayout* layout);
  void SetPrimitiveTopology(PrimitiveTopology topology);
  void SetVertexBuffer(unsigned slot, Buffer* buffer, unsigned stride, unsigned offset);
  void SetVertexShader(VertexShader* shader);
  void SetPixelShader(PixelShader* shader);
  // Binds `buffer` to constant-buffer slot `slot` of both the vertex and the
  // pixel shader (OpenGL has one set of uniform-buffer bindings).
  void SetConstantBuffer(unsigned slot, Buffer* buffer);
  void SetPixelShaderSampler(unsigned slot, SamplerState* sampler);
  void SetPixelShaderResource(unsigned slot, ShaderResourceView* view);

  // Draws `vertexCount` vertices from `startVertex` as a triangle list. A
  // draw without shaders, layout or a vertex buffer that the layout reads
  // draws nothing, as does the part beyond the end of a vertex buffer.
  void Draw(unsigned vertexCount, unsigned startVertex);

  // Waits until every drawing command given so far is done (measurements).
  void Finish();

  // The view's pixels, RGBA, 4 bytes each, first row at the top.
  std::vector<std::uint8_t> ReadPixels(RenderTargetView* view);
  // The buffer's contents as the device holds them.
  std::vector<std::byte> ReadBuffer(Buffer* buffer);

  // Compile and link messages of the last shader failure.
  const std::string& LastError() const { return lastError_; }

 protected:
  ~Device() override;

 private:
  friend bool CreateDeviceAndSwapChain(Window*, const SwapChainDesc&, Device**, SwapChain**);
  Device() = default;
  unsigned ProgramFor(VertexShader* vs, PixelShader* ps);

  Window* window_ = nullptr;
  bool pinnedMemory_ = false;  // the driver can read buffers from our memory
  unsigned framebuffer_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::string lastError_;

  // The textures of the bound views (referenced, so their names stay
  // theirs), and the colour write mask of the blend state in force.
  Texture2D* boundColor_ = nullptr;
  Texture2D* boundDepth_ = nullptr;
  std::uint8_t colorMask_ = kColorWriteAll;
  InputLayout* layout_ = nullptr;
  VertexShader* vertexShader_ = nullptr;
  PixelShader* pixelShader_ = nullptr;
  struct VertexBinding {
    Buffer* buffer = nullptr;
    unsigned stride = 0;
    unsigned offset = 0;
  };
  static constexpr unsigned kVertexSlots = 16;
  VertexBinding vertexBuffers_[kVertexSlots];
};

// Makes `window`'s context current, checks that it is OpenGL 4.5 core and
// makes a device with a swap chain of desc.width x desc.height on it.
bool CreateDeviceAndSwapChain(Window* window, const SwapChainDesc& desc, Device** device, SwapChain** swapChain);

}  // namespace gpu
