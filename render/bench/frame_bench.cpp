// One frame of a skinned model of 200,000 triangles in 20 draw groups at
// 1280 x 720, offscreen: through the scene's renderer, and through a minimal
// hand-written OpenGL frame with the same vertices, shaders and constants.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/framework/text.h"
#include "platform/gpu/bench/minimal_draw.h"
#include "platform/gpu/device.h"
#include "render/matrices.h"
#include "scene/node_matrix_provider.h"
#include "scene/paths.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

namespace {

// 20 groups of 10,000 triangles give the 200,000 triangles that both benchmarks report.
constexpr int kGroups = 20;
constexpr int kTrianglesPerGroup = 10000;
constexpr int kBones = 20;

// Every node stays at the identity at any time, so node animation adds no movement.
class StillNode : public NodeMatrixProvider {
 public:
  void GetNodeMatrix(int, Matrix4& matrix, float) const override { matrix = Matrix4::Identity(); }
};

struct Setup {
  Setup() {
    // On failure ok stays false and both benchmarks skip.
    if (!window.IsValid() || scene.InitDevice(&window) != gpu::S_OK) {
      std::fprintf(stderr, "no offscreen device: %s\n", window.Error().c_str());
      return;
    }
    scene.Resize(1280, 720);

    CModel model;
    std::vector<Matrix4> bones;
    // One frame of bone matrices, with bone b rotated by 0.01 b about Z.
    for (int b = 0; b < kBones; ++b) bones.push_back(render::RotationZ(0.01f * static_cast<float>(b)));
    model.m_animations.push_back({"Sway", {bones}});
    for (int g = 0; g < kGroups; ++g) {
      CMaterial material;
      // Colours step by 0.03 per group, so each group's constants differ.
      material.m_color = {0.3f + 0.03f * static_cast<float>(g), 0.5f, 0.8f - 0.03f * static_cast<float>(g), 1.0f};
      material.m_specular = 0.3f;
      scene.m_materials.push_back(material);
      // Groups sit 20 units apart in z, from -200 to 180.
      const float z = -200.0f + 20.0f * static_cast<float>(g);
      for (int t = 0; t < kTrianglesPerGroup; ++t) {
        // Triangles form a 100 x 100 grid: t % 100 picks a column 11.2 units apart and t / 100 a
        // row 5.6 units apart. Each group is also shifted by g in x and y.
        const float x = -560.0f + 11.2f * static_cast<float>(t % 100) + static_cast<float>(g);
        const float y = 380.0f - 5.6f * static_cast<float>(t / 100) - static_cast<float>(g);
        const int first = static_cast<int>(model.m_positions.size());
        for (const Float3& p : {Float3{x, y, z}, Float3{x + 9.0f, y, z}, Float3{x, y - 9.0f, z}}) {
          model.m_positions.push_back(p);
          // Each vertex blends four consecutive bones starting at g, wrapping at 20, with weights
          // summing to 1.
          model.m_boneIndices.push_back({static_cast<float>(g % kBones), static_cast<float>((g + 1) % kBones),
                                         static_cast<float>((g + 2) % kBones), static_cast<float>((g + 3) % kBones)});
          model.m_boneWeights.push_back({0.4f, 0.3f, 0.2f, 0.1f});
        }
        CFace face;
        face.m_material = g;
        face.m_indices = {first, first + 1, first + 2};
        const NormalRecord normal{{0, 0, 1}, {}};
        face.m_cornerNormals = {normal, normal, normal};
        face.m_uvs = {{0, 0}, {1, 0}, {0, 1}};
        model.m_faces.push_back(face);
      }
    }
    scene.m_models.push_back(std::move(model));
    scene.BuildAllBuffers();

    // The minimal frame gets the same constants per group as the renderer
    // writes: one frame drawn, then the colour of each group put in.
    scene.Render(loader);
    // The renderer's constant buffer after that frame is copied, at the size of SceneConstants,
    // into one copy per group.
    const std::vector<std::byte> bytes = scene.m_pDevice->ReadBuffer(scene.m_pConstantBuffer);
    for (int g = 0; g < kGroups; ++g) {
      // Each copy has its own allocation, so the pointers taken in BM_MinimalOpenGlFrame stay
      // valid however the vector grows.
      auto& c = constants.emplace_back(std::make_unique<SceneConstants>());
      std::memcpy(c.get(), bytes.data(), sizeof(SceneConstants));
      c->color = scene.m_materials[static_cast<size_t>(g)].m_color;
    }
    minimal = std::make_unique<gpu::bench::MinimalRenderer>(
        framework::Format("%sFBXShader.hlsl", GetExeDirectory()), 1280, 720);
    // Each submesh the scene built becomes one group of the minimal frame, with the same vertex
    // bytes and vertex count.
    for (const Submesh& group : scene.m_models[0].m_submeshes) {
      minimal->AddGroup(group.vertices.data(), group.vertices.size() * sizeof(MeshVertex),
                        static_cast<unsigned>(group.vertices.size()));
    }
    ok = minimal->Ok();
    if (!ok) std::fprintf(stderr, "minimal renderer: %s\n", minimal->Error().c_str());
  }

  // The minimal renderer is destroyed before the scene's device. The window, declared first, is
  // destroyed last, so its context outlives both.
  ~Setup() {
    minimal.reset();
    scene.ReleaseDevice();
  }

  gpu::OffscreenWindow window;
  CVelmora3D scene;
  StillNode loader;
  std::vector<std::unique_ptr<SceneConstants>> constants;
  std::unique_ptr<gpu::bench::MinimalRenderer> minimal;
  bool ok = false;
};

Setup& Shared() {
  // Built on first use and shared by both benchmarks, so setup is never timed.
  static Setup setup;
  return setup;
}

void BM_RendererFrame(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ok) {
    state.SkipWithError("no device");
    return;
  }
  // The minimal frame shares the context and binds its own framebuffer.
  setup.scene.m_pDevice->SetRenderTargets(setup.scene.m_pRenderTargetView, setup.scene.m_pDepthStencilView);
  for (auto _ : state) {
    setup.scene.Render(setup.loader);
    // Waiting for the device each iteration makes the time cover the drawing, not just its
    // submission.
    setup.scene.m_pDevice->Finish();
  }
  state.counters["triangles"] = kGroups * kTrianglesPerGroup;
}

void BM_MinimalOpenGlFrame(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ok) {
    state.SkipWithError("no device");
    return;
  }
  // The pointer list is built once, outside the timed loop.
  std::vector<const void*> constants;
  for (const auto& c : setup.constants) constants.push_back(c.get());
  for (auto _ : state) setup.minimal->Frame(constants, sizeof(SceneConstants));
  state.counters["triangles"] = kGroups * kTrianglesPerGroup;
}

// Each benchmark runs for at least 3 seconds and reports its time in milliseconds.
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MinimalOpenGlFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
