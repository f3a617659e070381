#pragma once
// The graphics layer's objects. Each is reference counted: whoever holds a
// reference gives it back with Release(), and the object is destroyed with
// the last one. Distinct types keep a texture from being passed as a buffer.

namespace gpu {

// The window a device presents to; the application side defines it.
class Window;

class Resource {
 public:
  Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  void AddRef() { ++references_; }
  // Gives back one reference; destroys the object with the last one.
  void Release() {
    if (--references_ == 0) delete this;
  }

 protected:
  virtual ~Resource() = default;

 private:
  int references_ = 1;
};

class Device : public Resource {};
class SwapChain : public Resource {};
class RenderTargetView : public Resource {};
class DepthStencilView : public Resource {};
class RasterizerState : public Resource {};
class InputLayout : public Resource {};
class VertexShader : public Resource {};
class PixelShader : public Resource {};
class Buffer : public Resource {};
class SamplerState : public Resource {};
class BlendState : public Resource {};
class ShaderResourceView : public Resource {};

}  // namespace gpu
