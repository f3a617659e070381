// Times the model import (ImportFbxFile through CVelmora3D::SmoothAllModels)
// on the largest assimp test model and on a generated mesh of one million
// triangles, and the animation import of a motion of 100 bones and 600
// frames.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "fbximport/animation_import.h"
#include "fbximport/bench/generated_files.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("fbximport_bench_" + std::to_string(getpid()) + "_" + name)).string();
}

void ImportModel(benchmark::State& state, const std::string& path) {
  size_t triangles = 0;
  for (auto _ : state) {
    CVelmora3D scene;
    g_pScene = &scene;
    CFbxLoader loader;
    ImportFbxFile(path, loader, true);
    scene.SmoothAllModels();
    triangles = 0;
    for (const CModel& model : scene.m_models) triangles += model.m_faces.size();
    g_pScene = nullptr;
  }
  if (triangles == 0) state.SkipWithError("the model file did not import");
  state.counters["triangles"] = static_cast<double>(triangles);
}

// The largest of the assimp test models that can be opened (the larger
// transparentTest.fbx has a damaged header; neither Assimp nor our reader
// opens it): a skinned Blender mesh of 2,112 triangles.
void LargestAssimpModel(benchmark::State& state) {
  ImportModel(state, "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx");
}

void MillionTriangles(benchmark::State& state) {
  // 500 x 1000 quads: 1,000,000 triangles over 501,501 control points.
  static const std::string path = fbxbench::WriteGridModel(TempPath("grid.fbx"), 500, 1000);
  ImportModel(state, path);
}

void MotionOf100BonesAnd600Frames(benchmark::State& state) {
  static const std::string model = TempPath("bones_model.fbx");
  static const std::string motion = TempPath("bones_motion.fbx");
  static const bool written = (fbxbench::WriteMotionPair(model, motion, 100, 600), true);
  (void)written;
  CVelmora3D scene;
  g_pScene = &scene;
  CFbxLoader loader;
  ImportFbxFile(model, loader, true);
  framework::RecordingMessageBox messages;
  for (auto _ : state) {
    if (!ImportAnimationFile(motion, loader)) state.SkipWithError("the motion file did not import");
    state.PauseTiming();
    for (CModel& m : scene.m_models) m.m_animations.clear();
    state.ResumeTiming();
  }
  g_pScene = nullptr;
}

}  // namespace

BENCHMARK(LargestAssimpModel)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MotionOf100BonesAnd600Frames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"grid.fbx", "bones_model.fbx", "bones_motion.fbx"}) {
    std::error_code ignored;
    std::filesystem::remove(TempPath(name), ignored);
  }
  return 0;
}
