/*
 * Checks texture loading for one material and for a whole scene on an offscreen device, with
 * message boxes recorded instead of shown. The fixture writes a small PNG into a per-process
 * temporary directory before each test and removes the directory afterwards. The cases cover a
 * load that succeeds, a missing file, an empty path, materials that share one file's view, and
 * failures reported once for each path. gpu::Resource::LiveCount is read before and after loads
 * and resets to check that every resource created is also released.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "platform/framework/message_box.h"
#include "platform/gpu/objects.h"
#include "scene/tests/counted_objects.h"
#include "scene/tests/offscreen_device.h"
#include "scene/velmora3d.h"

namespace {

class TextureLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from sharing one file.
    dir_ = std::filesystem::temp_directory_path() / ("orvane_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    image_ = (dir_ / "skin.png").string();
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // A 2 by 2 image with four channels, so each row is 8 bytes. If it cannot be written, the test
    // stops here.
    ASSERT_NE(stbi_write_png(image_.c_str(), 2, 2, 4, pixels, 8), 0);
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  OffscreenDevice gpu_;
  // The tests read the message boxes shown while loading from this.
  framework::RecordingMessageBox messages_;
  std::filesystem::path dir_;
  std::string image_;
};

TEST_F(TextureLoading, AnImageFileBecomesTheMaterialsView) {
  CMaterial material;
  material.m_texturePath = image_;
  EXPECT_TRUE(material.LoadTexture(gpu_.device));
  ASSERT_NE(material.m_pTextureView, nullptr);
  EXPECT_EQ(material.m_pTextureView->Width(), 2);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(material.m_texturePath, image_);
  // No scene owns this material, so the test releases the view itself.
  material.m_pTextureView->Release();
}

TEST_F(TextureLoading, AMissingFileShowsOneMessageAndEmptiesThePath) {
  CMaterial material;
  material.m_texturePath = "no such skin.png";
  EXPECT_FALSE(material.LoadTexture(gpu_.device));
  EXPECT_EQ(messages_.Texts(), (std::vector<std::string>{"no such skin.pngの読み込みに失敗しました。"}));
  EXPECT_EQ(messages_.messages[0].buttons, framework::MessageButtons::Ok);
  EXPECT_TRUE(material.m_texturePath.empty());
  EXPECT_EQ(material.m_pTextureView, nullptr);
  // The failure emptied the path, so this load takes the empty-path route: it succeeds and shows
  // no second message.
  EXPECT_TRUE(material.LoadTexture(gpu_.device));
  EXPECT_EQ(messages_.messages.size(), 1u);
}

TEST_F(TextureLoading, AnEmptyPathReleasesTheOldViewAndSucceeds) {
  int destroyed = 0;
  CMaterial material;
  material.m_pTextureView = new CountedTextureView(destroyed);
  EXPECT_TRUE(material.LoadTexture(gpu_.device));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(material.m_pTextureView, nullptr);
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(TextureLoading, LoadAllTexturesSkipsMaterialsWithoutAPath) {
  int destroyed = 0;
  CVelmora3D scene;
  scene.m_pDevice = gpu_.device;
  scene.m_materials.resize(3);
  scene.m_materials[0].m_texturePath = image_;
  scene.m_materials[1].m_pTextureView = new CountedTextureView(destroyed);
  scene.m_materials[2].m_texturePath = image_;
  // Material 1 has no path, so its counted view survives loading. Materials 0 and 2 name one file
  // and get one shared view.
  scene.LoadAllTextures();
  EXPECT_NE(scene.m_materials[0].m_pTextureView, nullptr);
  EXPECT_EQ(scene.m_materials[2].m_pTextureView, scene.m_materials[0].m_pTextureView);
  EXPECT_EQ(destroyed, 0);
  const int live = gpu::Resource::LiveCount();
  scene.Reset();
  // Reset releases the counted view and lowers the live count by two.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(gpu::Resource::LiveCount(), live - 2);
  scene.m_pDevice = nullptr;
}

TEST_F(TextureLoading, MaterialsNamingOneFileShareOneViewThatEachReleases) {
  CVelmora3D scene;
  scene.m_pDevice = gpu_.device;
  scene.m_materials.resize(4);
  for (CMaterial& material : scene.m_materials) material.m_texturePath = image_;
  const int before = gpu::Resource::LiveCount();
  scene.LoadAllTextures();
  // This is the number of resources one file's load creates. Four materials naming the file add
  // only this many.
  const int oneFile = gpu::Resource::LiveCount() - before;
  EXPECT_GT(oneFile, 0);
  for (const CMaterial& material : scene.m_materials) EXPECT_EQ(material.m_pTextureView, scene.m_materials[0].m_pTextureView);

  // A material reloaded alone (after its dialog) reads the file afresh and
  // leaves the others' view alive.
  EXPECT_TRUE(scene.m_materials[1].LoadTexture(gpu_.device));
  // A lone reload makes a second view, doubling the count, while the other three keep the first
  // one.
  EXPECT_NE(scene.m_materials[1].m_pTextureView, scene.m_materials[0].m_pTextureView);
  EXPECT_EQ(gpu::Resource::LiveCount() - before, 2 * oneFile);
  EXPECT_EQ(scene.m_materials[3].m_pTextureView->Width(), 2);

  // The count returns to where it started only once every material has released its reference to
  // the shared view.
  scene.Reset();
  EXPECT_EQ(gpu::Resource::LiveCount(), before);
  scene.m_pDevice = nullptr;
}

TEST_F(TextureLoading, AFailingFileIsToldOnceAndLostByEveryMaterialNamingIt) {
  CVelmora3D scene;
  scene.m_pDevice = gpu_.device;
  scene.m_materials.resize(3);
  for (CMaterial& material : scene.m_materials) material.m_texturePath = "lost.png";
  scene.LoadAllTextures();
  // One message is shown for the path, though three materials name it, and every one of them loses
  // the path.
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"lost.pngの読み込みに失敗しました。"});
  for (const CMaterial& material : scene.m_materials) {
    EXPECT_TRUE(material.m_texturePath.empty());
    EXPECT_EQ(material.m_pTextureView, nullptr);
  }
  scene.m_pDevice = nullptr;
}

TEST_F(TextureLoading, EveryFailingMaterialShowsItsOwnMessage) {
  CVelmora3D scene;
  scene.m_pDevice = gpu_.device;
  scene.m_materials.resize(3);
  scene.m_materials[0].m_texturePath = "a.bmp";
  scene.m_materials[1].m_texturePath = image_;
  scene.m_materials[2].m_texturePath = "c.jpg";
  scene.LoadAllTextures();
  // Each distinct failing path gets its own message, in material order, and the good file between
  // them still loads.
  EXPECT_EQ(messages_.Texts(),
            (std::vector<std::string>{"a.bmpの読み込みに失敗しました。", "c.jpgの読み込みに失敗しました。"}));
  EXPECT_NE(scene.m_materials[1].m_pTextureView, nullptr);
  scene.Reset();
  scene.m_pDevice = nullptr;
}

}  // namespace
