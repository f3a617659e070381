// Model files in which one object is reached through many links or many
// meshes, opened as the program's FBX open does (the import, then the
// smoothing) in a fresh process each: the time and the peak memory that the
// open adds, and how many models it gave (0 when it was refused). Each file
// at the size that used to take seconds or gigabytes, and at ten times it;
// the files in which a lookup met a list the file makes long once per entry
// of another, at four times it, each beside a plain file of its size.

#include "fbximport/bench/hostile_model_bench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/hostile_files.h"
#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/tests/lookup_files.h"
#include "scene/velmora3d.h"

namespace {


void OpenHostile(benchmark::State& state, const std::function<std::string(int)>& file) {
  const int scale = static_cast<int>(state.range(0));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fbximport_hostile_" + std::to_string(getpid()) + ".fbx");
  const std::string text = file(scale);
  std::ofstream(path, std::ios::binary) << text;
  double peakMb = -1, ms = -1, models = -1;
  for (auto _ : state) {
    const std::string output = fbxbench::FreshRunOutput("/proc/self/exe", "hostile", path.string());
    if (std::sscanf(output.c_str(), "%lf %lf %lf", &peakMb, &ms, &models) != 3) state.SkipWithError("no figures");
    state.SetIterationTime(ms / 1000);
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  state.counters["file_KB"] = static_cast<double>(text.size()) / 1024;
  state.counters["peak_MB"] = peakMb;
  state.counters["models"] = models;
}

// The issue sizes, times `scale`.
void SharedTexture(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SharedTextureFile(20000 * scale, 0, 100000); });
}
void SharedTextureOnManyMaterials(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SharedTextureFile(0, 3000 * scale, 100000); });
}
void LayerLinkedManyTimes(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::RepeatedLayerFile(3000 * scale, 3000 * scale, 1000); });
}
void SharedSkin(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SharedSkinFile(1000 * scale, 1000, 1, 1, 2000); });
}
void ClusterLinkedManyTimes(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SharedSkinFile(300 * scale, 1, 100000, 128, 10); });
}
void SkinsSharingACluster(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SkinsSharingAClusterFile(2500 * scale, 100000); });
}
void UnboundClusters(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::UnboundClustersFile(50 * scale, 3000); });
}
void BindingTable(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::BindingTableFile(5000 * scale, 5000, 40); });
}
void SharedNodeName(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SharedNodeFile(5000 * scale, 300000); });
}
void SharedMaterialName(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbxtest::SharedMaterialFile(1000 * scale, 10000, 100000); });
}

// n stacks among n takes, with a mesh; n curve nodes and nodes with
// templates of n properties (the issue sizes, times `scale`).
std::string StacksAndTakesFile(int scale) { return fbx::testing::StacksAndTakes74(20000 * scale, 20000 * scale, true); }
std::string LongNodeTemplatesFile(int scale) { return fbx::testing::LongNodeTemplates74(35000 * scale, 35000 * scale); }

// n materials sharing one CGFX implementation of n binding tables.
std::string SharedImplementationFile(int scale) {
  return fbx::testing::SharedImplementation74(20000 * scale, 20000 * scale);
}

// n materials sharing one layered texture of n textures.
std::string SharedLayeredTextureFile(int scale) {
  return fbx::testing::SharedLayeredTexture74(10000 * scale, 10000 * scale);
}

void SharedLayeredTexture(benchmark::State& state) { OpenHostile(state, SharedLayeredTextureFile); }
void PlainBesideSharedLayeredTexture(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbx::testing::PlainNodes74(SharedLayeredTextureFile(scale).size()); });
}
// A texture without a file of n such inputs.
std::string TextureInputsFile(int scale) { return fbx::testing::TextureInputs74(50000 * scale); }

void TextureInputs(benchmark::State& state) { OpenHostile(state, TextureInputsFile); }
void PlainBesideTextureInputs(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbx::testing::PlainNodes74(TextureInputsFile(scale).size()); });
}
void SharedImplementation(benchmark::State& state) { OpenHostile(state, SharedImplementationFile); }
void PlainBesideSharedImplementation(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbx::testing::PlainNodes74(SharedImplementationFile(scale).size()); });
}
void StacksAndTakes(benchmark::State& state) { OpenHostile(state, StacksAndTakesFile); }
void PlainBesideStacksAndTakes(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbx::testing::PlainNodes74(StacksAndTakesFile(scale).size()); });
}
void LongNodeTemplates(benchmark::State& state) { OpenHostile(state, LongNodeTemplatesFile); }
void PlainBesideLongNodeTemplates(benchmark::State& state) {
  OpenHostile(state, [](int scale) { return fbx::testing::PlainNodes74(LongNodeTemplatesFile(scale).size()); });
}

}  // namespace

int HostileSingleMain(const char* path) {
  const long before = fbxbench::StatusKb("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  CVelmora3D scene;
  g_pScene = &scene;
  size_t models = 0;
  {
    CFbxLoader loader;
    ImportFbxFile(path, loader, true);
    scene.SmoothAllModels();
    models = scene.m_models.size();
  }
  g_pScene = nullptr;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%f %f %zu\n", (fbxbench::StatusKb("VmHWM:") - before) / 1024.0, ms, models);
  return 0;
}

#define HOSTILE(name) BENCHMARK(name)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
HOSTILE(SharedTexture);
HOSTILE(SharedTextureOnManyMaterials);
HOSTILE(LayerLinkedManyTimes);
HOSTILE(SharedSkin);
HOSTILE(ClusterLinkedManyTimes);
HOSTILE(SkinsSharingACluster);
HOSTILE(UnboundClusters);
HOSTILE(BindingTable);
HOSTILE(SharedNodeName);
HOSTILE(SharedMaterialName);
#define LOOKUP(name) BENCHMARK(name)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
LOOKUP(StacksAndTakes);
LOOKUP(PlainBesideStacksAndTakes);
LOOKUP(LongNodeTemplates);
LOOKUP(PlainBesideLongNodeTemplates);
LOOKUP(SharedImplementation);
LOOKUP(PlainBesideSharedImplementation);
LOOKUP(SharedLayeredTexture);
LOOKUP(PlainBesideSharedLayeredTexture);
LOOKUP(TextureInputs);
LOOKUP(PlainBesideTextureInputs);
