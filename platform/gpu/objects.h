#pragma once
// The graphics layer's objects. Each is reference counted: whoever holds a
// reference gives it back with Release(), and the object is destroyed with
// the last one. Distinct types keep a texture from being passed as a buffer.
//
// Objects hold OpenGL names of the context that made them; that context (the
// window's, see window.h) must be current whenever one is destroyed. An
// object made with its default constructor holds no OpenGL name and may be
// destroyed anywhere, which lets tests subclass the types to count releases.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gpu {

class Window;
class Device;
class SwapChain;
struct SwapChainDesc;

class Resource {
 public:
  Resource() { ++live_; }
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  // How many objects of the layer exist now, for leak checks.
  static int LiveCount() { return live_; }

  void AddRef() { ++references_; }
  // Gives back one reference; destroys the object with the last one.
  void Release() {
    if (--references_ == 0) delete this;
  }

 protected:
  virtual ~Resource() { --live_; }

 private:
  int references_ = 1;
  static inline int live_ = 0;
};

// Releases `object` if there is one and sets the pointer to null.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

enum class Format { Unknown, R8G8B8A8Unorm, R32G32Float, R32G32B32Float, R32G32B32A32Float, D32Float };

// A two-dimensional texture: a swap chain's back buffer, a depth buffer or
// an image.
class Texture2D : public Resource {
 public:
  Texture2D() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  Format GetFormat() const { return format_; }

 protected:
  ~Texture2D() override;

 private:
  friend class Device;
  friend class SwapChain;
  friend bool CreateDeviceAndSwapChain(Window*, const SwapChainDesc&, Device**, SwapChain**);
  unsigned name_ = 0;
  int width_ = 0;
  int height_ = 0;
  Format format_ = Format::Unknown;
};

class RenderTargetView : public Resource {
 public:
  RenderTargetView() = default;
  // The texture drawn into; the view holds a reference to it.
  Texture2D* GetTexture() const { return texture_; }

 protected:
  ~RenderTargetView() override;

 private:
  friend class Device;
  Texture2D* texture_ = nullptr;
};

class DepthStencilView : public Resource {
 public:
  DepthStencilView() = default;
  Texture2D* GetTexture() const { return texture_; }

 protected:
  ~DepthStencilView() override;

 private:
  friend class Device;
  Texture2D* texture_ = nullptr;
};

enum class FillMode { Solid, Wireframe };
enum class CullMode { None, Front, Back };

struct RasterizerDesc {
  FillMode fill = FillMode::Solid;
  CullMode cull = CullMode::Back;
  bool frontCounterClockwise = false;  // which winding on screen is the front
  int depthBias = 0;
  float depthBiasClamp = 0.0f;
  float slopeScaledDepthBias = 0.0f;
  bool depthClipEnable = true;  // false: depth is clamped, never clipped
  bool scissorEnable = false;
  bool multisampleEnable = false;
  bool antialiasedLineEnable = false;
};

class RasterizerState : public Resource {
 public:
  RasterizerState() = default;
  const RasterizerDesc& Desc() const { return desc_; }

 private:
  friend class Device;
  RasterizerDesc desc_;
};

enum class Blend { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor, BlendFactor, InvBlendFactor };
enum class BlendOp { Add, Subtract, RevSubtract, Min, Max };
inline constexpr std::uint8_t kColorWriteAll = 0x0F;

// Blending of render target 0; the layer draws into one target, so the
// settings of the other seven that Direct3D carries are kept but unused.
struct BlendDesc {
  bool alphaToCoverageEnable = false;
  bool blendEnable[8] = {};
  Blend srcBlend = Blend::One;
  Blend destBlend = Blend::Zero;
  BlendOp blendOp = BlendOp::Add;
  Blend srcBlendAlpha = Blend::One;
  Blend destBlendAlpha = Blend::Zero;
  BlendOp blendOpAlpha = BlendOp::Add;
  std::uint8_t renderTargetWriteMask[8] = {kColorWriteAll, kColorWriteAll, kColorWriteAll, kColorWriteAll,
                                           kColorWriteAll, kColorWriteAll, kColorWriteAll, kColorWriteAll};
};

class BlendState : public Resource {
 public:
  BlendState() = default;
  const BlendDesc& Desc() const { return desc_; }

 private:
  friend class Device;
  BlendDesc desc_;
};

enum class Filter { MinMagMipPoint, MinMagMipLinear };
enum class AddressMode { Wrap, Mirror, Clamp, Border };

struct SamplerDesc {
  Filter filter = Filter::MinMagMipLinear;
  AddressMode addressU = AddressMode::Clamp;
  AddressMode addressV = AddressMode::Clamp;
  AddressMode addressW = AddressMode::Clamp;
  float mipLodBias = 0.0f;
  unsigned maxAnisotropy = 0;
  float borderColor[4] = {};
  float minLod = 0.0f;
  float maxLod = 0.0f;
};

class SamplerState : public Resource {
 public:
  SamplerState() = default;

 protected:
  ~SamplerState() override;

 private:
  friend class Device;
  unsigned name_ = 0;
};

enum class ShaderStage { Vertex, Pixel };

// A vertex-shader input as the compiled code declares it: its HLSL semantic
// (upper case, without the index), the semantic index and the location.
struct ShaderInput {
  std::string semantic;
  unsigned semanticIndex = 0;
  int location = 0;
};

// A member of the constant buffer in slot b0 as the compiled code lays it out.
struct ConstantMember {
  std::string name;
  unsigned offset = 0;
  unsigned size = 0;
};

// Compiled shader code (what Direct3D keeps in a blob): OpenGL shading
// language text made from one HLSL entry point, with its vertex inputs.
class ShaderCode : public Resource {
 public:
  ShaderCode() = default;
  ShaderStage Stage() const { return stage_; }
  const std::string& EntryPoint() const { return entryPoint_; }
  const std::string& Glsl() const { return glsl_; }
  const std::vector<ShaderInput>& Inputs() const { return inputs_; }
  // The constant buffer in slot b0: its members in order and its size in
  // bytes (0 when the code declares none).
  const std::vector<ConstantMember>& Constants() const { return constants_; }
  unsigned ConstantsSize() const { return constantsSize_; }

 private:
  friend bool CompileShaderFromFile(const std::string&, const char*, const char*, ShaderCode**, std::string*);
  ShaderStage stage_ = ShaderStage::Vertex;
  std::string entryPoint_;
  std::string glsl_;
  std::vector<ShaderInput> inputs_;
  std::vector<ConstantMember> constants_;
  unsigned constantsSize_ = 0;
};

class PixelShader;

class VertexShader : public Resource {
 public:
  VertexShader() = default;

 protected:
  ~VertexShader() override;

 private:
  friend class Device;
  unsigned name_ = 0;
  // Programs linked with pixel shaders so far, by the pixel shader's serial
  // number (never reused, unlike OpenGL names).
  std::vector<std::pair<std::uint64_t, unsigned>> programs_;
};

class PixelShader : public Resource {
 public:
  PixelShader() = default;

 protected:
  ~PixelShader() override;

 private:
  friend class Device;
  unsigned name_ = 0;
  std::uint64_t serial_ = 0;
};

struct InputElement {
  const char* semantic;
  unsigned semanticIndex;
  Format format;
  unsigned inputSlot;
  unsigned byteOffset;
};

class InputLayout : public Resource {
 public:
  InputLayout() = default;

 protected:
  ~InputLayout() override;

 private:
  friend class Device;
  unsigned vertexArray_ = 0;
  std::uint32_t slotsUsed_ = 0;  // bit n: reads vertex buffer slot n
  unsigned slotExtent_[16] = {};  // bytes of a vertex read from each slot
};

enum class Usage { Default, Dynamic };
enum class BindFlag { VertexBuffer, ConstantBuffer };

struct BufferDesc {
  std::size_t byteWidth = 0;
  Usage usage = Usage::Default;
  BindFlag bind = BindFlag::VertexBuffer;
  bool cpuWrite = false;  // dynamic buffers are written through Map
};

class Buffer : public Resource {
 public:
  Buffer() = default;
  std::size_t ByteWidth() const { return byteWidth_; }

 protected:
  ~Buffer() override;

 private:
  friend class Device;
  unsigned name_ = 0;
  std::size_t byteWidth_ = 0;
  BufferDesc desc_;
  std::vector<std::byte> staging_;  // what Map hands out; Unmap uploads it whole
  bool mapped_ = false;
  // A large default buffer's contents in memory of ours that the driver
  // reads in place (GL_AMD_pinned_memory); freed after the buffer.
  void* pinned_ = nullptr;
};

// A texture to be read by pixel shaders; it owns its texture.
class ShaderResourceView : public Resource {
 public:
  ShaderResourceView() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }

 protected:
  ~ShaderResourceView() override;

 private:
  friend class Device;
  unsigned name_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gpu
