/*
 * Implements a Direct3D-style device, swap chain and resource objects on top of OpenGL 4.5
 * direct-state-access calls, all on the context that CreateDeviceAndSwapChain makes current.
 * Create* calls validate a descriptor, make the OpenGL object and hand out a reference-counted
 * object holding one reference. Set* calls either go straight to OpenGL or, for shaders, the
 * layout, vertex buffers and targets, record the object with a reference of the device's own
 * (Rebind). Draw then attaches the recorded vertex buffers, clamps the vertex count to what they
 * hold, and links each vertex/pixel shader pair once into a program cached in the vertex shader.
 * Frames are drawn into the swap chain's back-buffer texture, which Present blits, flipped, into
 * the window.
 */
#include "platform/gpu/device.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gpu/gl.h"

namespace gpu {

namespace {

// Keeps one reference on the object bound now, as Direct3D's device does, so
// that a bound object released by its owner lives until it is replaced.
template <typename T>
void Rebind(T*& slot, T* object) {
  // Rebinding the object already bound returns here, so its reference count is never touched.
  if (slot == object) return;
  if (object != nullptr) object->AddRef();
  // The slot's old reference is dropped only after the new one is taken, then the new pointer is
  // stored.
  ReleaseAndClear(slot);
  slot = object;
}

// Maps the layer's blend factors to OpenGL's; the two constant-colour factors use the colour that
// SetBlendState passes to glBlendColor.
GLenum BlendFactor(Blend blend) {
  switch (blend) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::BlendFactor: return GL_CONSTANT_COLOR;
    case Blend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
  }
  // A value outside the enumerators falls back to GL_ONE.
  return GL_ONE;
}

GLenum BlendEquation(BlendOp op) {
  switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
  }
  // A value outside the enumerators falls back to addition.
  return GL_FUNC_ADD;
}

// Border uses the sampler's border colour, which CreateSamplerState sets from the descriptor.
GLint WrapMode(AddressMode mode) {
  switch (mode) {
    case AddressMode::Wrap: return GL_REPEAT;
    case AddressMode::Mirror: return GL_MIRRORED_REPEAT;
    case AddressMode::Clamp: return GL_CLAMP_TO_EDGE;
    case AddressMode::Border: return GL_CLAMP_TO_BORDER;
  }
  return GL_REPEAT;
}

// Float components of a vertex format; 0 for formats a vertex cannot use.
int VertexComponents(Format format) {
  switch (format) {
    case Format::R32G32Float: return 2;
    case Format::R32G32B32Float: return 3;
    case Format::R32G32B32A32Float: return 4;
    // CreateInputLayout rejects any element whose format lands here.
    default: return 0;
  }
}

// Compares semantic names without regard to case, so "position" matches "POSITION"; unequal
// lengths fail first, so a prefix never matches.
bool SemanticEquals(const char* a, const std::string& b) {
  const size_t length = std::strlen(a);
  if (length != b.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Drains OpenGL's error flags; true when one of them was set.
bool HadGlError() {
  // OpenGL can hold several error flags, so it loops until all are read. Callers also call it
  // before an operation to discard stale errors, so the check after it sees only new ones.
  bool any = false;
  while (glGetError() != GL_NO_ERROR) any = true;
  return any;
}

// Walks the indexed extension list one name at a time and needs an exact match.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// Whether the driver draws on the processor, from system memory. A graphics
// card that offers pinned memory reads it across the bus at every draw, so
// there buffers keep the driver's own store.
bool DrawsFromSystemMemory() {
  // Substring test on the renderer string; a null string counts as a hardware driver.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer != nullptr && (std::strstr(renderer, "llvmpipe") != nullptr ||
                                 std::strstr(renderer, "softpipe") != nullptr);
}

// Default buffers from this size on take their store from memory of ours
// where the driver can read it in place. A software driver (Mesa's
// llvmpipe) would otherwise clear a store of its own and copy into it: for
// the vertices of a million triangles two passes over 192 MB of fresh
// pages, which on a virtual machine, where every fresh page traps to the
// hypervisor, cost as much as the whole import. Our block asks for large
// pages.
constexpr std::size_t kPinnedFrom = std::size_t{1} << 20;
// Buffer target of the pinned-memory extension: data passed to glBufferData on it becomes the
// store itself.
constexpr GLenum kExternalVirtualMemoryBuffer = 0x9160;  // GL_AMD_pinned_memory

// A copy of `bytes` of `data` in a block of ours, made the store of buffer
// `name`; null when the driver refuses it, the buffer then still without a
// store.
void* PinnedCopy(GLuint name, const void* data, std::size_t bytes) {
  // The block is rounded up to whole 2 MiB pages, which also makes its size a multiple of the
  // alignment as aligned_alloc requires; 3 MiB of vertices takes a 4 MiB block.
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  const std::size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* block = std::aligned_alloc(kLargePage, size);
  if (block == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only a hint; its result is ignored.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  std::memcpy(block, data, bytes);
  // Discards stale errors so the check below reflects only this buffer.
  HadGlError();
  glBindBuffer(kExternalVirtualMemoryBuffer, name);
  // The block is now the buffer's store and must outlive it; Buffer's destructor frees it after
  // glFinish.
  glBufferData(kExternalVirtualMemoryBuffer, static_cast<GLsizeiptr>(bytes), block, GL_STATIC_DRAW);
  glBindBuffer(kExternalVirtualMemoryBuffer, 0);
  // A refused block is freed here, and CreateBuffer then gives the buffer an ordinary store.
  if (HadGlError()) {
    std::free(block);
    return nullptr;
  }
  return block;
}

#ifndef NDEBUG
// Prints only messages of the error type, matching the filter set in CreateDeviceAndSwapChain.
void APIENTRY ReportGlError(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*) {
  if (type == GL_DEBUG_TYPE_ERROR) std::fprintf(stderr, "OpenGL error: %s\n", message);
}
#endif

// Makes an immutable one-level 2D texture. It fails for non-positive sizes, sizes above
// GL_MAX_TEXTURE_SIZE, or any format but RGBA8 and 32-bit float depth.
bool MakeTexture(int width, int height, Format format, unsigned& name) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
  GLenum internalFormat;
  switch (format) {
    case Format::R8G8B8A8Unorm: internalFormat = GL_RGBA8; break;
    case Format::D32Float: internalFormat = GL_DEPTH_COMPONENT32F; break;
    default: return false;
  }
  // Clears stale errors so that only a failure of the two calls below is caught.
  HadGlError();
  glCreateTextures(GL_TEXTURE_2D, 1, &name);
  glTextureStorage2D(name, 1, internalFormat, width, height);
  if (HadGlError()) {
    // On failure the name is deleted and reset to 0, so the owning Texture2D's destructor deletes
    // nothing.
    glDeleteTextures(1, &name);
    name = 0;
    return false;
  }
  return true;
}

}  // namespace

// ---- object destructors --------------------------------------------------

Texture2D::~Texture2D() {
  // A name of 0 means the texture never got storage.
  if (name_ != 0) glDeleteTextures(1, &name_);
}
// Each view holds one reference on its texture, taken when it was created.
RenderTargetView::~RenderTargetView() { ReleaseAndClear(texture_); }
DepthStencilView::~DepthStencilView() { ReleaseAndClear(texture_); }
SamplerState::~SamplerState() {
  if (name_ != 0) glDeleteSamplers(1, &name_);
}
VertexShader::~VertexShader() {
  // Programs linked for this vertex shader by ProgramFor; entries of 0 mark failed links and are
  // skipped.
  for (const auto& [serial, program] : programs_) {
    if (program != 0) glDeleteProgram(program);
  }
  if (name_ != 0) glDeleteShader(name_);
}
PixelShader::~PixelShader() {
  if (name_ != 0) glDeleteShader(name_);
}
InputLayout::~InputLayout() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
}
Buffer::~Buffer() {
  if (name_ != 0) glDeleteBuffers(1, &name_);
  if (pinned_ != nullptr) {
    // Draws still queued may read the memory until they are done.
    glFinish();
    std::free(pinned_);
  }
}
ShaderResourceView::~ShaderResourceView() {
  if (name_ != 0) glDeleteTextures(1, &name_);
}

// ---- creation ------------------------------------------------------------

bool CreateDeviceAndSwapChain(Window* window, const SwapChainDesc& desc, Device** device, SwapChain** swapChain) {
  // Both outputs are nulled first, so every failure path leaves them null.
  if (device != nullptr) *device = nullptr;
  if (swapChain != nullptr) *swapChain = nullptr;
  if (window == nullptr || device == nullptr || swapChain == nullptr) return false;
  // Only an RGBA8 back buffer is supported.
  if (desc.format != Format::R8G8B8A8Unorm) return false;
  // Every OpenGL call below needs this window's context current.
  if (!window->MakeCurrent()) return false;

  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Direct state access and glClipControl are core only from OpenGL 4.5, so older contexts are
  // refused.
  if (major < 4 || (major == 4 && minor < 5)) return false;

  auto* chain = new SwapChain;
  chain->window_ = window;
  chain->backBuffer_ = new Texture2D;
  if (!MakeTexture(desc.width, desc.height, desc.format, chain->backBuffer_->name_)) {
    // Releasing the chain releases its back buffer, whose name MakeTexture left at 0.
    chain->Release();
    return false;
  }
  chain->backBuffer_->width_ = desc.width;
  chain->backBuffer_->height_ = desc.height;
  chain->backBuffer_->format_ = desc.format;
  // Used only by Present, as the source of the blit.
  glCreateFramebuffers(1, &chain->readFramebuffer_);

#ifndef NDEBUG
  // Debug builds report every OpenGL error as it happens.
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output runs the callback inside the failing call, so the error shows up next to
  // its cause.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(ReportGlError, nullptr);
  glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
#endif

  auto* made = new Device;
  made->window_ = window;
  // Pinned stores are used only when the driver draws from system memory and offers the extension.
  made->pinnedMemory_ = DrawsFromSystemMemory() && HasExtension("GL_AMD_pinned_memory");
  glCreateFramebuffers(1, &made->framebuffer_);
  // Draws always go to this framebuffer; SetRenderTargets only changes its attachments.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, made->framebuffer_);

  // Direct3D's conventions: depth 0..1 in clip space, and the image's first
  // row at the top, which also keeps the on-screen sense of winding.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  // The default depth test of a device without a depth-stencil state.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Null states apply the default descriptors; an all-ones sample mask turns OpenGL's sample mask
  // off.
  made->SetRasterizerState(nullptr);
  made->SetBlendState(nullptr, nullptr, 0xFFFFFFFFu);

  *device = made;
  *swapChain = chain;
  return true;
}

// The device holds references only on what it bound; textures, buffers and shaders stay with their
// owners.
Device::~Device() {
  ReleaseAndClear(boundColor_);
  ReleaseAndClear(boundDepth_);
  ReleaseAndClear(layout_);
  ReleaseAndClear(vertexShader_);
  ReleaseAndClear(pixelShader_);
  for (VertexBinding& binding : vertexBuffers_) ReleaseAndClear(binding.buffer);
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
}

bool Device::CreateBuffer(const BufferDesc& desc, const void* initialData, Buffer** buffer) {
  if (buffer == nullptr) return false;
  *buffer = nullptr;
  // Empty buffers are refused, and the upper bound keeps the cast to GLsizeiptr non-negative.
  if (desc.byteWidth == 0 || desc.byteWidth > static_cast<size_t>(PTRDIFF_MAX)) return false;
  // Map is the only way to write a dynamic buffer, so one that the CPU cannot write is refused.
  if (desc.usage == Usage::Dynamic && !desc.cpuWrite) return false;
  HadGlError();
  auto* made = new Buffer;
  glCreateBuffers(1, &made->name_);
  // A pinned store is tried only for default buffers with data from kPinnedFrom bytes on:
  // 1,048,576 bytes qualify, 1,048,575 do not.
  if (desc.usage == Usage::Default && initialData != nullptr && desc.byteWidth >= kPinnedFrom && pinnedMemory_) {
    made->pinned_ = PinnedCopy(made->name_, initialData, desc.byteWidth);
  }
  // Reached when no pinned store was tried or the driver refused it; null initial data leaves the
  // new store's contents undefined.
  if (made->pinned_ == nullptr) {
    glNamedBufferData(made->name_, static_cast<GLsizeiptr>(desc.byteWidth), initialData,
                      desc.usage == Usage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  }
  // Any OpenGL error while the store is made fails the creation and frees the object.
  if (HadGlError()) {
    made->Release();
    return false;
  }
  made->byteWidth_ = desc.byteWidth;
  made->desc_ = desc;
  // Dynamic buffers get a staging copy that Map hands out and Unmap uploads.
  if (desc.usage == Usage::Dynamic) made->staging_.resize(desc.byteWidth);
  *buffer = made;
  return true;
}

bool Device::CreateTexture2D(const Texture2DDesc& desc, Texture2D** texture) {
  if (texture == nullptr) return false;
  *texture = nullptr;
  auto* made = new Texture2D;
  // MakeTexture checks the size and format; on failure the object is released with no name.
  if (!MakeTexture(desc.width, desc.height, desc.format, made->name_)) {
    made->Release();
    return false;
  }
  made->width_ = desc.width;
  made->height_ = desc.height;
  made->format_ = desc.format;
  *texture = made;
  return true;
}

bool Device::CreateRenderTargetView(Texture2D* texture, RenderTargetView** view) {
  if (view == nullptr) return false;
  *view = nullptr;
  // Only RGBA8 textures that have storage can be render targets.
  if (texture == nullptr || texture->format_ != Format::R8G8B8A8Unorm || texture->name_ == 0) return false;
  auto* made = new RenderTargetView;
  // The view keeps the texture alive even if its owner releases it.
  texture->AddRef();
  made->texture_ = texture;
  *view = made;
  return true;
}

bool Device::CreateDepthStencilView(Texture2D* texture, DepthStencilView** view) {
  if (view == nullptr) return false;
  *view = nullptr;
  // Only 32-bit float depth textures with storage can be depth targets.
  if (texture == nullptr || texture->format_ != Format::D32Float || texture->name_ == 0) return false;
  auto* made = new DepthStencilView;
  texture->AddRef();
  made->texture_ = texture;
  *view = made;
  return true;
}

bool Device::CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** state) {
  if (state == nullptr) return false;
  // Rasterizer and blend states only keep their descriptor; OpenGL state changes when they are
  // set.
  auto* made = new RasterizerState;
  made->desc_ = desc;
  *state = made;
  return true;
}

bool Device::CreateBlendState(const BlendDesc& desc, BlendState** state) {
  if (state == nullptr) return false;
  auto* made = new BlendState;
  made->desc_ = desc;
  *state = made;
  return true;
}

bool Device::CreateSamplerState(const SamplerDesc& desc, SamplerState** state) {
  if (state == nullptr) return false;
  auto* made = new SamplerState;
  glCreateSamplers(1, &made->name_);
  // Only MinMagMipLinear filters linearly; any other filter value samples nearest at every level
  // and mip.
  const bool linear = desc.filter == Filter::MinMagMipLinear;
  glSamplerParameteri(made->name_, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glSamplerParameteri(made->name_, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(made->name_, GL_TEXTURE_WRAP_S, WrapMode(desc.addressU));
  glSamplerParameteri(made->name_, GL_TEXTURE_WRAP_T, WrapMode(desc.addressV));
  glSamplerParameteri(made->name_, GL_TEXTURE_WRAP_R, WrapMode(desc.addressW));
  glSamplerParameterf(made->name_, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
  glSamplerParameterf(made->name_, GL_TEXTURE_MIN_LOD, desc.minLod);
  glSamplerParameterf(made->name_, GL_TEXTURE_MAX_LOD, desc.maxLod);
  // The border colour takes effect only for Border address modes.
  glSamplerParameterfv(made->name_, GL_TEXTURE_BORDER_COLOR, desc.borderColor);
  *state = made;
  return true;
}

namespace {

// Compiles one OpenGL shader; 0 with the info log in `log` on failure.
GLuint CompileGlsl(GLenum stage, const ShaderCode& code, std::string& log) {
  const GLuint shader = glCreateShader(stage);
  const char* text = code.Glsl().c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one character, so data() is writable even for an empty log; c_str() then drops the
  // terminator OpenGL wrote.
  std::string info(static_cast<size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, info.data());
  // The log names the entry point, so a failing stage can be told apart.
  log = code.EntryPoint() + ": " + info.c_str();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool Device::CreateVertexShader(ShaderCode* code, VertexShader** shader) {
  if (shader == nullptr) return false;
  *shader = nullptr;
  if (code == nullptr || code->Stage() != ShaderStage::Vertex) return false;
  // A compile failure leaves its log in lastError_ for the caller.
  const GLuint name = CompileGlsl(GL_VERTEX_SHADER, *code, lastError_);
  if (name == 0) return false;
  auto* made = new VertexShader;
  made->name_ = name;
  *shader = made;
  return true;
}

bool Device::CreatePixelShader(ShaderCode* code, PixelShader** shader) {
  if (shader == nullptr) return false;
  *shader = nullptr;
  if (code == nullptr || code->Stage() != ShaderStage::Pixel) return false;
  const GLuint name = CompileGlsl(GL_FRAGMENT_SHADER, *code, lastError_);
  if (name == 0) return false;
  auto* made = new PixelShader;
  made->name_ = name;
  // The serial identifies the pixel shader in each vertex shader's program cache, so the cache
  // never holds pixel shader pointers.
  made->serial_ = nextSerial_++;
  *shader = made;
  return true;
}

bool Device::CreateInputLayout(const InputElement* elements, int count, const ShaderCode* vertexShaderCode,
                               InputLayout** layout) {
  if (layout == nullptr) return false;
  *layout = nullptr;
  if (vertexShaderCode == nullptr || vertexShaderCode->Stage() != ShaderStage::Vertex) return false;
  if (count < 0 || (count > 0 && elements == nullptr)) return false;
  // Every element is checked before any OpenGL object exists: a slot below kVertexSlots and a
  // float vector format.
  for (int i = 0; i < count; ++i) {
    if (elements[i].inputSlot >= kVertexSlots || VertexComponents(elements[i].format) == 0) return false;
  }

  auto* made = new InputLayout;
  glCreateVertexArrays(1, &made->vertexArray_);
  // Each shader input needs an element of equal semantic name and index; the first match wins, and
  // elements the shader does not read are ignored.
  for (const ShaderInput& input : vertexShaderCode->Inputs()) {
    const InputElement* match = nullptr;
    for (int i = 0; i < count && match == nullptr; ++i) {
      if (SemanticEquals(elements[i].semantic, input.semantic) && elements[i].semanticIndex == input.semanticIndex) {
        match = &elements[i];
      }
    }
    if (match == nullptr) {
      made->Release();
      return false;
    }
    const GLuint location = static_cast<GLuint>(input.location);
    const int components = VertexComponents(match->format);
    glEnableVertexArrayAttrib(made->vertexArray_, location);
    // The element's byte offset is relative to the vertex, so one buffer slot can feed several
    // attributes.
    glVertexArrayAttribFormat(made->vertexArray_, location, components, GL_FLOAT, GL_FALSE, match->byteOffset);
    glVertexArrayAttribBinding(made->vertexArray_, location, match->inputSlot);
    // Records which slots the layout reads, so Draw checks only those bindings.
    made->slotsUsed_ |= 1u << match->inputSlot;
    // Byte end of the attribute within its vertex: three floats at offset 12 end at 24. Draw needs
    // the furthest end in each slot.
    const unsigned end = match->byteOffset + 4u * static_cast<unsigned>(components);
    made->slotExtent_[match->inputSlot] = std::max(made->slotExtent_[match->inputSlot], end);
  }
  *layout = made;
  return true;
}

// ---- buffers -------------------------------------------------------------

bool Device::Map(Buffer* buffer, void** data) {
  if (data == nullptr) return false;
  *data = nullptr;
  // Only dynamic buffers map, and only once until Unmap.
  if (buffer == nullptr || buffer->desc_.usage != Usage::Dynamic || buffer->mapped_) return false;
  // The staging bytes keep what was written at the last map; nothing reaches OpenGL until Unmap.
  buffer->mapped_ = true;
  *data = buffer->staging_.data();
  return true;
}

void Device::Unmap(Buffer* buffer) {
  // Unmapping a buffer that is not mapped does nothing.
  if (buffer == nullptr || !buffer->mapped_) return;
  buffer->mapped_ = false;
  // A new store for every map (orphaning): draws still queued with the old
  // contents keep them, and nothing waits for them.
  glNamedBufferData(buffer->name_, static_cast<GLsizeiptr>(buffer->byteWidth_), buffer->staging_.data(),
                    GL_STREAM_DRAW);
}

std::vector<std::byte> Device::ReadBuffer(Buffer* buffer) {
  std::vector<std::byte> bytes;
  if (buffer == nullptr || buffer->name_ == 0) return bytes;
  // Reads the whole buffer and blocks until OpenGL has produced its contents.
  bytes.resize(buffer->byteWidth_);
  glGetNamedBufferSubData(buffer->name_, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
  return bytes;
}

// ---- clears and pixels ---------------------------------------------------

// A bound target is cleared through the framebuffer, which the driver can
// defer like a draw; any other through its texture. Direct3D's clears ignore
// the write mask, so the mask is lifted for the clear (scissor and depth
// writes are never off here).
void Device::ClearRenderTargetView(RenderTargetView* view, const float rgba[4]) {
  if (view == nullptr || view->texture_ == nullptr) return;
  // A texture that is not the bound colour target is cleared directly, with no mask in effect.
  if (view->texture_ != boundColor_) {
    glClearTexImage(view->texture_->name_, 0, GL_RGBA, GL_FLOAT, rgba);
    return;
  }
  // Lifts the colour mask that SetBlendState may have narrowed.
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, rgba);
  // Restores the mask from colorMask_, whose bits 1, 2, 4 and 8 enable red, green, blue and alpha.
  glColorMaski(0, (colorMask_ & 1) != 0, (colorMask_ & 2) != 0, (colorMask_ & 4) != 0, (colorMask_ & 8) != 0);
}

void Device::ClearDepthStencilView(DepthStencilView* view, float depth) {
  if (view == nullptr || view->texture_ == nullptr) return;
  // The same split as for colour; depth writes are never masked, so no mask is lifted.
  if (view->texture_ != boundDepth_) {
    glClearTexImage(view->texture_->name_, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return;
  }
  glClearNamedFramebufferfv(framebuffer_, GL_DEPTH, 0, &depth);
}

void Device::Finish() { glFinish(); }

std::vector<std::uint8_t> Device::ReadPixels(RenderTargetView* view) {
  std::vector<std::uint8_t> pixels;
  if (view == nullptr || view->texture_ == nullptr) return pixels;
  const Texture2D& texture = *view->texture_;
  // The size is computed in size_t so large targets do not overflow int: 640 x 480 gives 1,228,800
  // bytes.
  pixels.resize(static_cast<size_t>(texture.width_) * static_cast<size_t>(texture.height_) * 4);
  // Rows are packed tightly, four bytes per pixel. With the upper-left origin, row 0 is the top of
  // the picture.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTextureImage(texture.name_, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
  return pixels;
}

// ---- pipeline state ------------------------------------------------------

void Device::SetRenderTargets(RenderTargetView* target, DepthStencilView* depth) {
  // References are taken on the textures, not the views, so releasing a bound view leaves its
  // texture attached.
  Rebind(boundColor_, target != nullptr ? target->texture_ : nullptr);
  Rebind(boundDepth_, depth != nullptr ? depth->texture_ : nullptr);
  // Null targets detach their attachment by attaching name 0.
  glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, boundColor_ != nullptr ? boundColor_->name_ : 0, 0);
  glNamedFramebufferTexture(framebuffer_, GL_DEPTH_ATTACHMENT, boundDepth_ != nullptr ? boundDepth_->name_ : 0, 0);
  // Binds the device's framebuffer again for drawing.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
}

void Device::SetViewport(const Viewport& viewport) {
  // With the upper-left origin, OpenGL's window rows count from the top like
  // Direct3D's, so the rectangle passes unchanged.
  glViewportIndexedf(0, static_cast<float>(viewport.topLeftX), static_cast<float>(viewport.topLeftY),
                     static_cast<float>(viewport.width), static_cast<float>(viewport.height));
  // Maps the viewport's depth range onto the 0..1 clip depth chosen at creation.
  glDepthRangeIndexed(0, viewport.minDepth, viewport.maxDepth);
}

void Device::SetRasterizerState(RasterizerState* state) {
  // A null state applies a default-constructed descriptor.
  const RasterizerDesc desc = state != nullptr ? state->desc_ : RasterizerDesc{};
  glPolygonMode(GL_FRONT_AND_BACK, desc.fill == FillMode::Wireframe ? GL_LINE : GL_FILL);
  if (desc.cull == CullMode::None) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(desc.cull == CullMode::Front ? GL_FRONT : GL_BACK);
  }
  // With the upper-left clip origin OpenGL reverses its facing sense too, so
  // its windings are those seen on screen, like Direct3D's.
  glFrontFace(desc.frontCounterClockwise ? GL_CCW : GL_CW);
  // Offset applies to filled polygons only; the slope factor comes first, then the constant bias.
  if (desc.depthBias != 0 || desc.slopeScaledDepthBias != 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // OpenGL 4.5 has no clamped offset; the clamp is dropped.
    glPolygonOffset(desc.slopeScaledDepthBias, static_cast<float>(desc.depthBias));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  // Turning depth clipping off clamps depth instead of clipping primitives.
  if (desc.depthClipEnable) {
    glDisable(GL_DEPTH_CLAMP);
  } else {
    glEnable(GL_DEPTH_CLAMP);
  }
}

void Device::SetBlendState(BlendState* state, const float blendFactor[4], std::uint32_t sampleMask) {
  const BlendDesc desc = state != nullptr ? state->desc_ : BlendDesc{};
  if (desc.alphaToCoverageEnable) {
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  } else {
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  }
  // Blending and the write mask are set only for target 0, the only colour attachment the device
  // uses.
  if (desc.blendEnable[0]) {
    glEnablei(GL_BLEND, 0);
  } else {
    glDisablei(GL_BLEND, 0);
  }
  glBlendFuncSeparatei(0, BlendFactor(desc.srcBlend), BlendFactor(desc.destBlend), BlendFactor(desc.srcBlendAlpha),
                       BlendFactor(desc.destBlendAlpha));
  glBlendEquationSeparatei(0, BlendEquation(desc.blendOp), BlendEquation(desc.blendOpAlpha));
  // Kept so clears can restore the mask after lifting it.
  colorMask_ = desc.renderTargetWriteMask[0];
  glColorMaski(0, (colorMask_ & 1) != 0, (colorMask_ & 2) != 0, (colorMask_ & 4) != 0, (colorMask_ & 8) != 0);
  // A null factor means opaque white, all ones.
  if (blendFactor != nullptr) {
    glBlendColor(blendFactor[0], blendFactor[1], blendFactor[2], blendFactor[3]);
  } else {
    glBlendColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
  // One sample per pixel: only the mask's first bit can matter.
  if ((sampleMask & 1u) == 0) {
    glEnable(GL_SAMPLE_MASK);
    glSampleMaski(0, sampleMask);
  } else {
    glDisable(GL_SAMPLE_MASK);
  }
}

void Device::SetInputLayout(InputLayout* layout) { Rebind(layout_, layout); }

// Draw always draws triangle lists, so the topology has no effect.
void Device::SetPrimitiveTopology(PrimitiveTopology) {}

void Device::SetVertexBuffer(unsigned slot, Buffer* buffer, unsigned stride, unsigned offset) {
  // Slots out of range are ignored; stride and offset take effect at the next Draw.
  if (slot >= kVertexSlots) return;
  VertexBinding& binding = vertexBuffers_[slot];
  Rebind(binding.buffer, buffer);
  binding.stride = stride;
  binding.offset = offset;
}

void Device::SetVertexShader(VertexShader* shader) { Rebind(vertexShader_, shader); }

void Device::SetPixelShader(PixelShader* shader) { Rebind(pixelShader_, shader); }

void Device::SetConstantBuffer(unsigned slot, Buffer* buffer) {
  // Binds the slot's uniform binding point directly; the device holds no reference, so the buffer
  // must outlive its use.
  glBindBufferBase(GL_UNIFORM_BUFFER, slot, buffer != nullptr ? buffer->name_ : 0);
}

void Device::SetPixelShaderSampler(unsigned slot, SamplerState* sampler) {
  // Sampler and texture slots are the same texture unit numbers.
  glBindSampler(slot, sampler != nullptr ? sampler->name_ : 0);
}

void Device::SetPixelShaderResource(unsigned slot, ShaderResourceView* view) {
  glBindTextureUnit(slot, view != nullptr ? view->name_ : 0);
}

// ---- drawing -------------------------------------------------------------

unsigned Device::ProgramFor(VertexShader* vs, PixelShader* ps) {
  // Linear search of this vertex shader's cache, keyed by pixel shader serial.
  for (const auto& [serial, program] : vs->programs_) {
    if (serial == ps->serial_) return program;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs->name_);
  glAttachShader(program, ps->name_);
  glLinkProgram(program);
  // The linked program keeps its code, so the shaders can be detached at once and deleted
  // independently.
  glDetachShader(program, vs->name_);
  glDetachShader(program, ps->name_);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, info.data());
    lastError_ = std::string("link: ") + info.c_str();
    glDeleteProgram(program);
    program = 0;  // remembered, so a failing pair is not linked again every draw
  }
  // The cache entry belongs to the vertex shader, whose destructor deletes the program.
  vs->programs_.emplace_back(ps->serial_, program);
  return program;
}

void Device::Draw(unsigned vertexCount, unsigned startVertex) {
  // A missing shader or layout, or no vertices, skips the draw silently.
  if (vertexShader_ == nullptr || pixelShader_ == nullptr || layout_ == nullptr || vertexCount == 0) return;
  if (vertexShader_->name_ == 0 || pixelShader_->name_ == 0 || layout_->vertexArray_ == 0) return;

  // Direct3D reads zeros beyond a buffer's end; OpenGL promises nothing, so
  // only the vertices that every bound buffer holds are drawn.
  std::uint64_t available = UINT64_MAX;
  for (unsigned slot = 0; slot < kVertexSlots; ++slot) {
    // Only slots that the layout reads are checked and attached.
    if ((layout_->slotsUsed_ & (1u << slot)) == 0) continue;
    const VertexBinding& binding = vertexBuffers_[slot];
    // A slot the layout reads but no buffer feeds skips the whole draw.
    if (binding.buffer == nullptr || binding.buffer->name_ == 0) return;
    const std::uint64_t size = binding.buffer->byteWidth_;
    const std::uint64_t need = static_cast<std::uint64_t>(binding.offset) + layout_->slotExtent_[slot];
    if (size < need) return;
    // With 640 bytes, offset 0, extent 24 and stride 32: (640 - 24) / 32 + 1 = 20 vertices fit. A
    // zero stride reads the same bytes for every vertex, so it sets no limit.
    if (binding.stride != 0) available = std::min(available, (size - need) / binding.stride + 1);
    // Bindings go to the layout's vertex array at each draw, since buffers and layouts can change
    // independently.
    glVertexArrayVertexBuffer(layout_->vertexArray_, slot, binding.buffer->name_, binding.offset,
                              static_cast<GLsizei>(binding.stride));
  }
  if (startVertex >= available) return;
  // Start 15 with 10 vertices and 20 available draws 5.
  const std::uint64_t count = std::min<std::uint64_t>(vertexCount, available - startVertex);

  // Linked on the first draw that uses this pair; a failed link skips every draw with it.
  const unsigned program = ProgramFor(vertexShader_, pixelShader_);
  if (program == 0) return;
  glUseProgram(program);
  glBindVertexArray(layout_->vertexArray_);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
}

// ---- swap chain ----------------------------------------------------------

SwapChain::~SwapChain() {
  ReleaseAndClear(backBuffer_);
  if (readFramebuffer_ != 0) glDeleteFramebuffers(1, &readFramebuffer_);
}

// The caller receives its own reference and must release it; *texture is null when there is no
// back buffer.
bool SwapChain::GetBuffer(Texture2D** texture) {
  if (texture == nullptr) return false;
  *texture = backBuffer_;
  if (backBuffer_ == nullptr) return false;
  backBuffer_->AddRef();
  return true;
}

bool SwapChain::ResizeBuffers(int bufferCount, int width, int height, Format format) {
  (void)bufferCount;
  if (format != Format::R8G8B8A8Unorm) return false;
  // The new texture is made before the old one is released, so a failure keeps the current back
  // buffer. Views of the old one keep their texture alive.
  auto* made = new Texture2D;
  if (!MakeTexture(width, height, format, made->name_)) {
    made->Release();
    return false;
  }
  made->width_ = width;
  made->height_ = height;
  made->format_ = format;
  ReleaseAndClear(backBuffer_);
  backBuffer_ = made;
  return true;
}

void SwapChain::Present(int syncInterval) {
  (void)syncInterval;
  // The buffer count and sync interval are ignored.
  if (window_ == nullptr || backBuffer_ == nullptr) return;
  int width = 0;
  int height = 0;
  window_->GetFramebufferSize(width, height);
  // A window of zero size, such as a minimised one, is skipped.
  if (width <= 0 || height <= 0) return;
  // Attached at every present because ResizeBuffers can replace the back buffer.
  glNamedFramebufferTexture(readFramebuffer_, GL_COLOR_ATTACHMENT0, backBuffer_->name_, 0);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // Blits obey the scissor test, so it is turned off for the copy and restored afterwards.
  glDisable(GL_SCISSOR_TEST);
  // The back buffer's first row is the top of the picture; the window's is
  // its bottom row.
  glBlitNamedFramebuffer(readFramebuffer_, 0, 0, 0, backBuffer_->width_, backBuffer_->height_, 0, height, width, 0,
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  // The back buffer is stretched with linear filtering to the window's size before the swap.
  window_->SwapBuffers();
}

}  // namespace gpu
