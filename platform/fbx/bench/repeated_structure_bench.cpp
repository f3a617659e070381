// Files that repeat their structure, read into scenes: an object id or
// name written a thousand times, a connection written a hundred times, one
// curve node linked n times at each of its three steps, a model listed
// thousands of times in an FBX 6 take, thousands of FBX 6 texture layer
// elements on a million polygons. Each at its crafted size and at ten
// times it. Every read runs once in a fresh process, held to 4 GB of
// address space and 60 s, and reports its time and the memory it added at
// its peak. Not a test; run by hand (Release):
//   fbx_structure_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/fbx.h"
#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/lookup_files.h"
#include "platform/fbx/tests/repeated_files.h"

namespace {

using fbx::testing::RepeatedLinksMotion74;
using fbx::testing::RepeatedObjects61;
using fbx::testing::RepeatedObjects74;
using fbx::testing::RepeatedTakeListing61;

constexpr int64_t kSecond = 46186158000;
constexpr int64_t kFrame = kSecond / 30;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Binary(const std::string& text, uint32_t version) {
  fbx::Document doc = fbx::ParseDocument(Bytes(text));
  fbx::testing::WriteOptions options;
  options.version = version;
  options.compress = true;
  return fbx::testing::WriteBinary(doc.root, options);
}

fbx::Array Int32s(size_t count, int32_t value) {
  fbx::Array a;
  a.type = fbx::ArrayType::kInt32;
  a.i32.assign(count, value);
  return a;
}

// FBX 6.1 binary: one node of `polygons` one-corner polygons, a material
// picked per polygon (the list holds one entry) and `elements` texture
// layer elements that pick one texture for all polygons.
std::vector<uint8_t> LegacyTextureElements(int polygons, int elements) {
  std::string t =
      "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 6100\n}\n"
      "Objects:  {\n\tModel: \"Model::box\", \"Mesh\" {\n\t\tVersion: 232\n\t\tVertices: 0,0,0\n"
      "\t\tPolygonVertexIndex: -1\n\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
      "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tMaterials: 0\n\t\t}\n";
  for (int i = 0; i < elements; ++i)
    t += "\t\tLayerElementTexture: 0 {\n\t\t\tMappingInformationType: \"AllSame\"\n"
         "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tTextureId: 0\n\t\t}\n";
  t += "\t}\n\tMaterial: \"Material::mat\", \"\" {\n\t\tShadingModel: \"phong\"\n\t}\n"
       "\tTexture: \"Texture::t\", \"TextureVideoClip\" {\n\t\tFileName: \"t.png\"\n\t}\n}\nConnections:  {\n"
       "\tConnect: \"OO\", \"Model::box\", \"Model::Scene\"\n\tConnect: \"OO\", \"Material::mat\", \"Model::box\"\n"
       "\tConnect: \"OO\", \"Texture::t\", \"Model::box\"\n}\n";
  fbx::Document doc = fbx::ParseDocument(Bytes(t));
  fbx::Record& model = *doc.root.Find("Objects")->Find("Model");
  fbx::Record& indexes = *model.Find("PolygonVertexIndex");
  indexes.values.clear();
  indexes.AddArray(Int32s(static_cast<size_t>(polygons), -1));
  fbx::testing::WriteOptions options;
  options.version = 6100;
  options.compress = true;
  return fbx::testing::WriteBinary(doc.root, options);
}


// "fbx_structure_bench --single read PATH": one read into a scene; prints
// the memory it added at its peak (MB) and its time (ms).
int SingleMain(const char* path) {
  rlimit space{rlim_t{4} << 30, rlim_t{4} << 30};
  setrlimit(RLIMIT_AS, &space);
  alarm(60);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const long before = fbxbench::StatusKb("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  fbx::Manager* manager = fbx::Manager::Create();
  fbx::Importer* importer = fbx::Importer::Create(manager, "");
  bool ok = importer->InitializeFromMemory(bytes.data(), bytes.size());
  if (ok) ok = importer->Import(fbx::Scene::Create(manager, "scene"));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const long peak = fbxbench::StatusKb("VmHWM:");
  manager->Destroy();
  std::printf("%f %f\n", ok ? (peak - before) / 1024.0 : -1.0, ms);
  return ok ? 0 : 1;
}

std::string g_self;

void Read(benchmark::State& state, const std::function<std::vector<uint8_t>()>& make) {
  const std::vector<uint8_t> bytes = make();
  char path[] = "/tmp/fbx_structure_benchXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    state.SkipWithError("cannot write the file");
    return;
  }
  close(fd);
  double peak_mb = -1, ms = -1;
  for (auto _ : state) {
    const std::string text = fbxbench::FreshRunOutput(g_self, "read", path);
    if (std::sscanf(text.c_str(), "%lf %lf", &peak_mb, &ms) != 2) peak_mb = ms = -1;
    state.SetIterationTime(ms > 0 ? ms / 1000 : 0);
  }
  unlink(path);
  if (peak_mb < 0) state.SkipWithError("the read failed, ran out of its 4 GB or passed 60 s");
  state.counters["peak_MB"] = peak_mb;
  state.counters["file_KB"] = bytes.size() / 1024.0;
}

// Row A: the model id and the material id each written `records` times,
// the material-to-model connection `links` times.
void BM_RepeatedIds74Binary(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0)), links = static_cast<int>(state.range(1));
  Read(state, [&] { return Binary(RepeatedObjects74(records, records, links), 7400); });
}
void BM_RepeatedNames61Ascii(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0)), links = static_cast<int>(state.range(1));
  Read(state, [&] { return Bytes(RepeatedObjects61(records, records, links)); });
}

// Row F: `polygons` one-corner polygons, `elements` all-same texture
// elements.
void BM_LegacyAllSameTextureElements(benchmark::State& state) {
  const int polygons = static_cast<int>(state.range(0)), elements = static_cast<int>(state.range(1));
  Read(state, [&] { return LegacyTextureElements(polygons, elements); });
}

// Row N: n links at each step of a curve node without curves, in a model
// file.
void BM_RepeatedAnimationLinksInModelFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Read(state, [&] { return Bytes(RepeatedLinksMotion74(n, n, n, false, kFrame, true)); });
}

// The motion files: stack, layer and property links, and the take's
// length in frames.
void BM_RepeatedAnimationLinksMotion(benchmark::State& state) {
  const int stack = static_cast<int>(state.range(0)), layer = static_cast<int>(state.range(1));
  const int property = static_cast<int>(state.range(2));
  const int64_t frames = state.range(3);
  Read(state, [&] { return Bytes(RepeatedLinksMotion74(stack, layer, property, false, frames * kFrame, false)); });
}

// An FBX 6.1 take listing one model `listings` times, each with an empty
// Channel "T".
void BM_RepeatedTakeListing61(benchmark::State& state) {
  const int listings = static_cast<int>(state.range(0));
  Read(state, [&] { return Bytes(RepeatedTakeListing61(listings, true)); });
}

// The lookup files of n: range(0) picks the file, range(1) is n.
std::string LookupFile(int64_t which, int n) {
  switch (which) {
    case 0: return fbx::testing::StacksAndTakes74(n, n, false);
    case 1: return fbx::testing::CurveNodeSources74(n, n);
    case 2: return fbx::testing::ManyTemplates74(n, n);
    case 3: return fbx::testing::LongLayerTemplate74(n, n);
    case 4: return fbx::testing::LongNodeTemplates74(n, n);
    case 5: return fbx::testing::LayersByNumber74(n);
    case 6: return fbx::testing::TexturePerPolygon61(n);
    case 7: return fbx::testing::AllSameTextureElements61(n, n);
    default: return fbx::testing::SpacedIds74(n);
  }
}

// Rows 0: n stacks among n takes; 1: a curve node animating n nodes with
// n curves of its own; 2: n templates of one type and n objects; 3: n
// layers with a template of n properties; 4: n nodes and curve nodes with
// templates of n properties; 5: a mesh of n layers naming n elements by
// number; 6: FBX 6, n textures picked per polygon; 7: FBX 6, n materials
// and n elements each picking one texture for all polygons; 8: n nodes of
// ids a multiple of the id table's size apart.
void BM_LookupFile(benchmark::State& state) {
  Read(state, [&] { return Bytes(LookupFile(state.range(0), static_cast<int>(state.range(1)))); });
}
// The plain file of the same size as that lookup file.
void BM_PlainFileOfLookupFileSize(benchmark::State& state) {
  Read(state, [&] {
    return Bytes(fbx::testing::PlainNodes74(LookupFile(state.range(0), static_cast<int>(state.range(1))).size()));
  });
}

#define ROW(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
ROW(BM_RepeatedIds74Binary)->Args({1000, 20})->Args({1000, 100})->Args({10000, 200})->Args({10000, 1000});
ROW(BM_RepeatedNames61Ascii)->Args({1000, 20})->Args({1000, 100})->Args({10000, 200})->Args({10000, 1000});
ROW(BM_LegacyAllSameTextureElements)->Args({1000000, 4000})->Args({10000000, 40000});
ROW(BM_RepeatedAnimationLinksInModelFile)->Arg(20)->Arg(100)->Arg(200)->Arg(1000);
ROW(BM_RepeatedAnimationLinksMotion)
    ->Args({20, 20, 25, 1 << 19})
    ->Args({200, 200, 250, 1 << 19})
    ->Args({100, 100, 100, 1 << 19})
    ->Args({1000, 1000, 1000, 1 << 19})
    ->Args({400, 400, 400, 1})
    ->Args({4000, 4000, 4000, 1});
ROW(BM_RepeatedTakeListing61)->Arg(10000)->Arg(100000);
#define LOOKUP_SIZES(row) \
  ROW(row)                \
      ->Args({0, 20000})  \
      ->Args({0, 80000})  \
      ->Args({1, 25000})  \
      ->Args({1, 100000}) \
      ->Args({2, 60000})  \
      ->Args({2, 240000}) \
      ->Args({3, 30000})  \
      ->Args({3, 120000}) \
      ->Args({4, 35000})  \
      ->Args({4, 140000}) \
      ->Args({5, 20000})  \
      ->Args({5, 80000})  \
      ->Args({6, 20000})  \
      ->Args({6, 80000})  \
      ->Args({7, 4000})   \
      ->Args({7, 16000})  \
      ->Args({8, 40000})  \
      ->Args({8, 160000})
LOOKUP_SIZES(BM_LookupFile);
LOOKUP_SIZES(BM_PlainFileOfLookupFileSize);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--single") == 0) return SingleMain(argv[3]);
  g_self = "/proc/self/exe";
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n > 0) g_self.assign(buffer, static_cast<size_t>(n));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
