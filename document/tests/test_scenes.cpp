/*
 * Builds the scenes that the document tests export, plus file helpers. SceneFixture puts its own
 * scene into the global g_pScene and restores the previous pointer when destroyed, so nested
 * fixtures must end in reverse order. FillSmallScene sets fixed values that reach each line form
 * of the writers. FillRandomScene draws everything from a seeded mt19937, so a seed and its sizes
 * rebuild the same scene, and in wild mode it replaces about one value in eight. TempFolder makes
 * a unique folder under the system temp directory and removes it with its contents.
 */
#include "document/tests/test_scenes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

// previous_ is read before g_pScene is overwritten, so the destructor can put back whatever was
// installed before.
SceneFixture::SceneFixture() : scene_(std::make_unique<CVelmora3D>()), previous_(g_pScene) { g_pScene = scene_.get(); }

SceneFixture::~SceneFixture() { g_pScene = previous_; }

namespace {

Matrix4 MatrixFrom(float base) {
  Matrix4 m;
  // Element e is base + 0.125·e − 1. For example, base 0 gives −1, −0.875, …, 0.875. Multiples of
  // 0.125 print exactly at any decimal count.
  for (int e = 0; e < 16; ++e) m.m[e] = base + 0.125f * static_cast<float>(e) - 1.0f;
  return m;
}

CFace Face(int material, std::vector<int> indices, std::vector<Float2> uvs) {
  CFace face;
  face.m_material = material;
  face.m_indices = std::move(indices);
  face.m_uvs = std::move(uvs);
  for (size_t k = 0; k < face.m_indices.size(); ++k) {
    const float t = static_cast<float>(face.m_indices[k]);
    // Each corner's normal is (0, index/8, −1); index 3 gives y = 0.375.
    face.m_cornerNormals.push_back({{0.0f, t / 8.0f, -1.0f}, {0}});
  }
  return face;
}

}  // namespace

void FillSmallScene(CVelmora3D& scene) {
  CMaterial textured;
  textured.SetName("Skin");
  textured.m_color = {1.0f, 0.5f, 0.25f, 0.75f};
  textured.m_diffuse = 0.8f;
  textured.m_ambient = 0.6f;
  textured.m_emissive = 0.1f;
  textured.m_specular = 0.3f;
  textured.m_power = 12.5f;
  textured.m_texturePath = "C:\\textures\\skin.png";
  CMaterial plain(3);
  CMaterial balloon;
  balloon.SetName("TavroFukidashiMaterial");
  // It has a texture path, yet the script writer must write "Fukidashi" for it instead of a
  // texture.
  balloon.m_texturePath = "balloon.png";
  scene.m_materials = {textured, plain, balloon};

  CModel model;
  model.m_name = "Body";
  model.m_smoothingAngle = 89.5f;
  model.m_positions = {{0.0f, 0.0f, 0.0f},  {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f},
                       {0.0f, 1.0f, -0.5f}, {-1.5f, 2.25f, 3.0f}, {0.3333f, -0.0001f, 100.0f}};
  // 2.9 tests the truncation of bone indices to int.
  model.m_boneIndices = {{0, 1, 0, 0}, {1, 0, 0, 0}, {2.9f, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 2, 3}};
  model.m_boneWeights = {{1, 0, 0, 0},         {0.5f, 0.5f, 0, 0},         {0.25f, 0.75f, 0, 0},
                         {1, 0, 0, 0},         {0.25f, 0.25f, 0.25f, 0.25f}, {0.7f, 0.2f, 0.1f, 0}};
  // The five-corner face yields no exported corners. The fourth face has two UVs for three corners
  // and the fifth has three for four, so the missing corners take 0,0.
  model.m_faces = {
      Face(0, {0, 1, 2}, {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}),
      Face(1, {0, 2, 3, 4}, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}}),
      Face(0, {0, 1, 2, 3, 4}, {}),
      Face(2, {3, 4, 5}, {{0.25f, 0.5f}, {0.75f, 1.0f}}),
      Face(1, {1, 2, 4, 5}, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}}),
  };
  BoneAnimation walk;
  walk.name = "Walk";
  // Walk has five frames of two bones each; Pose has no frames, so only its material list is
  // written.
  for (int f = 0; f < 5; ++f) walk.frames.push_back({MatrixFrom(static_cast<float>(f)), MatrixFrom(10.0f + f)});
  BoneAnimation pose;
  pose.name = "Pose";
  model.m_animations = {walk, pose};
  scene.m_models = {model};
  scene.m_animationMaterials = {{2, 0, 1}, {}};
}

void FillRandomScene(CVelmora3D& scene, unsigned seed, int corners, int vertices, int frames, int bones, bool wild) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> vertex(0, vertices - 1);
  std::uniform_int_distribution<uint32_t> bits;
  const float specials[] = {-0.0f, 1e30f, -3e38f, 1e-40f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                            0.00005f, -0.00005f, 0.03125f};
  const auto value = [&](float ordinary) {
    // Wild values: half of them come from the specials list, half from random 32-bit patterns,
    // which may be NaN, infinite or denormal.
    if (!wild || random() % 8 != 0) return ordinary;
    if (random() % 2 == 0) return specials[random() % std::size(specials)];
    const uint32_t b = bits(random);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
  };

  scene.m_materials.clear();
  const int materials = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < materials; ++i) {
    CMaterial material(i);
    material.m_color = {value(unit(random)), value(unit(random)), value(unit(random)), value(unit(random))};
    material.m_ambient = value(unit(random));
    material.m_power = value(unit(random) * 100.0f);
    if (i % 2 == 1) material.m_texturePath = "tex/t" + std::to_string(i) + ".png";
    scene.m_materials.push_back(material);
  }
  CModel model;
  model.m_name = "Random";
  model.m_smoothingAngle = value(unit(random) * 180.0f);
  for (int v = 0; v < vertices; ++v) {
    model.m_positions.push_back({value(coordinate(random)), value(coordinate(random)), value(coordinate(random))});
    // Braced initialisers evaluate left to right, so the draws keep their order and the seed
    // reproduces the scene. Only the first bone index can be given a wild value.
    model.m_boneIndices.push_back({value(static_cast<float>(random() % 60)), static_cast<float>(random() % 60),
                                   static_cast<float>(random() % 60), static_cast<float>(random() % 60)});
    model.m_boneWeights.push_back({value(unit(random)), unit(random), unit(random), unit(random)});
  }
  model.m_faces.reserve(static_cast<size_t>(corners / 3));
  // corners/3 triangles, rounded down: 300 gives 100 faces.
  for (int c = 0; c + 3 <= corners; c += 3) {
    CFace face;
    // Face materials always fall within the 1 to 4 materials made above.
    face.m_material = static_cast<int>(random() % static_cast<unsigned>(materials));
    face.m_indices = {vertex(random), vertex(random), vertex(random)};
    for (int k = 0; k < 3; ++k) {
      face.m_uvs.push_back({value(unit(random)), value(unit(random))});
      face.m_cornerNormals.push_back({{value(unit(random)), unit(random), -unit(random)}, {}});
    }
    model.m_faces.push_back(std::move(face));
  }
  BoneAnimation animation;
  animation.name = "Motion";
  for (int f = 0; f < frames; ++f) {
    std::vector<Matrix4> frame(static_cast<size_t>(bones));
    for (Matrix4& m : frame) {
      for (float& e : m.m) e = value(coordinate(random));
    }
    animation.frames.push_back(std::move(frame));
  }
  // With no frames, there is neither an animation nor a material list.
  if (frames > 0) model.m_animations.push_back(std::move(animation));
  scene.m_models = {std::move(model)};
  scene.m_animationMaterials.clear();
  if (frames > 0) {
    std::vector<int> numbers;
    // The list is the material numbers reversed: three materials give [2, 1, 0].
    for (int i = 0; i < materials; ++i) numbers.push_back(materials - 1 - i);
    scene.m_animationMaterials.push_back(numbers);
  }
  // The seed's parity picks the fps choice, so both are covered across seeds.
  scene.m_fpsChoice = static_cast<int>(seed % 2);
}

TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/orvane-document-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in place, so path_ is the folder it created.
  path_ = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path_); }

std::string ReadFile(const std::string& path) {
  // Binary mode, so line ends and the UTF-8 signature come back exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement.
  std::ofstream(path, std::ios::binary) << bytes;
}

bool FileExists(const std::string& path) {
  struct stat info;
  // Any failure of stat counts as absent.
  return stat(path.c_str(), &info) == 0;
}
