// Load speed and peak memory: our reader against Assimp's aiImportFile (no
// post-processing) on the largest test file and on a generated binary FBX
// of about one million triangles. Not a test; run by hand:
//   fbx_bench [--benchmark_filter=...]
// Time per iteration is the steady state of repeated loads in one process;
// single_load_ms and peak_MB come from one load in a fresh process.

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/bench/reader_load.h"
#include "platform/fbx/fbx.h"
#include "platform/fbx/tests/binary_writer.h"

namespace {

const std::string kLargestTestFile = "/usr/share/assimp/models/FBX/embedded_ascii/box_embedded_texture_fragmented.fbx";

// An ASCII FBX 7.4 scene with one geometry, model and material, connected to each other.
// `MakeGrid` parses it and splices the mesh arrays into the parsed records, so the skeleton
// carries only the structure around them.
constexpr char kSkeleton[] = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "",1
		P: "UnitScaleFactor", "double", "Number", "",1.0
	}
}
Definitions:  {
	Version: 100
	Count: 3
	ObjectType: "Model" {
		Count: 1
	}
	ObjectType: "Geometry" {
		Count: 1
	}
	ObjectType: "Material" {
		Count: 1
	}
}
Objects:  {
	Geometry: 100, "Geometry::grid", "Mesh" {
		GeometryVersion: 124
		LayerElementNormal: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygonVertex"
			ReferenceInformationType: "Direct"
		}
		LayerElementUV: 0 {
			Version: 101
			Name: "map1"
			MappingInformationType: "ByPolygonVertex"
			ReferenceInformationType: "IndexToDirect"
		}
		LayerElementMaterial: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			Materials: *1 {
				a: 0
			}
		}
		Layer: 0 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementNormal"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementMaterial"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementUV"
				TypedIndex: 0
			}
		}
	}
	Model: 1, "Model::grid", "Mesh" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",0.0,0.0,0.0
		}
		Shading: T
		Culling: "CullingOff"
	}
	Material: 10, "Material::grey", "" {
		Version: 102
		ShadingModel: "phong"
		MultiLayer: 0
		Properties70:  {
			P: "DiffuseColor", "Color", "", "A",0.5,0.5,0.5
		}
	}
}
Connections:  {
	C: "OO",1,0
	C: "OO",100,1
	C: "OO",10,1
}
)";

// The first child with this name, or null. `MakeGrid` dereferences the result unchecked, so the
// skeleton must contain every name it asks for.
fbx::Record* Child(fbx::Record& r, const char* name) {
  for (fbx::Record& c : r.children)
    if (c.name == name) return &c;
  return nullptr;
}

fbx::Record ArrayRecord(const char* name, fbx::Array array) {
  fbx::Record r = fbx::testing::MakeRecord(name);
  fbx::testing::AddArray(r, std::move(array));
  return r;
}

// ASCII arrays parse as 64-bit; SDK files keep index arrays 32-bit.
void NarrowArrays(fbx::Record& r) {
  for (fbx::Array& a : r.arrays)
    if (a.type == fbx::ArrayType::kInt64) {
      // Converts each 64-bit value to 32 bits. After the conversion only `i32` holds data,
      // matching the type just set.
      a.type = fbx::ArrayType::kInt32;
      a.i32.assign(a.i64.begin(), a.i64.end());
      a.i64.clear();
    }
  for (fbx::Record& c : r.children) NarrowArrays(c);
}

// A wavy grid of n x n quads (two triangles each) with per-corner normals
// and indexed UVs, as exporters write them, zlib-compressed.
std::vector<uint8_t> MakeGrid(int n, bool compress) {
  // `sizeof - 1` leaves out the raw literal's terminating NUL, which is not part of the file text.
  std::vector<uint8_t> text(kSkeleton, kSkeleton + sizeof(kSkeleton) - 1);
  fbx::Document doc = fbx::ParseDocument(text);
  // Runs before the grid arrays are added, so only the skeleton's own `Materials` array is
  // narrowed; the grid's index arrays are built as 32-bit directly.
  NarrowArrays(doc.root);
  fbx::Record* geometry = Child(*Child(doc.root, "Objects"), "Geometry");
  // Vertices per row. For n = 708 that is 709 × 709 = 502,681 vertices.
  int side = n + 1;
  fbx::Array vertices, uvs, normals;
  fbx::Array polygons, uv_index;
  vertices.type = uvs.type = normals.type = fbx::ArrayType::kFloat64;
  polygons.type = uv_index.type = fbx::ArrayType::kInt32;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Height is 0.01 × ((7x + 3y) mod 11), so it stays within 0 to 0.10. For x = 2, y = 1: (14 +
      // 3) mod 11 = 6, giving 0.06.
      vertices.f64.insert(vertices.f64.end(), {x * 1.0, 0.01 * ((x * 7 + y * 3) % 11), y * 1.0});
      uvs.f64.insert(uvs.f64.end(), {x / double(n), y / double(n)});
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The quad's corners (x,y), (x+1,y), (x+1,y+1), (x,y+1). For n = 2 (side 3), x = 1, y = 0: a
      // = 1, b = 2, c = 5, d = 4.
      int a = y * side + x, b = a + 1, c = a + side + 1, d = a + side;
      // `~d` equals −(d+1) and marks the polygon's last index, as FBX polygon lists do. With d = 4
      // the stored value is −5.
      polygons.i32.insert(polygons.i32.end(), {a, b, c, ~d});
      // UVs are one per vertex, so the UV indices repeat the vertex indices without the end
      // marker.
      uv_index.i32.insert(uv_index.i32.end(), {a, b, c, d});
      // One up-pointing normal for each of the quad's four corners, matching the skeleton's
      // `ByPolygonVertex`/`Direct` mapping.
      for (int k = 0; k < 4; ++k) normals.f64.insert(normals.f64.end(), {0.0, 1.0, 0.0});
    }
  geometry->children.insert(geometry->children.begin(), ArrayRecord("PolygonVertexIndex", std::move(polygons)));
  // Inserted at the front after `PolygonVertexIndex`, so `Vertices` ends up first among the
  // geometry's children.
  geometry->children.insert(geometry->children.begin(), ArrayRecord("Vertices", std::move(vertices)));
  Child(*geometry, "LayerElementNormal")->children.push_back(ArrayRecord("Normals", std::move(normals)));
  fbx::Record* uv = Child(*geometry, "LayerElementUV");
  uv->children.push_back(ArrayRecord("UV", std::move(uvs)));
  uv->children.push_back(ArrayRecord("UVIndex", std::move(uv_index)));
  // Version 7400 matches the skeleton's header.
  return fbx::testing::WriteBinary(doc.root, {7400, compress});
}

// The benchmark inputs, built once. The grid file is written under `/tmp` with the process id in
// its name and is removed when this object is destroyed.
struct Files {
  std::string grid;
  size_t grid_decompressed = 0;
  size_t largest_size = 0;
  Files() {
    grid = "/tmp/orvane_fbx_bench_grid_" + std::to_string(getpid()) + ".fbx";
    // 708 x 708 quads: 1,002,528 triangles.
    std::vector<uint8_t> bytes = MakeGrid(708, true);
    // A second, uncompressed build only to measure the bytes the loaders must handle, reported as
    // `content_MB`.
    grid_decompressed = MakeGrid(708, false).size();
    std::FILE* f = std::fopen(grid.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::vector<uint8_t> largest;
    fbx::ReadWholeFile(kLargestTestFile, largest);
    largest_size = largest.size();
  }
  ~Files() { std::remove(grid.c_str()); }
};

Files& GetFiles() {
  // Built on first use by a benchmark and destroyed at program exit, which deletes the grid file.
  static Files files;
  return files;
}

// Our reader's load, decoding also the arrays nothing reads (normals...), as
// Assimp does.
bool LoadOursAllArrays(const std::string& path) {
  fbx::Manager* manager = fbx::Manager::Create();
  fbx::IOSettings* settings = fbx::IOSettings::Create(manager, "IOSRoot");
  settings->options.decode_unused_arrays = true;
  // Decoded, the normals count against the inflation budget too: the
  // grid's arrays then come to 8.9 times its file.
  settings->options.array_bytes_per_file_byte = 16;
  fbx::Importer* importer = fbx::Importer::Create(manager, "");
  bool ok = importer->Initialize(path.c_str(), -1, settings);
  // `Import` runs only when `Initialize` succeeded.
  if (ok) ok = importer->Import(fbx::Scene::Create(manager, "scene"));
  manager->Destroy();
  return ok;
}

bool LoadAssimp(const std::string& path) {
  // Flags 0 ask for no post-processing steps.
  const aiScene* scene = aiImportFile(path.c_str(), 0);
  bool ok = scene != nullptr;
  aiReleaseImport(scene);
  return ok;
}

// The second field of `/proc/self/statm` is resident pages; multiplied by the page size in kB.
// With 4096-byte pages, 2,500 pages give 10,000 kB. Gives 0 when the file cannot be read.
long ResidentKb() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The executable that `RunSingle` starts again; set in `main`.
std::string g_self;

// One load in a fresh process ("fbx_bench --single ours|assimp <path>"):
// what it adds to the resident set at its peak, and how long it takes when
// nothing is cached in the allocator.
struct Single {
  // Both stay −1 when the child's output cannot be parsed.
  double peak_mb = -1;
  double milliseconds = -1;
};

Single RunSingle(const char* which, const std::string& path) {
  Single result;
  const std::string text = fbxbench::FreshRunOutput(g_self, which, path);
  // On empty or failed output `sscanf` assigns nothing, so the −1 defaults remain.
  std::sscanf(text.c_str(), "%lf %lf", &result.peak_mb, &result.milliseconds);
  return result;
}

// The process's peak resident set (VmHWM, kB); unlike ru_maxrss it starts
// afresh with exec.
long PeakResidentKb() {
  // `sscanf` matches the literal "VmHWM:" prefix, so only that line yields a value; −1 when it is
  // absent.
  long kb = -1;
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return kb;
  char line[256];
  while (std::fgets(line, sizeof(line), f))
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

int SingleMain(const char* which, const char* path) {
  // Taken in the fresh process before loading, so the peak minus this is roughly what the load
  // added. For example, 20,000 kB before and a 120,000 kB peak print about 97.66 MB.
  long before = ResidentKb();
  auto start = std::chrono::steady_clock::now();
  // Any name other than "ours" or "ours-all" loads with Assimp.
  bool ok = std::strcmp(which, "ours") == 0       ? fbxbench::ReaderLoad(path)
            : std::strcmp(which, "ours-all") == 0 ? LoadOursAllArrays(path)
                                                  : LoadAssimp(path);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Two numbers on one line, the form `RunSingle` scans; the peak becomes −1 when the load failed.
  std::printf("%f %f\n", ok ? (PeakResidentKb() - before) / 1024.0 : -1.0, ms);
  return ok ? 0 : 1;
}

void Run(benchmark::State& state, bool (*load)(const std::string&), const char* which, const std::string& path,
         size_t content) {
  // The timed steady-state loop runs first; the single fresh-process run happens after it and is
  // not timed.
  for (auto _ : state)
    if (!load(path)) state.SkipWithError("load failed");
  Single single = RunSingle(which, path);
  state.counters["peak_MB"] = single.peak_mb;
  state.counters["single_load_ms"] = single.milliseconds;
  // Bytes to MiB (2^20 bytes).
  state.counters["content_MB"] = content / 1048576.0;
}

void BM_OursLargestTestFile(benchmark::State& s) {
  Run(s, fbxbench::ReaderLoad, "ours", kLargestTestFile, GetFiles().largest_size);
}
void BM_AssimpLargestTestFile(benchmark::State& s) {
  Run(s, LoadAssimp, "assimp", kLargestTestFile, GetFiles().largest_size);
}
void BM_OursMillionTriangles(benchmark::State& s) {
  Run(s, fbxbench::ReaderLoad, "ours", GetFiles().grid, GetFiles().grid_decompressed);
}
void BM_OursMillionTrianglesAllArrays(benchmark::State& s) {
  Run(s, LoadOursAllArrays, "ours-all", GetFiles().grid, GetFiles().grid_decompressed);
}
void BM_AssimpMillionTriangles(benchmark::State& s) {
  Run(s, LoadAssimp, "assimp", GetFiles().grid, GetFiles().grid_decompressed);
}

// Global matrices of every node of a skinned, animated file at 60 frames:
// the work of importing one animation.
void BM_OursEvaluateSkeleton60Frames(benchmark::State& state) {
  fbx::Manager* manager = fbx::Manager::Create();
  fbx::Importer* importer = fbx::Importer::Create(manager, "");
  importer->Initialize("/usr/share/assimp/models/FBX/animation_with_skeleton.fbx");
  fbx::Scene* scene = fbx::Scene::Create(manager, "scene");
  importer->Import(scene);
  double sink = 0;
  for (auto _ : state)
    for (int frame = 0; frame < 60; ++frame)
      for (int i = 0; i < scene->GetNodeCount(); ++i)
        sink += scene->GetNode(i)->EvaluateGlobalTransform(fbx::Time(frame * int64_t{769769300})).Get(3, 0);
  benchmark::DoNotOptimize(sink);
  state.counters["nodes"] = scene->GetNodeCount();
  manager->Destroy();
}

BENCHMARK(BM_OursEvaluateSkeleton60Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursLargestTestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpLargestTestFile)->Unit(benchmark::kMillisecond);
// A longer minimum time for the slower million-triangle loads.
BENCHMARK(BM_OursMillionTriangles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OursMillionTrianglesAllArrays)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AssimpMillionTriangles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // The child mode is checked before `benchmark::Initialize`, so its arguments never reach the
  // benchmark library.
  if (argc == 4 && std::strcmp(argv[1], "--single") == 0) return SingleMain(argv[2], argv[3]);
  g_self = "/proc/self/exe";
  char buffer[4096];
  // `readlink` writes no terminator, so only the n bytes it returned are taken. If it fails, the
  // `/proc/self/exe` link itself is used.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n > 0) g_self.assign(buffer, static_cast<size_t>(n));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
