// Times the model import (ImportFbxFile through CVelmora3D::SmoothAllModels)
// on the largest assimp test model and on a generated mesh of one million
// triangles, with the peak memory of that import against the FBX reader's
// own on the same file (each in a fresh process); the animation import of a
// motion of 100 bones and 600 frames; a skinned model of 300,000 triangles
// and 60 bones imported with a motion of 600 frames; long takes on models
// of many meshes without bones; and the smoothing of meshes where very
// many faces meet at one vertex. Run by hand:
//   fbximport_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fbximport/animation_import.h"
#include "fbximport/bench/generated_files.h"
#include "fbximport/bench/hostile_model_bench.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/bench/reader_load.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

namespace {

std::string g_self;


// A model file imported by the loader and the model builder into a scene
// of its own, which is the global scene while it lives.
struct ImportedScene {
  explicit ImportedScene(const std::string& path) {
    g_pScene = &scene;
    ImportFbxFile(path, loader, true);
  }
  ~ImportedScene() { g_pScene = nullptr; }
  ImportedScene(const ImportedScene&) = delete;
  ImportedScene& operator=(const ImportedScene&) = delete;

  CVelmora3D scene;
  CFbxLoader loader;
};

// The whole import: loader, model builder and smoothing.
bool ImportWhole(const std::string& path) {
  ImportedScene imported(path);
  imported.scene.SmoothAllModels();
  return !imported.scene.m_models.empty();
}

// "fbximport_bench --single reader|import PATH": what one load adds to the
// resident set at its peak (MB) and its time (ms), in a fresh process.
int SingleMain(const char* which, const char* path) {
  const long before = fbxbench::StatusKb("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  const bool ok = std::strcmp(which, "reader") == 0 ? fbxbench::ReaderLoad(path) : ImportWhole(path);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%f %f\n", ok ? (fbxbench::StatusKb("VmHWM:") - before) / 1024.0 : -1.0, ms);
  return ok ? 0 : 1;
}

struct Single {
  double peakMb = -1;
  double milliseconds = -1;
};

Single RunSingle(const char* which, const std::string& path) {
  Single result;
  const std::string text = fbxbench::FreshRunOutput(g_self, which, path);
  std::sscanf(text.c_str(), "%lf %lf", &result.peakMb, &result.milliseconds);
  return result;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("fbximport_bench_" + std::to_string(getpid()) + "_" + name))
      .string();
}

void ImportModel(benchmark::State& state, const std::string& path) {
  size_t triangles = 0;
  for (auto _ : state) {
    ImportedScene imported(path);
    imported.scene.SmoothAllModels();
    triangles = 0;
    for (const CModel& model : imported.scene.m_models) triangles += model.m_faces.size();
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
  const Single reader = RunSingle("reader", path);
  const Single whole = RunSingle("import", path);
  state.counters["reader_peak_MB"] = reader.peakMb;
  state.counters["import_peak_MB"] = whole.peakMb;
  state.counters["peak_ratio"] = whole.peakMb / reader.peakMb;
  state.counters["import_single_ms"] = whole.milliseconds;
}

// The FBX reader alone on the same file, for the ratio of the whole import
// to the reading.
void MillionTrianglesReaderOnly(benchmark::State& state) {
  static const std::string path = fbxbench::WriteGridModel(TempPath("grid.fbx"), 500, 1000);
  for (auto _ : state) {
    if (!fbxbench::ReaderLoad(path)) state.SkipWithError("the model file did not read");
  }
}

// 300 x 500 quads (300,000 triangles) weighed by 60 bones, then a motion of
// those bones over 600 frames: the whole import and the motion's.
void SkinnedModelWithMotion(benchmark::State& state) {
  static const std::string model = fbxbench::WriteGridModel(TempPath("skinned.fbx"), 300, 500, 60);
  static const std::string motion = TempPath("skinned_motion.fbx");
  static const bool written = (fbxbench::WriteMotionPair(TempPath("unused_model.fbx"), motion, 60, 600), true);
  (void)written;
  framework::RecordingMessageBox messages;
  size_t frames = 0;
  for (auto _ : state) {
    ImportedScene imported(model);
    imported.scene.SmoothAllModels();
    if (!ImportAnimationFile(motion, imported.loader)) state.SkipWithError("the motion file did not import");
    const std::vector<CModel>& models = imported.scene.m_models;
    frames = models.empty() || models[0].m_animations.empty() ? 0 : models[0].m_animations[0].frames.size();
  }
  state.counters["frames"] = static_cast<double>(frames);
}

// Smoothing alone, of a model imported once, where very many faces meet at
// one vertex.
void SmoothImported(benchmark::State& state, const std::string& path) {
  {
    ImportedScene imported(path);
    const std::vector<CModel>& models = imported.scene.m_models;
    if (models.empty()) state.SkipWithError("the model file did not import");
    for (auto _ : state) imported.scene.SmoothAllModels();
    state.counters["triangles"] = models.empty() ? 0.0 : static_cast<double>(models[0].m_faces.size());
  }
  const Single whole = RunSingle("import", path);
  state.counters["import_peak_MB"] = whole.peakMb;
  state.counters["import_single_ms"] = whole.milliseconds;
}

void DiscOf30000Triangles(benchmark::State& state) {
  static const std::string path = fbxbench::WriteDiscModel(TempPath("disc.fbx"), 30000);
  SmoothImported(state, path);
}

void PolygonOf30000Corners(benchmark::State& state) {
  static const std::string path = fbxbench::WritePolygonModel(TempPath("polygon.fbx"), 30000);
  SmoothImported(state, path);
}

void PolygonOfAMillionCorners(benchmark::State& state) {
  static const std::string path = fbxbench::WritePolygonModel(TempPath("polygon1m.fbx"), 1000000);
  SmoothImported(state, path);
}

void MotionOf100BonesAnd600Frames(benchmark::State& state) {
  static const std::string model = TempPath("bones_model.fbx");
  static const std::string motion = TempPath("bones_motion.fbx");
  static const bool written = (fbxbench::WriteMotionPair(model, motion, 100, 600), true);
  (void)written;
  ImportedScene imported(model);
  framework::RecordingMessageBox messages;
  for (auto _ : state) {
    if (!ImportAnimationFile(motion, imported.loader)) state.SkipWithError("the motion file did not import");
    state.PauseTiming();
    for (CModel& m : imported.scene.m_models) m.m_animations.clear();
    state.ResumeTiming();
  }
}

// Imports `motion` onto the model file `model` once per iteration, the
// animations taken off again untimed; counts whether it imported.
void ImportMotionRepeatedly(benchmark::State& state, const std::string& model, const std::string& motion) {
  ImportedScene imported(model);
  framework::RecordingMessageBox messages;
  bool accepted = false;
  for (auto _ : state) {
    accepted = ImportAnimationFile(motion, imported.loader);
    state.PauseTiming();
    for (CModel& m : imported.scene.m_models) m.m_animations.clear();
    state.ResumeTiming();
  }
  state.counters["imported"] = accepted ? 1 : 0;
}

// A take of `seconds` at 60 frames per second on a model of `meshes`
// meshes without bones, each of which stores a palette of 128 matrices a
// frame: the takes that the former limit in matrices refused, and a minute
// on 20 meshes. Counts whether it imported and the memory of its frames.
void TakeOnMeshesWithoutBones(benchmark::State& state) {
  const int meshes = static_cast<int>(state.range(0)), frames = static_cast<int>(state.range(1)) * 60;
  const std::string model = TempPath("meshes.fbx"), motion = TempPath("take.fbx");
  fbxbench::WriteMeshesAndTake(model, motion, meshes, frames);
  ImportMotionRepeatedly(state, model, motion);
  state.counters["frames_MB"] = meshes * (24.0 + 128 * 64 + 16) * frames / (1 << 20);
}

// Real takes that must import: a skeleton of `bones` bones baked at 60
// frames a second for `seconds`, on a model skinned to all of them.
void BakedTake(benchmark::State& state) {
  const int bones = static_cast<int>(state.range(0)), frames = static_cast<int>(state.range(1)) * 60;
  const std::string model = fbxbench::WriteGridModel(TempPath("skeleton.fbx"), 10, 10, bones);
  const std::string motion = TempPath("baked.fbx");
  fbxbench::WriteMotion(motion, {.bones = bones, .frames = frames});
  ImportMotionRepeatedly(state, model, motion);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(motion)) / (1 << 20);
}

// Motion files as costly as the work limit lets through, on a model skinned
// to `bones` bones: the longest take whose work fits, with the costliest
// curves (weighted cubic keys), the bones under a chain of `chain` nodes
// and animated by `layers` layers, each after the first blended by an
// animated weight. The work of a frame, in fbx::EvaluationWork's units:
// per node (the scene's root, the chain, "root", the bones) 4; per bone and
// layer three channels of 1 and three curves of 10 each, and for a blended
// layer its weight curve per channel and the blends (5 + 1 + 1); the
// mesh's palette 2 and 1 per bone matrix.
struct TakeAtTheLimit {
  std::string model, motion;
  int frames;
  uint64_t work;  // of a frame
};
TakeAtTheLimit WriteTakeAtTheWorkLimit(uint64_t bones, uint64_t chain, uint64_t layers) {
  TakeAtTheLimit take;
  take.work = 4 * (2 + chain + bones) + bones * layers * 3 * (1 + 3 * 10) +
              bones * (layers - 1) * (3 * 10 + 5 + 1 + 1) + 2 + bones;
  take.frames = static_cast<int>(std::min<uint64_t>(kAnimationWorkLimit / take.work, kTakeFrameLimit));
  take.model = fbxbench::WriteGridModel(TempPath("skeleton.fbx"), 10, 10, static_cast<int>(bones));
  take.motion = TempPath("costly.fbx");
  fbxbench::WriteMotion(take.motion, {.bones = static_cast<int>(bones),
                                      .frames = take.frames,
                                      .chain = static_cast<int>(chain),
                                      .layers = static_cast<int>(layers),
                                      .baked = false});
  return take;
}

void TakeAtTheWorkLimit(benchmark::State& state) {
  const TakeAtTheLimit take = WriteTakeAtTheWorkLimit(state.range(0), state.range(1), state.range(2));
  ImportMotionRepeatedly(state, take.model, take.motion);
  state.counters["frames"] = take.frames;
  state.counters["work"] = static_cast<double>(take.frames * take.work);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(take.motion)) / (1 << 20);
}

// The costliest document an open lets through: TakeAtTheWorkLimit's file
// named again and again, imported as the open imports a document's motion
// files, each within what the files before it left of the open's work,
// until one is refused.
void DocumentOfTakesAtTheWorkLimit(benchmark::State& state) {
  const TakeAtTheLimit take = WriteTakeAtTheWorkLimit(state.range(0), state.range(1), state.range(2));
  framework::RecordingMessageBox messages;
  int loaded = 0;
  for (auto _ : state) {
    ImportedScene imported(take.model);
    loaded = 0;
    uint64_t used = 0, work = 0;
    while (ImportAnimationFile(take.motion, imported.loader, kAnimationByteLimit, nullptr,
                               kDocumentAnimationWorkLimit - used, &work)) {
      ++loaded;
      used += work;
    }
  }
  state.counters["files_loaded"] = loaded;
}

}  // namespace

BENCHMARK(BakedTake)->Args({60, 600})->Args({300, 60})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TakeAtTheWorkLimit)
    ->Args({14, 2000, 1})
    ->Args({14, 20000, 1})
    ->Args({14, 0, 64})
    ->Args({1000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DocumentOfTakesAtTheWorkLimit)->Args({14, 20000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TakeOnMeshesWithoutBones)
    ->Args({1, 300})
    ->Args({4, 120})
    ->Args({10, 30})
    ->Args({20, 15})
    ->Args({40, 10})
    ->Args({20, 60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(LargestAssimpModel)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MillionTrianglesReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MotionOf100BonesAnd600Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(SkinnedModelWithMotion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DiscOf30000Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(PolygonOf30000Corners)->Unit(benchmark::kMillisecond);
BENCHMARK(PolygonOfAMillionCorners)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  g_self = argv[0];
  if (argc == 4 && std::strcmp(argv[1], "--single") == 0) {
    return std::strcmp(argv[2], "hostile") == 0 ? HostileSingleMain(argv[3]) : SingleMain(argv[2], argv[3]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"grid.fbx", "bones_model.fbx", "bones_motion.fbx", "skinned.fbx", "skinned_motion.fbx",
                           "unused_model.fbx", "disc.fbx", "polygon.fbx", "polygon1m.fbx"}) {
    std::error_code ignored;
    std::filesystem::remove(TempPath(name), ignored);
  }
  return 0;
}
