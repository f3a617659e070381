/*
 * Tests loading image files into texture views and where their texels land when sampled. Input
 * images are written with stb_image_write into the fixture's directory and passed to
 * CreateTextureViewFromFile. The last test draws a full-screen textured quad and checks one pixel
 * in each quadrant of the back buffer.
 */
#include <stb_image_write.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/gpu/tests/gl_fixture.h"

namespace gpu::testing {
namespace {

// Four texels: red top-left, green top-right, blue bottom-left, white
// bottom-right.
const std::uint8_t kQuadrants[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// Passes the vertex texture coordinate through and samples texture slot 0 with sampler slot 0.
constexpr const char* kTextureShader = R"(
Texture2D image : register(t0);
SamplerState imageSampler : register(s0);
struct VertexOut { float4 position : SV_Position; float2 uv : TEXCOORD; };
VertexOut VS(float3 position : POSITION, float2 uv : TEXCOORD) {
  VertexOut output;
  output.position = float4(position, 1.0);
  output.uv = uv;
  return output;
}
float4 PS(VertexOut input) : SV_Target { return image.Sample(imageSampler, input.uv); }
)";

TEST_F(DeviceTest, ImagesOfEveryOfferedFormatBecomeTextureViews) {
  const std::string bmp = (dir_ / "a.bmp").string();
  const std::string png = (dir_ / "a.png").string();
  const std::string jpg = (dir_ / "a.jpg").string();
  ASSERT_NE(stbi_write_bmp(bmp.c_str(), 2, 2, 4, kQuadrants), 0);
  // The row stride is 8 bytes: two texels of four bytes.
  ASSERT_NE(stbi_write_png(png.c_str(), 2, 2, 4, kQuadrants, 8), 0);
  // JPEG is lossy and has no alpha, so a plain grey 5 x 3 image with three channels is used and
  // only its size is checked.
  std::vector<std::uint8_t> grey(5 * 3 * 3, 128);
  ASSERT_NE(stbi_write_jpg(jpg.c_str(), 5, 3, 3, grey.data(), 90), 0);
  struct Case {
    std::string path;
    int width, height;
  } cases[] = {{bmp, 2, 2}, {png, 2, 2}, {jpg, 5, 3}};
  for (const Case& c : cases) {
    ShaderResourceView* view = nullptr;
    ASSERT_TRUE(device_->CreateTextureViewFromFile(c.path, &view)) << c.path;
    EXPECT_EQ(view->Width(), c.width);
    EXPECT_EQ(view->Height(), c.height);
    view->Release();
  }
}

TEST_F(DeviceTest, MissingOrUndecodableImagesGiveNoView) {
  // The PNG signature followed by bytes that are not an image.
  const std::string garbage = WriteFile("garbage.png", "\x89PNG\r\n\x1a\n not really");
  // The BMP signature followed by 52 zero bytes.
  const std::string huge = WriteFile("huge.bmp", std::string("BM") + std::string(52, '\0'));
  // A named pipe and a device are refused at once, not waited on.
  const std::string pipe = (dir_ / "pipe.png").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A missing file, the two bad images, the directory itself, the pipe and a character device.
  // Only regular files are opened, so the last three fail before any read.
  for (const std::string& path : {(dir_ / "absent.png").string(), garbage, huge, dir_.string(), pipe,
                                  std::string("/dev/zero")}) {
    ShaderResourceView* view = nullptr;
    EXPECT_FALSE(device_->CreateTextureViewFromFile(path, &view)) << path;
    // A refused file must leave the view null.
    EXPECT_EQ(view, nullptr);
  }
}

TEST_F(DeviceTest, TextureCoordinateZeroZeroIsTheImagesTopLeftCorner) {
  const std::string png = (dir_ / "q.png").string();
  ASSERT_NE(stbi_write_png(png.c_str(), 2, 2, 4, kQuadrants, 8), 0);
  // The lambda creates the view and hands it to Own in one expression, so TearDown releases it
  // even if a later assertion stops the test.
  ShaderResourceView* view = Own([&] {
    ShaderResourceView* v = nullptr;
    EXPECT_TRUE(device_->CreateTextureViewFromFile(png, &v));
    return v;
  }());
  ASSERT_NE(view, nullptr);

  const std::string path = WriteFile("tex.hlsl", kTextureShader);
  ShaderCode* vsCode = Compile(path, "VS", "vs_4_1");
  ShaderCode* psCode = Compile(path, "PS", "ps_4_1");
  ASSERT_TRUE(vsCode && psCode);
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  SamplerState* sampler = nullptr;
  ASSERT_TRUE(device_->CreateVertexShader(vsCode, &vs));
  ASSERT_TRUE(device_->CreatePixelShader(psCode, &ps));
  const InputElement elements[] = {{"POSITION", 0, Format::R32G32B32Float, 0, 0},
                                   {"TEXCOORD", 0, Format::R32G32Float, 0, 12}};
  ASSERT_TRUE(device_->CreateInputLayout(elements, 2, vsCode, &layout));
  SamplerDesc samplerDesc;
  // Point filtering gives each pixel one texel's exact colour, so the expected values below need
  // no tolerance.
  samplerDesc.filter = Filter::MinMagMipPoint;
  ASSERT_TRUE(device_->CreateSamplerState(samplerDesc, &sampler));
  Own(vs), Own(ps), Own(layout), Own(sampler);

  // A screen-filling quad with (0, 0) at the top-left corner.
  const float quad[] = {-1, 1, 0.5f, 0, 0, 1, 1, 0.5f, 1, 0, -1, -1, 0.5f, 0, 1,
                        1,  1, 0.5f, 1, 0, 1, -1, 0.5f, 1, 1, -1, -1, 0.5f, 0, 1};
  Buffer* buffer = nullptr;
  // Each vertex's z of 0.5 lies in front of the depth 1.0 that Clear writes.
  ASSERT_TRUE(device_->CreateBuffer({sizeof quad, Usage::Default, BindFlag::VertexBuffer, false}, quad, &buffer));
  Own(buffer);
  device_->SetVertexShader(vs);
  device_->SetPixelShader(ps);
  device_->SetInputLayout(layout);
  // The stride is 20 bytes: three floats of position and two of texture coordinate.
  device_->SetVertexBuffer(0, buffer, 20, 0);
  device_->SetPixelShaderSampler(0, sampler);
  device_->SetPixelShaderResource(0, view);
  Clear(0, 0, 0, 1);
  device_->Draw(6, 0);
  // Each check is four pixels in from a corner, well inside its 32 x 24 quadrant. The top-left
  // pixel must show the top-left texel, red.
  EXPECT_EQ(Pixel(4, 4), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(kWidth - 5, 4), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(4, kHeight - 5), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(kWidth - 5, kHeight - 5), (Rgba{255, 255, 255, 255}));
}

}  // namespace
}  // namespace gpu::testing
