/*
 * Checks the device against Direct3D's conventions by drawing into the fixture's render target and
 * reading the pixels back. DeviceTest supplies the device, swap chain, target and helpers such as
 * Clear and Pixel; FlatDrawing adds a pipeline that draws triangles in one colour taken from a
 * constant buffer. Drawing tests clear, draw through DrawColored and compare pixels, covering
 * winding and culling, depth testing and clamping, blending, write masks, vertex buffer bounds,
 * large buffers, mapping and back-buffer resizing.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gpu/tests/gl_fixture.h"

namespace gpu::testing {
namespace {

// The vertex shader passes positions with w = 1, so x and y are clip coordinates and z is the
// depth as drawn; the pixel shader returns the one float4 of b0.
constexpr const char* kFlatShader = R"(
cbuffer Flat : register(b0) { float4 color; };
float4 VS(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
float4 PS() : SV_Target { return color; }
)";

struct Float3 {
  float x, y, z;
};

// Clockwise on screen, covering the whole target at depth z.
std::vector<Float3> FullScreen(float z) {
  // Top-left, top-right, bottom-left, then top-right, bottom-right, bottom-left: both triangles
  // run clockwise with y upwards.
  return {{-1, 1, z}, {1, 1, z}, {-1, -1, z}, {1, 1, z}, {1, -1, z}, {-1, -1, z}};
}

class FlatDrawing : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    const std::string path = WriteFile("flat.hlsl", kFlatShader);
    ShaderCode* vsCode = Compile(path, "VS", "vs_4_1");
    ShaderCode* psCode = Compile(path, "PS", "ps_4_1");
    ASSERT_TRUE(vsCode && psCode);
    ASSERT_TRUE(device_->CreateVertexShader(vsCode, &vs_));
    ASSERT_TRUE(device_->CreatePixelShader(psCode, &ps_));
    Own(vs_);
    Own(ps_);
    // Three floats at offset 0 of slot 0, read as the vertex shader's POSITION input.
    const InputElement element{"POSITION", 0, Format::R32G32B32Float, 0, 0};
    ASSERT_TRUE(device_->CreateInputLayout(&element, 1, vsCode, &layout_));
    Own(layout_);
    // Sixteen bytes, one float4, dynamic and CPU-writable so that DrawColored can Map it.
    ASSERT_TRUE(device_->CreateBuffer({16, Usage::Dynamic, BindFlag::ConstantBuffer, true}, nullptr, &constants_));
    Own(constants_);
    device_->SetVertexShader(vs_);
    device_->SetPixelShader(ps_);
    device_->SetInputLayout(layout_);
    device_->SetConstantBuffer(0, constants_);
    // With counter-clockwise as the front and front faces culled, only clockwise triangles are
    // drawn.
    SetRasterizer(CullMode::Front, true);
  }

  void SetRasterizer(CullMode cull, bool depthClip) {
    RasterizerDesc desc;
    desc.cull = cull;
    desc.frontCounterClockwise = true;
    desc.depthClipEnable = depthClip;
    RasterizerState* state = nullptr;
    ASSERT_TRUE(device_->CreateRasterizerState(desc, &state));
    device_->SetRasterizerState(state);
    // Released at once: a state takes effect when set and the device keeps no reference.
    state->Release();
  }

  void DrawColored(const std::vector<Float3>& vertices, float r, float g, float b, float a) {
    void* data = nullptr;
    ASSERT_TRUE(device_->Map(constants_, &data));
    const float color[4] = {r, g, b, a};
    // All 16 bytes are written because a write-discard Map gives undefined content and Unmap sends
    // every byte.
    std::memcpy(data, color, sizeof color);
    device_->Unmap(constants_);
    Buffer* buffer = nullptr;
    ASSERT_TRUE(device_->CreateBuffer({vertices.size() * sizeof(Float3), Usage::Default, BindFlag::VertexBuffer, false},
                                      vertices.data(), &buffer));
    device_->SetVertexBuffer(0, buffer, sizeof(Float3), 0);
    device_->Draw(static_cast<unsigned>(vertices.size()), 0);
    // Released right after Draw: the device keeps its own reference to a bound vertex buffer.
    buffer->Release();
  }

  VertexShader* vs_ = nullptr;
  PixelShader* ps_ = nullptr;
  InputLayout* layout_ = nullptr;
  Buffer* constants_ = nullptr;
};

TEST_F(DeviceTest, ClearFillsTheWholeTargetWithTheColour) {
  // Each value times 255 gives back a whole byte, so the pixels must match exactly.
  Clear(30 / 255.0f, 65 / 255.0f, 90 / 255.0f, 1.0f);
  const std::vector<std::uint8_t> pixels = device_->ReadPixels(target_);
  ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i], 30);
    ASSERT_EQ(pixels[i + 1], 65);
    ASSERT_EQ(pixels[i + 2], 90);
    ASSERT_EQ(pixels[i + 3], 255);
  }
}

TEST_F(FlatDrawing, ClockwiseTrianglesAreDrawnTopSideUpAndCounterClockwiseOnesCulled) {
  Clear(0, 0, 0, 1);
  // Upper-left corner, clockwise on screen; lower-right, counter-clockwise.
  DrawColored({{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, 0, 0.5f}}, 1, 0, 0, 1);
  DrawColored({{1, -1, 0.5f}, {1, 0, 0.5f}, {0, -1, 0.5f}}, 0, 1, 0, 1);
  // Red near the top-left shows both that the clockwise triangle was drawn and that y = +1 is the
  // top row; the counter-clockwise one at the lower right is culled, leaving black.
  EXPECT_EQ(Pixel(2, 2), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(kWidth - 3, 2), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(2, kHeight - 3), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(kWidth - 3, kHeight - 3), (Rgba{0, 0, 0, 255}));
}

TEST_F(FlatDrawing, NearerSurfacesHideFartherOnesWhateverTheOrder) {
  Clear(0, 0, 0, 1);
  // Green at 0.25 is drawn before red at 0.75 and still shows; blue at 0.1, drawn last and nearer,
  // replaces it.
  DrawColored(FullScreen(0.25f), 0, 1, 0, 1);
  DrawColored(FullScreen(0.75f), 1, 0, 0, 1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 255, 0, 255}));
  DrawColored(FullScreen(0.1f), 0, 0, 1, 1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 255, 255}));
}

TEST_F(FlatDrawing, DepthOutsideZeroToOneIsClampedOnlyWithoutDepthClip) {
  Clear(0, 0, 0, 1);
  // Depth -0.5 lies inside OpenGL's usual -1 to 1 range but outside Direct3D's 0 to 1, so with
  // depth clip on nothing may be drawn.
  DrawColored(FullScreen(-0.5f), 1, 0, 0, 1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 0, 255}));
  SetRasterizer(CullMode::Front, false);
  // Without depth clip the depth is clamped to 0, so the same triangles are drawn.
  DrawColored(FullScreen(-0.5f), 1, 0, 0, 1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{255, 0, 0, 255}));
}

TEST_F(FlatDrawing, SourceAlphaBlendingMixesWithTheTarget) {
  BlendDesc desc;
  desc.blendEnable[0] = true;
  desc.srcBlend = Blend::SrcAlpha;
  desc.destBlend = Blend::InvSrcAlpha;
  desc.srcBlendAlpha = Blend::One;
  desc.destBlendAlpha = Blend::Zero;
  BlendState* blend = nullptr;
  ASSERT_TRUE(device_->CreateBlendState(desc, &blend));
  const float factor[4] = {1, 1, 1, 1};
  device_->SetBlendState(blend, factor, 0xFFFFFFFFu);
  blend->Release();
  Clear(0, 0, 1, 1);
  // Red at alpha 0.25 over blue: r = 0.25 × 255 ≈ 64, b = 0.75 × 255 ≈ 191, and alpha = 1 × 0.25 +
  // 0 gives 64.
  DrawColored(FullScreen(0.5f), 1, 0, 0, 0.25f);
  const Rgba c = Pixel(10, 10);
  EXPECT_NEAR(c.r, 64, 1);
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 191, 1);
  EXPECT_EQ(c.a, 64);
}

TEST_F(FlatDrawing, ClearsIgnoreTheWriteMaskThatDrawsObey) {
  BlendDesc desc;
  // A mask of 0 writes no channel for draws.
  desc.renderTargetWriteMask[0] = 0;
  BlendState* blend = nullptr;
  ASSERT_TRUE(device_->CreateBlendState(desc, &blend));
  device_->SetBlendState(blend, nullptr, 0xFFFFFFFFu);
  blend->Release();
  Clear(0, 1, 0, 1);
  DrawColored(FullScreen(0.5f), 1, 0, 0, 1);
  // The clear's green survives the masked red draw.
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 255, 0, 255}));
  // A target that is not bound is cleared all the same.
  device_->SetRenderTargets(nullptr, nullptr);
  Clear(0, 0, 1, 1);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 255, 255}));
}

TEST_F(FlatDrawing, DrawingPastTheEndOfAVertexBufferDrawsOnlyWhatItHolds) {
  Clear(0, 0, 0, 1);
  const std::vector<Float3> one = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, 0, 0.5f}};
  Buffer* buffer = nullptr;
  ASSERT_TRUE(device_->CreateBuffer({sizeof(Float3) * 3, Usage::Default, BindFlag::VertexBuffer, false}, one.data(),
                                    &buffer));
  device_->SetVertexBuffer(0, buffer, sizeof(Float3), 0);
  // Three million vertices from a three-vertex buffer draw only the first triangle; the draw from
  // vertex 3 starts past the end and, like the draw with no buffer bound, draws nothing.
  device_->Draw(3000000, 0);
  device_->Draw(3, 3);
  buffer->Release();
  device_->SetVertexBuffer(0, nullptr, 0, 0);
  device_->Draw(3, 0);
  EXPECT_NE(Pixel(2, 2), (Rgba{0, 0, 0, 255}));
}

TEST_F(FlatDrawing, ALargeVertexBufferKeepsItsContentsAfterItsSourceIsGoneAndDrawsWhenReleasedAtOnce) {
  // 3 MB, above the size from which a default buffer may be read by the
  // driver from memory of the device's own: a full-screen pair of
  // triangles, then points of a pattern that the read-back must show.
  std::vector<Float3> vertices = FullScreen(0.5f);
  // Grows to 3 MiB (3 << 20 = 3145728 bytes, 262144 vertices of 12 bytes); only the first six are
  // drawn, the rest are for the read-back.
  for (int i = 0; vertices.size() * sizeof(Float3) < (size_t{3} << 20); ++i)
    vertices.push_back({static_cast<float>(i), -static_cast<float>(i), 0.25f * static_cast<float>(i % 8)});
  const std::vector<Float3> kept = vertices;
  Buffer* buffer = nullptr;
  ASSERT_TRUE(device_->CreateBuffer({vertices.size() * sizeof(Float3), Usage::Default, BindFlag::VertexBuffer, false},
                                    vertices.data(), &buffer));
  // The source is overwritten and freed before the read-back, so the buffer cannot depend on the
  // caller's memory.
  std::fill(vertices.begin(), vertices.end(), Float3{9, 9, 9});
  vertices = {};
  const std::vector<std::byte> bytes = device_->ReadBuffer(buffer);
  ASSERT_EQ(bytes.size(), kept.size() * sizeof(Float3));
  EXPECT_EQ(std::memcmp(bytes.data(), kept.data(), bytes.size()), 0);

  Clear(0, 0, 0, 1);
  void* data = nullptr;
  ASSERT_TRUE(device_->Map(constants_, &data));
  const float green[4] = {0, 1, 0, 1};
  std::memcpy(data, green, sizeof green);
  device_->Unmap(constants_);
  device_->SetVertexBuffer(0, buffer, sizeof(Float3), 0);
  device_->Draw(6, 0);
  // Released while the draw may still be queued: the device holds it
  // until it is unbound.
  buffer->Release();
  device_->SetVertexBuffer(0, nullptr, 0, 0);
  // Green after the release and unbind shows that the queued draw still had its vertices.
  EXPECT_EQ(Pixel(3, 3), (Rgba{0, 255, 0, 255}));
}

TEST_F(FlatDrawing, ConstantBufferHoldsWhatTheLastMapWrote) {
  void* data = nullptr;
  ASSERT_TRUE(device_->Map(constants_, &data));
  void* again = nullptr;
  // A buffer that is already mapped cannot be mapped again.
  EXPECT_FALSE(device_->Map(constants_, &again));
  const float values[4] = {1.5f, -2.0f, 0.25f, 8.0f};
  std::memcpy(data, values, sizeof values);
  device_->Unmap(constants_);
  const std::vector<std::byte> bytes = device_->ReadBuffer(constants_);
  ASSERT_EQ(bytes.size(), sizeof values);
  EXPECT_EQ(std::memcmp(bytes.data(), values, sizeof values), 0);

  Buffer* fixed = nullptr;
  ASSERT_TRUE(device_->CreateBuffer({12, Usage::Default, BindFlag::VertexBuffer, false}, values, &fixed));
  // A default buffer without CPU write cannot be mapped.
  EXPECT_FALSE(device_->Map(fixed, &data));
  fixed->Release();
}

TEST_F(DeviceTest, ResizedBackBufferKeepsItsOldViewsUsableUntilReleased) {
  Texture2D* before = nullptr;
  ASSERT_TRUE(chain_->GetBuffer(&before));
  // A count of 2 is accepted, though only one buffer is kept.
  ASSERT_TRUE(chain_->ResizeBuffers(2, 200, 150, Format::R8G8B8A8Unorm));
  Texture2D* after = nullptr;
  ASSERT_TRUE(chain_->GetBuffer(&after));
  EXPECT_EQ(after->Width(), 200);
  EXPECT_EQ(after->Height(), 150);
  // The old texture keeps its size while the caller still holds it.
  EXPECT_EQ(before->Width(), kWidth);
  // A zero width fails.
  EXPECT_FALSE(chain_->ResizeBuffers(1, 0, 150, Format::R8G8B8A8Unorm));
  before->Release();
  after->Release();
}

TEST(Device, CreationWithoutAWindowFails) {
  Device* device = nullptr;
  SwapChain* chain = nullptr;
  // Without a window both out pointers stay null.
  EXPECT_FALSE(CreateDeviceAndSwapChain(nullptr, {64, 64, Format::R8G8B8A8Unorm, 1}, &device, &chain));
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(chain, nullptr);
}

}  // namespace
}  // namespace gpu::testing
