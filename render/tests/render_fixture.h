#pragma once
// A scene with its graphics objects on an offscreen context, a loader that
// hands out fixed node matrices, and helpers to place triangles on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/framework/message_box.h"
#include "platform/gpu/device.h"
#include "scene/node_matrix_provider.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

namespace render_testing {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

const Rgba kClear{30, 65, 90, 255};

// Records the calls and answers with one matrix.
class FixedNodeMatrices : public NodeMatrixProvider {
 public:
  void GetNodeMatrix(int meshIndex, Matrix4& matrix, float frame) const override {
    calls.emplace_back(meshIndex, frame);
    matrix = answer;
  }
  Matrix4 answer = Matrix4::Identity();
  mutable std::vector<std::pair<int, float>> calls;
};

// Where pixel (px, py) of a width x height view shows depth z of the world
// with the default camera (pan (0, -100), distance -1000): the projection
// worked out by hand in double precision.
inline Float3 WorldAt(double px, double py, double z, int width = 160, int height = 120) {
  const double h = 1.0 / std::tan(3.14159265358979 / 12.0);
  const double w = h / (static_cast<double>(width) / height);
  const double ndcX = 2.0 * px / width - 1.0;
  const double ndcY = 1.0 - 2.0 * py / height;
  const double depth = 1000.0 - z;  // distance in front of the camera
  return {static_cast<float>(ndcX * depth / w), static_cast<float>(100.0 + ndcY * depth / h), static_cast<float>(z)};
}

// A material that shows exactly its colour: emissive only.
inline CMaterial Flat(float r, float g, float b, float a = 1.0f) {
  CMaterial material;
  material.m_color = {r, g, b, a};
  material.m_ambient = 0.0f;
  material.m_diffuse = 0.0f;
  material.m_emissive = 1.0f;
  material.m_specular = 0.0f;
  return material;
}

// Appends triangle a b c with material slot `slot`, every corner with
// `normal`, texture coordinates (0, 0), (1, 0), (0, 1), bone 0, weight 1.
inline void AddTriangle(CModel& model, int slot, Float3 a, Float3 b, Float3 c, Float3 normal = {0, 0, -1}) {
  const int first = static_cast<int>(model.m_positions.size());
  CFace face;
  face.m_material = slot;
  for (const Float3& p : {a, b, c}) {
    model.m_positions.push_back(p);
    model.m_boneIndices.push_back({0, 0, 0, 0});
    model.m_boneWeights.push_back({1, 0, 0, 0});
  }
  face.m_indices = {first, first + 1, first + 2};
  face.m_cornerNormals = {{normal, {}}, {normal, {}}, {normal, {}}};
  face.m_uvs = {{0, 0}, {1, 0}, {0, 1}};
  model.m_faces.push_back(face);
}

// A clockwise triangle on screen with its corners at the given pixels.
inline void AddScreenTriangle(CModel& model, int slot, double x0, double y0, double x1, double y1, double x2,
                              double y2, double z = 0.0, Float3 normal = {0, 0, -1}) {
  AddTriangle(model, slot, WorldAt(x0, y0, z), WorldAt(x1, y1, z), WorldAt(x2, y2, z), normal);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = gpu::Resource::LiveCount();
    ASSERT_TRUE(window_.IsValid()) << window_.Error();
    ASSERT_EQ(scene_.InitDevice(&window_), gpu::S_OK) << (scene_.m_pDevice ? scene_.m_pDevice->LastError() : "");
  }

  void TearDown() override {
    scene_.ReleaseDevice();
    EXPECT_EQ(gpu::Resource::LiveCount(), live_) << "graphics objects left alive";
    EXPECT_TRUE(messages_.messages.empty());
  }

  // Adds `model`, builds its buffers and draws a frame.
  void Draw(CModel model) {
    scene_.m_models.push_back(std::move(model));
    scene_.BuildAllBuffers();
    scene_.Render(loader_);
  }

  Rgba Pixel(int x, int y) {
    const std::vector<std::uint8_t> pixels = scene_.m_pDevice->ReadPixels(scene_.m_pRenderTargetView);
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(scene_.m_width) + static_cast<size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }

  // What the last draw group of the last frame found in the constant buffer.
  std::unique_ptr<SceneConstants> Constants() {
    const std::vector<std::byte> bytes = scene_.m_pDevice->ReadBuffer(scene_.m_pConstantBuffer);
    auto constants = std::make_unique<SceneConstants>();
    EXPECT_EQ(bytes.size(), sizeof(SceneConstants));
    if (bytes.size() == sizeof(SceneConstants)) std::memcpy(constants.get(), bytes.data(), bytes.size());
    return constants;
  }

  framework::RecordingMessageBox messages_;
  gpu::OffscreenWindow window_;
  CVelmora3D scene_;
  FixedNodeMatrices loader_;
  int live_ = 0;
};

}  // namespace render_testing
