/*
 * Tests how CVelmora3D makes, fills, resizes and frees its graphics objects, and that the shader
 * file agrees with SceneConstants and the vertex layout. Most tests use RenderTest, whose scene
 * starts at 160 × 120, and read the constant buffer back through Constants() after drawing. The
 * release test counts live resources with gpu::Resource::LiveCount to show that every buffer and
 * texture is freed and that a repeated release frees nothing more.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render/matrices.h"
#include "render/tests/render_fixture.h"
#include "scene/paths.h"

namespace render_testing {
namespace {

using SceneDevice = RenderTest;

// The twelve graphics pointers that InitDevice fills and ReleaseDevice must null.
std::vector<const void*> GraphicsObjects(const CVelmora3D& s) {
  return {s.m_pDevice,         s.m_pSwapChain,    s.m_pRenderTargetView, s.m_pDepthStencilView,
          s.m_pRasterizerState, s.m_pInputLayout,  s.m_pVertexShader,     s.m_pPixelShader,
          s.m_pPixelShaderTex,  s.m_pConstantBuffer, s.m_pSamplerState,   s.m_pBlendState};
}

TEST_F(SceneDevice, InitDeviceMakesEveryObjectAtTheStartingSize) {
  EXPECT_EQ(scene_.m_hWnd, &window_);
  for (const void* object : GraphicsObjects(scene_)) EXPECT_NE(object, nullptr);
  EXPECT_EQ(scene_.m_pRenderTargetView->GetTexture()->Width(), 160);
  EXPECT_EQ(scene_.m_pDepthStencilView->GetTexture()->Height(), 120);
  // 8512 is sizeof(SceneConstants), the constant buffer's byte width.
  EXPECT_EQ(scene_.m_pConstantBuffer->ByteWidth(), 8512u);
}

TEST_F(SceneDevice, TheConstantBufferHoldsTheCameraHeadlightPaletteAndMaterialTerms) {
  CMaterial material;
  material.m_color = {0.25f, 0.5f, 0.75f, 0.6f};
  material.m_ambient = 0.2f;
  material.m_diffuse = 0.7f;
  material.m_emissive = 0.3f;
  material.m_specular = 0.4f;
  material.m_power = 12.0f;
  scene_.m_materials.push_back(material);
  CModel model;
  AddTriangle(model, 0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<std::vector<Matrix4>> frames;
  for (int f = 0; f < 14; ++f) frames.push_back({render::Translation(static_cast<float>(f), 2, 3)});
  model.m_animations.push_back({"Walk", frames});
  loader_.answer = render::Translation(7, 8, 9);
  // 12.75 reaches the loader unrounded but selects whole frame 12, so bone 0 is Translation(12, 2,
  // 3), transposed like every matrix in the buffer.
  scene_.m_currentFrame = 12.75f;
  Draw(model);

  ASSERT_EQ(loader_.calls.size(), 1u);
  EXPECT_EQ(loader_.calls[0], (std::pair<int, float>{0, 12.75f}));
  EXPECT_EQ(scene_.m_models[0].m_nodeMatrix, render::Translation(7, 8, 9));

  const auto c = Constants();
  EXPECT_EQ(c->world, Matrix4::Identity());
  EXPECT_EQ(c->nodeMatrix, Transpose(render::Translation(7, 8, 9)));
  EXPECT_EQ(c->bones[0], Transpose(render::Translation(12, 2, 3)));
  // The default camera: the headlight straight down -z.
  EXPECT_EQ(scene_.m_lightDir.x, 0.0f);
  EXPECT_EQ(scene_.m_lightDir.y, 0.0f);
  EXPECT_EQ(scene_.m_lightDir.z, -1.0f);
  EXPECT_EQ(scene_.m_lightDir.w, 0.0f);
  for (const Float4& v : {c->lightDir, c->viewDir}) {
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, -1.0f);
    EXPECT_EQ(v.w, 0.0f);
  }
  EXPECT_EQ(c->color.y, 0.5f);
  EXPECT_EQ(c->color.w, 0.6f);
  // Ambient 0.2 is scaled by a quarter to 0.05, and specular.w repeats the colour's alpha 0.6.
  EXPECT_EQ(c->ambient.x, 0.05f);
  EXPECT_EQ(c->ambient.z, 0.05f);
  EXPECT_EQ(c->ambient.w, 1.0f);
  EXPECT_EQ(c->specular.x, 0.4f);
  EXPECT_EQ(c->specular.z, 0.4f);
  EXPECT_EQ(c->specular.w, 0.6f);
  EXPECT_EQ(c->diffuse.x, 0.7f);
  EXPECT_EQ(c->diffuse.y, 0.0f);
  EXPECT_EQ(c->emissive.x, 0.3f);
  EXPECT_EQ(c->power.x, 12.0f);
  EXPECT_EQ(c->power.w, 0.0f);

  // world x view x projection, worked out by hand in double precision and
  // stored transposed: row r of the stored matrix is column r of the product.
  const double h = 1.0 / std::tan(0.5235988 / 2.0);
  const double w = h / (160.0 / 120.0);
  const double a = 10000.0 / (1.0 - 10000.0);
  const double b = 1.0 * 10000.0 / (1.0 - 10000.0);
  // Row 3 of view × projection is (0, −100h, −1000a + b, 1000) for a view that is the translation
  // (0, −100, −1000). So the default camera has no rotation, pan (0, −100) and distance −1000.
  const double expected[16] = {w, 0, 0, 0, 0, h, 0, -100 * h, 0, 0, a, -1000 * a + b, 0, 0, -1, 1000};
  // The tolerance grows with the entry's size, since float entries near 1000 carry more rounding.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(c->worldViewProj.m[i], expected[i], 1e-3 * (1 + std::abs(expected[i]))) << i;
}

TEST_F(SceneDevice, TheHeadlightFollowsATurnedCamera) {
  // RotationY(0.5) has third column (−sin 0.5, 0, cos 0.5), so the negated headlight is (sin 0.5,
  // 0, −cos 0.5).
  scene_.m_rotY = 0.5f;
  scene_.Render(loader_);
  EXPECT_NEAR(scene_.m_lightDir.x, std::sin(0.5), 1e-6);
  EXPECT_NEAR(scene_.m_lightDir.y, 0.0, 1e-6);
  EXPECT_NEAR(scene_.m_lightDir.z, -std::cos(0.5), 1e-6);
  EXPECT_EQ(scene_.m_lightDir.w, 0.0f);
}

TEST_F(SceneDevice, WithoutAnimationsOrBeyondThemThePaletteIsIdentities) {
  scene_.m_materials.push_back(Flat(1, 0, 0));
  CModel model;
  AddTriangle(model, 0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  model.m_animations.push_back({"Walk", {{render::Translation(1, 2, 3)}}});
  // Only animation 0 exists, so animation 3 falls outside and every bone is the identity, while
  // the node matrix still applies.
  scene_.m_currentAnimation = 3;
  loader_.answer = render::Translation(5, 0, 0);
  Draw(model);
  const auto c = Constants();
  for (const Matrix4& bone : c->bones) ASSERT_EQ(bone, Matrix4::Identity());
  EXPECT_EQ(c->nodeMatrix, Transpose(render::Translation(5, 0, 0)));
}

TEST_F(SceneDevice, AFrameBeyondEveryIntegerGivesIdentitiesInsteadOfUndefinedBehaviour) {
  CModel model;
  AddTriangle(model, 0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  model.m_animations.push_back({"Walk", {{render::Translation(1, 2, 3)}}});
  // NaN and 1e30 both make WholeFrame return -1.
  scene_.m_currentFrame = std::nanf("");
  Draw(model);
  EXPECT_EQ(Constants()->bones[0], Matrix4::Identity());
  scene_.m_currentFrame = 1e30f;
  scene_.Render(loader_);
  EXPECT_EQ(Constants()->bones[0], Matrix4::Identity());
}

TEST_F(SceneDevice, SizesBelow100AreIgnoredAndOthersResizeEveryTarget) {
  // 99 in either dimension is ignored, and 100 × 100 is the smallest accepted size.
  scene_.Resize(99, 500);
  scene_.Resize(500, 99);
  EXPECT_EQ(scene_.m_width, 160);
  EXPECT_EQ(scene_.m_height, 120);
  EXPECT_EQ(scene_.m_pRenderTargetView->GetTexture()->Width(), 160);

  scene_.Resize(100, 100);
  EXPECT_EQ(scene_.m_width, 100);
  EXPECT_EQ(scene_.m_height, 100);
  EXPECT_EQ(scene_.m_pRenderTargetView->GetTexture()->Width(), 100);
  EXPECT_EQ(scene_.m_pRenderTargetView->GetTexture()->Height(), 100);
  EXPECT_EQ(scene_.m_pDepthStencilView->GetTexture()->Width(), 100);
  EXPECT_EQ(scene_.m_pDepthStencilView->GetTexture()->Height(), 100);
  ASSERT_NE(scene_.m_pBlendState, nullptr);

  scene_.Resize(240, 130);
  // The viewport follows: a triangle over the lower-right corner of the new
  // size reaches its last pixel, with the new aspect ratio.
  scene_.m_materials.push_back(Flat(0, 0, 1));
  CModel model;
  // Corners at screen (240, 0), (240, 130) and (120, 130) of the new size. Pixels just inside the
  // right and bottom edges are blue, and those a few pixels outside the slanted edge stay clear.
  AddTriangle(model, 0, WorldAt(240, 0, 0, 240, 130), WorldAt(240, 130, 0, 240, 130), WorldAt(120, 130, 0, 240, 130));
  Draw(model);
  EXPECT_EQ(Pixel(239, 129), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(239, 2), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(233, 2), kClear);
  EXPECT_EQ(Pixel(122, 128), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(118, 128), kClear);
}

TEST(SceneDeviceAbsent, AResizeBeforeTheDeviceExistsIsIgnored) {
  CVelmora3D scene;
  // No InitDevice ran, so Resize finds no device and the size stays 160 × 120.
  scene.Resize(300, 200);
  EXPECT_EQ(scene.m_width, 160);
  EXPECT_EQ(scene.m_height, 120);
  FixedNodeMatrices loader;
  scene.Render(loader);  // nothing to draw with: nothing happens
  EXPECT_TRUE(loader.calls.empty());
}

TEST(SceneDeviceRelease, ResetAndReleaseFreeEveryBufferAndTextureOnce) {
  const int before = gpu::Resource::LiveCount();
  framework::RecordingMessageBox messages;
  gpu::OffscreenWindow window;
  ASSERT_TRUE(window.IsValid());
  CVelmora3D scene;
  ASSERT_EQ(scene.InitDevice(&window), gpu::S_OK);
  const int objects = gpu::Resource::LiveCount();

  CModel model;
  AddTriangle(model, 0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddTriangle(model, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  scene.m_models = {model, model};
  scene.BuildAllBuffers();
  // Two models, each with triangles in slots 0 and 1, add four live resources once their buffers
  // are built.
  EXPECT_EQ(gpu::Resource::LiveCount(), objects + 4);
  // The temporary loader lives until the end of this full expression, long enough for Render.
  scene.Render(*std::make_unique<FixedNodeMatrices>());

  scene.Reset();
  EXPECT_TRUE(scene.m_models.empty());
  // Reset has already emptied the models. ReleaseDevice must bring the count back to its value
  // before the window and device existed.
  scene.ReleaseDevice();
  EXPECT_EQ(gpu::Resource::LiveCount(), before);
  for (const void* object : GraphicsObjects(scene)) EXPECT_EQ(object, nullptr);
  // A second release must free nothing more.
  scene.ReleaseDevice();
  EXPECT_EQ(gpu::Resource::LiveCount(), before);
  // No message box is shown at any point.
  EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace render_testing

namespace render_testing {
namespace {

TEST(ShaderInterface, TheShaderFilesConstantBufferHasTheLayoutOfSceneConstants) {
  const std::string path = std::string(GetExeDirectory()) + "FBXShader.hlsl";
  const struct {
    const char* name;
    unsigned offset, size;
  } expected[] = {
      {"world", offsetof(SceneConstants, world), 64},
      {"worldViewProj", offsetof(SceneConstants, worldViewProj), 64},
      {"nodeMatrix", offsetof(SceneConstants, nodeMatrix), 64},
      {"bones", offsetof(SceneConstants, bones), sizeof(SceneConstants::bones)},
      {"lightDir", offsetof(SceneConstants, lightDir), 16},
      {"viewDir", offsetof(SceneConstants, viewDir), 16},
      {"color", offsetof(SceneConstants, color), 16},
      {"ambient", offsetof(SceneConstants, ambient), 16},
      {"specular", offsetof(SceneConstants, specular), 16},
      {"diffuse", offsetof(SceneConstants, diffuse), 16},
      {"emissive", offsetof(SceneConstants, emissive), 16},
      {"power", offsetof(SceneConstants, power), 16},
  };
  // Each entry point is compiled with its errors captured, so a failure prints the compiler's
  // text.
  for (const auto& [entry, profile] : {std::pair{"VS", "vs_4_1"}, {"PS", "ps_4_1"}, {"PS_TEX", "ps_4_1"}}) {
    gpu::ShaderCode* code = nullptr;
    std::string errors;
    ASSERT_TRUE(gpu::CompileShaderFromFile(path, entry, profile, &code, &errors)) << errors;
    // The reflected constants must match SceneConstants entry by entry in declaration order, with
    // the same name, offset and size.
    EXPECT_EQ(code->ConstantsSize(), sizeof(SceneConstants)) << entry;
    ASSERT_EQ(code->Constants().size(), std::size(expected)) << entry;
    for (size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(code->Constants()[i].name, expected[i].name) << entry;
      EXPECT_EQ(code->Constants()[i].offset, expected[i].offset) << entry << " " << expected[i].name;
      EXPECT_EQ(code->Constants()[i].size, expected[i].size) << entry << " " << expected[i].name;
    }
    // For the vertex shader, the sorted input semantics must be exactly the five names of
    // kVertexLayout.
    if (std::string(entry) == "VS") {
      std::vector<std::string> semantics;
      for (const gpu::ShaderInput& input : code->Inputs()) semantics.push_back(input.semantic);
      std::sort(semantics.begin(), semantics.end());
      EXPECT_EQ(semantics, (std::vector<std::string>{"BONE", "NORMAL", "POSITION", "TEXCOORD", "WEIGHT"}));
    }
    code->Release();
  }
}

}  // namespace
}  // namespace render_testing
