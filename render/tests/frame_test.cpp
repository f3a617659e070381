/*
 * Renders small scenes through the RenderTest fixture and reads the pixels back to check
 * placement, culling, depth, blending, texturing, skinning and lighting. Each test fills
 * m_materials and a CModel, draws it with Draw, then compares Pixel(x, y) with exact colours or
 * with kClear. Screen-space triangles come from AddScreenTriangle, and WorldAt turns pixel
 * positions into world coordinates for the bone and node tests.
 */
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>

#include "render/matrices.h"
#include "render/tests/render_fixture.h"

namespace render_testing {
namespace {

using FrameDrawing = RenderTest;

TEST_F(FrameDrawing, ASceneWithoutModelsShowsOnlyTheClearColour) {
  scene_.Render(loader_);
  // The target is 160 × 120 RGBA, four bytes per pixel, and with no models the loader is never
  // called.
  const std::vector<std::uint8_t> pixels = scene_.m_pDevice->ReadPixels(scene_.m_pRenderTargetView);
  ASSERT_EQ(pixels.size(), 160u * 120u * 4u);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ((Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), kClear) << i / 4;
  }
  EXPECT_TRUE(loader_.calls.empty());
}

TEST_F(FrameDrawing, ATriangleLandsWhereTheDefaultCameraPutsItAndItsTwinIsCulled) {
  scene_.m_materials.push_back(Flat(1, 0, 0));
  CModel model;
  // Clockwise on screen: drawn.
  AddScreenTriangle(model, 0, 20, 10, 100, 10, 20, 90);
  // The same corners counter-clockwise, in the other half: culled.
  AddScreenTriangle(model, 0, 150, 110, 150, 30, 70, 110);
  Draw(model);
  const Rgba red{255, 0, 0, 255};
  // Points just inside the three corners and near the centre are red. Pixels just outside each
  // edge are clear, as is the whole counter-clockwise twin.
  EXPECT_EQ(Pixel(22, 12), red);
  EXPECT_EQ(Pixel(95, 12), red);
  EXPECT_EQ(Pixel(22, 85), red);
  EXPECT_EQ(Pixel(58, 48), red);
  EXPECT_EQ(Pixel(18, 12), kClear);  // left of the left edge
  EXPECT_EQ(Pixel(22, 8), kClear);   // above the top edge
  EXPECT_EQ(Pixel(62, 52), kClear);  // past the long edge
  EXPECT_EQ(Pixel(147, 107), kClear);
  EXPECT_EQ(Pixel(120, 95), kClear);
}

TEST_F(FrameDrawing, NearerSurfacesHideFartherOnesWhicheverIsDrawnFirst) {
  scene_.m_materials = {Flat(0, 1, 0), Flat(1, 0, 0)};
  CModel model;
  // The last argument sets depth, 100 near and -100 far. The near green triangle wins on both
  // halves, once drawn before the far one and once after.
  AddScreenTriangle(model, 0, 0, 0, 80, 0, 0, 120, 100.0);   // near, green, first
  AddScreenTriangle(model, 1, 0, 0, 80, 0, 0, 120, -100.0);  // far, red
  AddScreenTriangle(model, 1, 80, 0, 160, 0, 80, 120, -100.0);  // far, red, first on the right
  AddScreenTriangle(model, 0, 80, 0, 160, 0, 80, 120, 100.0);   // near, green
  Draw(model);
  EXPECT_EQ(Pixel(20, 20), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(100, 20), (Rgba{0, 255, 0, 255}));
}

TEST_F(FrameDrawing, AHalfTransparentMaterialBlendsWithWhatIsBehind) {
  scene_.m_materials.push_back(Flat(1, 1, 1, 0.5f));
  CModel model;
  AddScreenTriangle(model, 0, 0, 0, 160, 0, 0, 120);
  Draw(model);
  const Rgba c = Pixel(20, 20);
  // White at alpha 0.5 over the clear colour gives (255 + background) / 2 in each channel. Alpha
  // is 0.5 × 255 because the destination's alpha is discarded.
  EXPECT_NEAR(c.r, (255 + 30) / 2.0, 1.0);
  EXPECT_NEAR(c.g, (255 + 65) / 2.0, 1.0);
  EXPECT_NEAR(c.b, (255 + 90) / 2.0, 1.0);
  EXPECT_NEAR(c.a, 127.5, 1.0);
}

TEST_F(FrameDrawing, TexturedMaterialsMultiplyTheirImageAndOthersDoNot) {
  const std::filesystem::path image =
      std::filesystem::temp_directory_path() / ("orvane_render_" + std::to_string(::getpid()) + ".png");
  std::vector<std::uint8_t> green(4 * 4 * 4);
  for (size_t i = 0; i < green.size(); i += 4) {
    green[i] = 0, green[i + 1] = 255, green[i + 2] = 0, green[i + 3] = 255;
  }
  // A 4 × 4 opaque green image with 16-byte rows. stbi_write_png returns 0 on failure.
  ASSERT_NE(stbi_write_png(image.c_str(), 4, 4, 4, green.data(), 16), 0);
  scene_.m_materials = {Flat(1, 1, 1), Flat(1, 1, 1), Flat(1, 1, 1)};
  scene_.m_materials[0].m_texturePath = image.string();
  scene_.m_materials[2].m_texturePath = "missing.png";
  // The image is loaded here, so the file can be removed right after. Only the missing file yields
  // a message.
  scene_.LoadAllTextures();
  std::filesystem::remove(image);
  ASSERT_EQ(messages_.Texts(), std::vector<std::string>{"missing.pngの読み込みに失敗しました。"});
  messages_.messages.clear();

  CModel model;
  AddScreenTriangle(model, 0, 0, 0, 50, 0, 0, 100);
  AddScreenTriangle(model, 1, 55, 0, 105, 0, 55, 100);
  AddScreenTriangle(model, 2, 110, 0, 160, 0, 110, 100);
  Draw(model);
  // White times the green image gives green, and the untextured white stays white.
  EXPECT_EQ(Pixel(5, 5), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(60, 5), (Rgba{255, 255, 255, 255}));
  // Its texture failed, so the path is empty and it draws untextured.
  EXPECT_EQ(Pixel(115, 5), (Rgba{255, 255, 255, 255}));
}

TEST_F(FrameDrawing, BoneAndNodeMatricesMoveTheVertices) {
  scene_.m_materials.push_back(Flat(1, 0, 0));
  CModel model;
  // Corners (10, 10), (40, 10) and (10, 40) move 60 right and 50 down, so at row 62 the triangle
  // spans x 70 to 98.
  AddScreenTriangle(model, 0, 10, 10, 40, 10, 10, 40);
  // 60 pixels to the right at depth 0, and 50 down for the node.
  const Float3 origin = WorldAt(0, 0, 0);
  const Float3 right = WorldAt(60, 0, 0);
  const Float3 down = WorldAt(0, 50, 0);
  model.m_animations.push_back({"Move", {{render::Translation(right.x - origin.x, 0, 0)}}});
  loader_.answer = render::Translation(0, down.y - origin.y, 0);
  Draw(model);
  const Rgba red{255, 0, 0, 255};
  EXPECT_EQ(Pixel(12, 12), kClear);
  EXPECT_EQ(Pixel(72, 12), kClear);
  EXPECT_EQ(Pixel(12, 62), kClear);
  EXPECT_EQ(Pixel(72, 62), red);
  EXPECT_EQ(Pixel(95, 62), red);
  EXPECT_EQ(Pixel(102, 62), kClear);
}

TEST_F(FrameDrawing, FourWeightedBonesBlendTheirMatrices) {
  scene_.m_materials.push_back(Flat(1, 0, 0));
  CModel model;
  AddScreenTriangle(model, 0, 10, 10, 40, 10, 10, 40);
  for (Float4& bones : model.m_boneIndices) bones = {1, 2, 3, 200};
  for (Float4& weights : model.m_boneWeights) weights = {0.5f, 0.25f, 0.25f, 0.0f};
  const Float3 origin = WorldAt(0, 0, 0);
  const Float3 right = WorldAt(80, 0, 0);
  const float dx = right.x - origin.x;
  // Half of 80 pixels, a quarter of 0, a quarter of 80: 60 to the right.
  model.m_animations.push_back({"Mix", {{Matrix4::Identity(), render::Translation(dx, 0, 0), Matrix4::Identity(),
                                         render::Translation(dx, 0, 0)}}});
  // At row 12 the triangle spans x 10 to 38. Shifted 60 it covers x 72, which neither no shift nor
  // a full 80 (90 to 118) would.
  Draw(model);
  EXPECT_EQ(Pixel(12, 12), kClear);
  EXPECT_EQ(Pixel(72, 12), (Rgba{255, 0, 0, 255}));
}

TEST_F(FrameDrawing, TheHeadlightAndTheMaterialTermsShadeAsTheShaderSays) {
  const float root = std::sqrt(3.0f) / 2.0f;
  // A triangle drawn on screen has its corners clockwise, so its smoothed
  // normal points away from the viewer (-z here): that is the lit side.
  struct Case {
    const char* what;
    Float3 normal;
    float ambient, diffuse, emissive, specular, power;
    double expected;  // 0..1 of the red channel, colour 0.4
  } cases[] = {
      {"facing the light", {0, 0, -1}, 0.8f, 0.5f, 0, 0.1f, 5, 0.4 * (0.2 + 0.5) + 0.1},
      {"turned away: ambient only", {0, 0, 1}, 0.8f, 0.5f, 0, 0.1f, 5, 0.4 * 0.2},
      {"emissive alone", {0, 0, -1}, 0, 0, 0.5f, 0, 5, 0.4 * 0.5},
      {"at 60 degrees: half the diffuse", {root, 0, -0.5f}, 0, 1, 0, 0, 5, 0.4 * 0.5},
      {"at 60 degrees with a highlight", {root, 0, -0.5f}, 0, 1, 0, 1, 2, 0.4 * 0.5 + 0.25},
      {"highlight saturates", {0, 0, -1}, 0, 1, 0, 1, 5, 1.0},
  };
  // The expected values follow colour × (ambient / 4 + emissive + diffuse × cos) + specular ×
  // cos^power, clamped at 1, where cos is the normal against the headlight and no lower than 0.
  // For example, the first case gives 0.4 × (0.2 + 0.5) + 0.1 = 0.38.
  for (const Case& c : cases) {
    // Reset clears the previous case's materials and model, so each case draws alone.
    scene_.Reset();
    CMaterial material;
    material.m_color = {0.4f, 0.4f, 0.4f, 1};
    material.m_ambient = c.ambient;
    material.m_diffuse = c.diffuse;
    material.m_emissive = c.emissive;
    material.m_specular = c.specular;
    material.m_power = c.power;
    scene_.m_materials.push_back(material);
    CModel model;
    AddScreenTriangle(model, 0, 0, 0, 160, 0, 0, 120, 0.0, c.normal);
    Draw(model);
    EXPECT_NEAR(Pixel(20, 20).r, c.expected * 255.0, 1.0) << c.what;
  }
}

TEST_F(FrameDrawing, AFaceTheViewerSeesIsLitByTheHeadlightWithItsSmoothedNormal) {
  CMaterial material;
  material.m_color = {0.4f, 0.4f, 0.4f, 1};
  material.m_ambient = 0.0f;
  scene_.m_materials.push_back(material);
  CModel model;
  model.m_smoothingAngle = 89.5f;
  AddScreenTriangle(model, 0, 0, 0, 160, 0, 0, 120);
  // SmoothNormals replaces the normals before drawing. The result is the full colour 0.4, so the
  // smoothed normal faces the headlight.
  model.SmoothNormals();
  Draw(model);
  EXPECT_NEAR(Pixel(20, 20).r, 0.4 * 255.0, 1.0);
}

TEST_F(FrameDrawing, AGroupWhoseSlotLiesBeyondTheMaterialsDrawsWithTheDefaultMaterial) {
  scene_.m_materials.push_back(Flat(1, 0, 0));
  CModel model;
  // Slot 5 lies beyond the single material. The default is white with diffuse 1 and ambient 0.2,
  // which is scaled to 0.05.
  AddScreenTriangle(model, 5, 0, 0, 160, 0, 0, 120);
  Draw(model);
  EXPECT_EQ(Pixel(20, 20), (Rgba{255, 255, 255, 255}));
  const auto constants = Constants();
  EXPECT_EQ(constants->color.x, 1.0f);
  EXPECT_EQ(constants->diffuse.x, 1.0f);
  EXPECT_EQ(constants->ambient.x, 0.2f * 0.25f);
}

TEST_F(FrameDrawing, AGroupWithoutABufferDrawsNothingAndTheFrameGoesOn) {
  scene_.m_materials.push_back(Flat(1, 0, 0));
  CModel model;
  AddScreenTriangle(model, 0, 0, 0, 160, 0, 0, 120);
  // A group of three default vertices with a null buffer. The pixel stays clear and Render returns
  // normally.
  model.m_submeshes.push_back({{MeshVertex{}, MeshVertex{}, MeshVertex{}}, nullptr, 0});
  scene_.m_models.push_back(model);
  scene_.Render(loader_);
  EXPECT_EQ(Pixel(20, 20), kClear);
}

}  // namespace
}  // namespace render_testing
