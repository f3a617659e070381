// The whole open of a model file of one million triangles through the
// document (COrvaneDoc::OnOpenDocument on the offscreen device: the import,
// the smoothing, the vertex buffers and the textures) against the plain load
// of the same file by Assimp (aiImportFile, no post-processing) and by our
// FBX reader, and against the import alone. Registered in that order: the
// open reports its time as a multiple of each of the others measured in the
// same run, and the same four once more, each in a fresh process. Files of
// many materials are opened beside a plain file of their size. Run by
// hand:
//   document_open_bench [--benchmark_filter=...]

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "document/orvane_doc.h"
#include "fbximport/animation_import.h"
#include "fbximport/bench/generated_files.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/bench/reader_load.h"
#include "platform/framework/message_box.h"
#include "platform/gpu/window.h"
#include "scene/velmora3d.h"

namespace {

std::string g_self;

const std::string& ModelPath() {
  // 500 x 1000 quads: 1,000,000 triangles over 501,501 control points,
  // the arrays deflated as in a modelling tool's file.
  static const std::string path = fbxbench::WriteGridModel(
      (std::filesystem::temp_directory_path() / ("document_open_bench_" + std::to_string(getpid()) + ".fbx")).string(),
      500, 1000, 4, true);
  return path;
}

bool AssimpLoad(const std::string& path) {
  const aiScene* scene = aiImportFile(path.c_str(), 0);
  // A load that skipped the mesh would make a baseline of nothing.
  const bool ok = scene != nullptr && scene->mNumMeshes > 0;
  aiReleaseImport(scene);
  return ok;
}

bool Import(const std::string& path) {
  CVelmora3D scene;
  g_pScene = &scene;
  CFbxLoader loader;
  ImportFbxFile(path, loader, true);
  scene.SmoothAllModels();
  g_pScene = nullptr;
  return !scene.m_models.empty();
}

// The scene with its graphics objects on the offscreen device, as the
// program's view makes it, and a document that opens files into it: each
// open replaces what the one before left, as in the program.
class DeviceScene {
 public:
  DeviceScene() {
    g_pScene = &scene_;
    ok_ = window_.IsValid() && scene_.InitDevice(&window_) == gpu::S_OK;
  }
  ~DeviceScene() {
    scene_.ReleaseDevice();
    g_pScene = nullptr;
  }
  DeviceScene(const DeviceScene&) = delete;
  DeviceScene& operator=(const DeviceScene&) = delete;

  bool ok() const { return ok_; }

  // True when the file opened whole: a model whose every draw group has its
  // buffer, and no message (a texture that failed shows one).
  bool Open(const std::string& path) {
    framework::RecordingMessageBox messages;
    if (!document_.OnOpenDocument(path) || scene_.m_models.empty() || !messages.Texts().empty()) return false;
    const std::vector<Submesh>& groups = scene_.m_models[0].m_submeshes;
    return !groups.empty() &&
           std::all_of(groups.begin(), groups.end(), [](const Submesh& g) { return g.vertexBuffer != nullptr; });
  }

 private:
  gpu::OffscreenWindow window_;
  CVelmora3D scene_;
  COrvaneDoc document_;
  bool ok_ = false;
};

// The four loads, in the order they are registered and reported.
enum Contender { kAssimp, kReader, kImport, kOpen, kContenders };
constexpr const char* kNames[kContenders] = {"assimp", "reader", "import", "open"};
double g_seconds[kContenders] = {};  // per load, as measured in this run

// One load of `path` by `contender`; the open goes into `device`'s scene.
bool LoadOnce(Contender contender, const std::string& path, std::optional<DeviceScene>& device) {
  switch (contender) {
    case kAssimp: return AssimpLoad(path);
    case kReader: return fbxbench::ReaderLoad(path);
    case kImport: return Import(path);
    default: return device && device->ok() && device->Open(path);
  }
}

// The device, only for the open: the program makes it once, at start-up,
// so it is made before any timing.
void MakeDevice(Contender contender, std::optional<DeviceScene>& device) {
  if (contender == kOpen) device.emplace();
}

// "document_open_bench --single N PATH": the milliseconds of one load by
// contender N in this fresh process; the open's device is made first, as
// the program makes it at start-up.
int SingleMain(const char* which, const char* path) {
  const Contender contender = static_cast<Contender>(std::atoi(which) % kContenders);
  std::optional<DeviceScene> device;
  MakeDevice(contender, device);
  const auto start = std::chrono::steady_clock::now();
  const bool ok = LoadOnce(contender, path, device);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%f %f\n", ok ? ms : -1.0, static_cast<double>(fbxbench::StatusKb("VmHWM:")) / 1024);
  return ok ? 0 : 1;
}

double RunSingle(Contender contender, const std::string& path) {
  const std::string text = fbxbench::FreshRunOutput(g_self, std::to_string(contender), path);
  double ms = -1;
  std::sscanf(text.c_str(), "%lf", &ms);
  return ms;
}

void MillionTriangles(benchmark::State& state, Contender contender) {
  const std::string& path = ModelPath();
  std::optional<DeviceScene> device;
  MakeDevice(contender, device);
  if (device && !device->ok()) state.SkipWithError("no offscreen device");
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = LoadOnce(contender, path, device);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) state.SkipWithError("the model file did not load");
  }
  g_seconds[contender] = seconds / static_cast<double>(state.iterations());
  if (contender != kOpen) return;
  double single[kContenders];
  for (int c = 0; c < kContenders; ++c) single[c] = RunSingle(static_cast<Contender>(c), path);
  for (int c = 0; c < kOpen; ++c) {
    if (g_seconds[c] > 0) state.counters[std::string("x_") + kNames[c]] = g_seconds[kOpen] / g_seconds[c];
    if (single[c] > 0) state.counters[std::string("single_x_") + kNames[c]] = single[kOpen] / single[c];
  }
  for (int c = 0; c < kContenders; ++c) state.counters[std::string("single_ms_") + kNames[c]] = single[c];
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("document_open_bench_" + std::to_string(getpid()) + name)).string();
}

// The open of `hostile` and of `control`, a plain file of its size, each in
// a fresh process: their times, the ratio and the peak memory.
void OpenBeside(benchmark::State& state, const std::string& hostile, const std::string& control) {
  double ms = -1, peakMb = -1, controlMs = -1, controlPeakMb = -1;
  for (auto _ : state) {
    const std::string output = fbxbench::FreshRunOutput(g_self, std::to_string(kOpen), hostile);
    const std::string controlOutput = fbxbench::FreshRunOutput(g_self, std::to_string(kOpen), control);
    if (std::sscanf(output.c_str(), "%lf %lf", &ms, &peakMb) != 2 || ms < 0 ||
        std::sscanf(controlOutput.c_str(), "%lf %lf", &controlMs, &controlPeakMb) != 2 || controlMs < 0) {
      state.SkipWithError("a file did not open whole");
    }
    state.SetIterationTime(ms / 1000);
  }
  std::error_code ignored;
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(hostile, ignored)) / 1024;
  state.counters["control_KB"] = static_cast<double>(std::filesystem::file_size(control, ignored)) / 1024;
  state.counters["control_ms"] = controlMs;
  state.counters["x_control"] = ms / controlMs;
  state.counters["peak_MB"] = peakMb;
  state.counters["control_peak_MB"] = controlPeakMb;
  std::filesystem::remove(hostile, ignored);
  std::filesystem::remove(control, ignored);
}

// Faces cycling through a material per face, 15,000 on a million triangles
// at scale 4, beside the same file whose faces all take the first: the draw
// groups are found through an index, not a scan of all groups per face.
void MaterialsCycling(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int rows = 250 * scale;
  fbxbench::GridMaterials materials{3750 * scale, true, {}};
  const std::string hostile = fbxbench::WriteGridModel(TempPath("_cycling.fbx"), 500, rows, 4, true, materials);
  materials.cycle = false;
  const std::string control = fbxbench::WriteGridModel(TempPath("_control.fbx"), 500, rows, 4, true, materials);
  OpenBeside(state, hostile, control);
}

// `state.range(0)` materials, each with a texture of its own naming one
// 4096 x 4096 atlas, beside one material naming it: the atlas is decoded
// and uploaded once for all of them.
void MaterialsSharingAnAtlas(benchmark::State& state) {
  const std::string atlas = TempPath("_atlas.png");
  {
    constexpr int kSide = 4096;
    std::vector<uint8_t> pixels(size_t{kSide} * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    if (stbi_write_png(atlas.c_str(), kSide, kSide, 4, pixels.data(), kSide * 4) == 0) state.SkipWithError("no atlas");
  }
  fbxbench::GridMaterials materials{static_cast<int>(state.range(0)), true, atlas};
  const std::string hostile = fbxbench::WriteGridModel(TempPath("_shared.fbx"), 10, 10, 4, false, materials);
  materials.count = 1;
  const std::string control = fbxbench::WriteGridModel(TempPath("_single.fbx"), 10, 10, 4, false, materials);
  OpenBeside(state, hostile, control);
  std::error_code ignored;
  std::filesystem::remove(atlas, ignored);
}

// A document naming one motion file 10,000 times, imported as its open
// imports them: a file of a take of one frame on `state.range(0)` curve
// nodes without curves, which reading costs far more than sampling. Each
// reading after the first is charged against the open's work by what the
// first cost, so the open stops reading it long before the 10,000th.
void DocumentNamingOneFileAgain(benchmark::State& state) {
  const int curveNodes = static_cast<int>(state.range(0));
  fbxtest::FbxText motion;
  motion.Take(60, "take", 0, 769769300).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  motion.Object(fbxtest::Model(1, "grid", "Mesh")).Connect(1, 0);
  for (int c = 0; c < curveNodes; ++c) {
    motion.Object(fbxtest::CurveNode(100000 + c, 1.5, 0.7, 2.5)).Connect(100000 + c, 61);
    motion.Connect(100000 + c, 1, "Lcl Translation");
  }
  const std::string motionPath = TempPath("_motion.fbx");
  std::ofstream(motionPath, std::ios::binary) << motion.Text();
  const std::string model = fbxbench::WriteGridModel(TempPath("_grid.fbx"), 2, 2, 1);
  size_t loaded = 0;
  double seconds = 0;
  for (auto _ : state) {
    framework::RecordingMessageBox messages;
    CVelmora3D scene;
    g_pScene = &scene;
    CFbxLoader loader;
    ImportFbxFile(model, loader, true);
    scene.m_animationFiles.assign(10000, motionPath);
    const auto start = std::chrono::steady_clock::now();
    ImportDocumentAnimations(loader, kDocumentAnimationWorkLimit);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    loaded = scene.m_models.empty() ? 0 : scene.m_models[0].m_animations.size();
    g_pScene = nullptr;
  }
  std::error_code ignored;
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(motionPath, ignored)) / 1024;
  state.counters["files_loaded"] = static_cast<double>(loaded);
  state.counters["s_per_load"] = seconds / static_cast<double>(std::max<size_t>(loaded, 1));
  std::filesystem::remove(motionPath, ignored);
  std::filesystem::remove(model, ignored);
}

}  // namespace

BENCHMARK(DocumentNamingOneFileAgain)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MaterialsCycling)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MaterialsSharingAnAtlas)->Arg(5)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MillionTriangles, AssimpLoad, kAssimp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MillionTriangles, ReaderLoad, kReader)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MillionTriangles, Import, kImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(MillionTriangles, DocumentOpen, kOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  // The open makes the model's folder the current one: the path of this
  // executable must not depend on it.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  g_self = length > 0 ? std::string(self, static_cast<size_t>(length)) : argv[0];
  if (argc == 4 && std::strcmp(argv[1], "--single") == 0) return SingleMain(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove(ModelPath(), ignored);
  return 0;
}
