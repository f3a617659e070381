// Speed of the exporters on an ordinary large model (one million corners,
// a 600-frame animation of 40 bones) against writing the same bytes with one
// plain fprintf per line. Files go to /dev/shm when it exists, so that the
// disk does not decide the figures.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "document/exporters.h"
#include "document/tests/reference_writers.h"
#include "document/tests/test_scenes.h"

namespace {

constexpr int kCorners = 1000002;
constexpr int kVertices = 250000;
constexpr int kFrames = 600;
constexpr int kBones = 40;

// Built once, on the first call, with the fixed seed 2026, so every benchmark and every run writes
// identical data. g_pScene is pointed at it because the exporters read the scene only through that
// global.
CVelmora3D& Scene() {
  static std::unique_ptr<CVelmora3D> scene = [] {
    auto made = std::make_unique<CVelmora3D>();
    FillRandomScene(*made, 2026, kCorners, kVertices, kFrames, kBones, false);
    made->m_fpsChoice = 1;
    g_pScene = made.get();
    return made;
  }();
  return *scene;
}

// The process id in the name keeps concurrent runs from writing the same file. /dev/shm is checked
// on every call; the system temp folder is used when it is absent.
std::string OutputPath(const std::string& name) {
  struct stat info;
  const std::string folder =
      stat("/dev/shm", &info) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  return folder + "/orvane-bench-" + std::to_string(getpid()) + "-" + name;
}

// Gives 0 when stat fails, so a missing file shows as zero throughput instead of stopping the run.
size_t FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

template <typename Write>
void Run(benchmark::State& state, const std::string& name, Write write) {
  // Builds the scene before the timed loop, so its construction is not charged to the first
  // iteration.
  Scene();
  const std::string path = OutputPath(name);
  for (auto _ : state) {
    if (!write(path)) state.SkipWithError("the write failed");
  }
  // The bytes are the iterations times the size of the last file written, since every iteration
  // writes the same content. For 3 iterations of a 50 MB file, 150 MB is reported.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileSize(path)));
  std::remove(path.c_str());
}

// The stdio baseline counts as a success only when fclose succeeds, which covers buffered writes
// that fail when they are flushed at close.
bool Fprintf(const std::string& path, void (*write)(std::FILE*)) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  write(file);
  return std::fclose(file) == 0;
}

void ScriptWriter(benchmark::State& state) {
  Run(state, "model.js", [](const std::string& path) { return ExportScript(path); });
}

void ScriptFprintf(benchmark::State& state) {
  Run(state, "model-fprintf.js", [](const std::string& path) {
    return Fprintf(path, [](std::FILE* f) { ReferenceScript(f, Scene(), "model"); });
  });
}

void MqoWriter(benchmark::State& state) {
  Run(state, "model.mqo", [](const std::string& path) { return ExportMqo(path, 1.0f); });
}

void MqoFprintf(benchmark::State& state) {
  Run(state, "model-fprintf.mqo", [](const std::string& path) {
    // Code page 932 is given explicitly. It is the export encoding that ExportMqo reads once a
    // script export has switched it, and ScriptWriter is registered, and so run, earlier.
    return Fprintf(path, [](std::FILE* f) { ReferenceMqo(f, Scene(), 1.0f, framework::TextEncoding::CodePage932); });
  });
}

}  // namespace

// Three timed iterations each, reported in milliseconds. The benchmarks run in registration order.
BENCHMARK(ScriptWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScriptFprintf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MqoWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MqoFprintf)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
