// The whole open of a model file of one million triangles through the
// document (COrvaneDoc::OnOpenDocument on the offscreen device: the import,
// the smoothing, the vertex buffers and the textures) against the plain load
// of the same file by Assimp (aiImportFile, no post-processing) and by our
// FBX reader, and against the import alone. Registered in that order: the
// open reports its time as a multiple of each of the others measured in the
// same run, and the same four once more, each in a fresh process. Run by
// hand:
//   document_open_bench [--benchmark_filter=...]

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "document/orvane_doc.h"
#include "fbximport/bench/generated_files.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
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

  bool Open(const std::string& path) {
    framework::RecordingMessageBox messages;
    return document_.OnOpenDocument(path) && !scene_.m_models.empty() && scene_.m_models[0].m_submeshes.size() == 1 &&
           scene_.m_models[0].m_submeshes[0].vertexBuffer != nullptr && messages.Texts().empty();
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
  std::printf("%f\n", ok ? ms : -1.0);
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

}  // namespace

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
