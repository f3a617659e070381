// Model files built to make the geometry steps multiply their work: many
// empty or one-value layer elements on a large mesh, many meshes that are
// each the costliest polygon for ear clipping, and texture coordinates
// chosen so that every vertex had the same hash in the deduplicator. Each
// is opened as the program opens a model (import, then smoothing), in a
// fresh process, for its time and the memory it adds at its peak.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "fbximport/tests/colliding_vertices.h"
#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/costly_polygon.h"

namespace {

using fbx::Record;
using namespace fbx::testing;

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("hostile_geometry_" + std::to_string(getpid()) + "_" + name))
      .string();
}

Record& Add(Record& parent, const char* name) {
  parent.children.push_back(MakeRecord(name));
  return parent.children.back();
}

Record& AddText(Record& parent, const char* name, std::string_view text) {
  Record& r = Add(parent, name);
  AddString(r, text);
  return r;
}

template <class T>
fbx::Array ArrayOf(const std::vector<T>& values) {
  fbx::Array array;
  if constexpr (std::is_same_v<T, double>) {
    array.type = fbx::ArrayType::kFloat64;
    array.f64.assign(values.begin(), values.end());
  } else {
    array.type = fbx::ArrayType::kInt32;
    array.i32.assign(values.begin(), values.end());
  }
  return array;
}

template <class T>
void AddList(Record& parent, const char* name, const std::vector<T>& values) {
  AddArray(Add(parent, name), ArrayOf(values));
}

struct MeshData {
  std::vector<double> points;     // x, y, z
  std::vector<int32_t> polygons;  // the last corner of each as ~index
  std::vector<Record> elements;   // LayerElement records
};

// A binary FBX 7.4 file (arrays deflated) of one Model per mesh.
std::string WriteMeshes(const std::string& path, std::vector<MeshData> meshes) {
  Record header = MakeRecord("FBXHeaderExtension");
  AddInt(Add(header, "FBXVersion"), 7400);
  Record objects = MakeRecord("Objects");
  Record connections = MakeRecord("Connections");
  for (size_t k = 0; k < meshes.size(); ++k) {
    const int64_t model = 1 + 2 * static_cast<int64_t>(k), geometry = model + 1;
    Record& g = Add(objects, "Geometry");
    AddInt(g, geometry);
    AddString(g, std::string("g\0\1Geometry", 11));
    AddString(g, "Mesh");
    AddList(g, "Vertices", meshes[k].points);
    AddList(g, "PolygonVertexIndex", meshes[k].polygons);
    for (Record& e : meshes[k].elements) g.children.push_back(std::move(e));
    Record& m = Add(objects, "Model");
    AddInt(m, model);
    AddString(m, std::string("m\0\1Model", 8));
    AddString(m, "Mesh");
    AddInt(Add(m, "Version"), 232);
    for (auto [child, parent] : {std::pair{model, int64_t{0}}, std::pair{geometry, model}}) {
      Record& c = Add(connections, "C");
      AddString(c, "OO");
      AddInt(c, child);
      AddInt(c, parent);
    }
  }
  Record root;
  root.children.push_back(std::move(header));
  root.children.push_back(std::move(objects));
  root.children.push_back(std::move(connections));
  const std::vector<uint8_t> bytes = WriteBinary(root, {.version = 7400, .compress = true});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

// A strip of `triangles` triangles over triangles + 2 points.
MeshData Strip(int triangles) {
  MeshData mesh;
  for (int i = 0; i < triangles + 2; ++i) mesh.points.insert(mesh.points.end(), {0.5 * i, double(i % 2), 0.0});
  for (int k = 0; k < triangles; ++k) {
    const int a = k % 2 ? k + 1 : k, b = k % 2 ? k : k + 1;
    mesh.polygons.insert(mesh.polygons.end(), {a, b, ~(k + 2)});
  }
  return mesh;
}

Record Element(const char* type, const char* mapping, const char* reference) {
  Record e = MakeRecord(type);
  AddInt(e, 0);
  AddText(e, "MappingInformationType", mapping);
  AddText(e, "ReferenceInformationType", reference);
  return e;
}

std::string g_self;

// Opens `path` in a fresh process: whether it opened, its time and the
// memory it added at its peak.
void OpenFresh(benchmark::State& state, const std::string& path) {
  double peakMb = -1, ms = -1;
  for (auto _ : state) {
    const std::string text = fbxbench::FreshRunOutput(g_self, "import", path);
    std::sscanf(text.c_str(), "%lf %lf", &peakMb, &ms);
  }
  state.counters["opened"] = peakMb >= 0;
  state.counters["import_peak_MB"] = peakMb;
  state.counters["import_ms"] = ms;
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
  std::filesystem::remove(path);
}

// A strip of range(0) triangles with range(1) UV elements by polygon
// vertex, each without values.
void EmptyUVElements(benchmark::State& state) {
  MeshData mesh = Strip(static_cast<int>(state.range(0)));
  for (int64_t i = 0; i < state.range(1); ++i)
    mesh.elements.push_back(Element("LayerElementUV", "ByPolygonVertex", "Direct"));
  OpenFresh(state, WriteMeshes(TempPath("empty_uv.fbx"), {std::move(mesh)}));
}

// The same with material elements by polygon, each without numbers.
void EmptyMaterialElements(benchmark::State& state) {
  MeshData mesh = Strip(static_cast<int>(state.range(0)));
  for (int64_t i = 0; i < state.range(1); ++i) {
    mesh.elements.push_back(Element("LayerElementMaterial", "ByPolygon", "IndexToDirect"));
  }
  OpenFresh(state, WriteMeshes(TempPath("empty_material.fbx"), {std::move(mesh)}));
}

// The same with UV elements of one value, indexed by one index.
void OneValueUVElements(benchmark::State& state) {
  MeshData mesh = Strip(static_cast<int>(state.range(0)));
  for (int64_t i = 0; i < state.range(1); ++i) {
    Record e = Element("LayerElementUV", "ByPolygonVertex", "IndexToDirect");
    AddList(e, "UV", std::vector<double>{0.25, 0.5});
    AddList(e, "UVIndex", std::vector<int32_t>{0});
    mesh.elements.push_back(std::move(e));
  }
  OpenFresh(state, WriteMeshes(TempPath("one_value_uv.fbx"), {std::move(mesh)}));
}

// range(0) meshes, each one polygon of 1,024 corners that ear clipping
// finds hardest; with range(1) 0, a convex one instead, which is fanned
// without a test: the cost of the meshes themselves.
void CostlyPolygonMeshes(benchmark::State& state) {
  MeshData mesh;
  std::vector<fbx::Vector2> polygon = CrescentPolygon(1024);
  if (state.range(1) == 0) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      const double angle = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(polygon.size());
      polygon[i] = {std::cos(angle), std::sin(angle)};
    }
  }
  for (size_t i = 0; i < polygon.size(); ++i) {
    mesh.points.insert(mesh.points.end(), {polygon[i][0], polygon[i][1], 0.0});
    mesh.polygons.push_back(static_cast<int32_t>(i));
  }
  mesh.polygons.back() = ~mesh.polygons.back();
  OpenFresh(state, WriteMeshes(TempPath("costly_polygons.fbx"),
                               std::vector<MeshData>(static_cast<size_t>(state.range(0)), mesh)));
}

// range(0) meshes, each one polygon of range(1) corners: a circle with
// every fifth corner pulled in (concave, like the outline of a letter or a
// logo) or, with range(2) 0, the circle itself, which is fanned without a
// test.
void ConcaveOutlineMeshes(benchmark::State& state) {
  MeshData mesh;
  std::vector<fbx::Vector2> polygon = GearPolygon(static_cast<int>(state.range(1)));
  for (size_t i = 0; i < polygon.size(); ++i) {
    const double angle = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(polygon.size());
    if (state.range(2) == 0) polygon[i] = {std::cos(angle), std::sin(angle)};
    mesh.points.insert(mesh.points.end(), {polygon[i][0], polygon[i][1], 0.0});
    mesh.polygons.push_back(static_cast<int32_t>(i));
  }
  mesh.polygons.back() = ~mesh.polygons.back();
  OpenFresh(state, WriteMeshes(TempPath("concave_outlines.fbx"),
                               std::vector<MeshData>(static_cast<size_t>(state.range(0)), mesh)));
}

// range(0) corners, each its own control point, whose UVs (by polygon
// vertex) made every vertex's hash the same under the former hash; with
// range(1) 0, the same corners with ordinary UVs.
void CollidingUVs(benchmark::State& state) {
  MeshVertex base{};
  base.weight = {1, 0, 0, 0};
  std::vector<MeshVertex> vertices = CollidingVertices(base, static_cast<size_t>(state.range(0)));
  if (state.range(1) == 0) {
    for (size_t i = 0; i < vertices.size(); ++i)
      vertices[i].texcoord = {float(i % 1000) / 1000, float(i / 1000) / 1000};
  }
  MeshData mesh;
  std::vector<double> uv;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const MeshVertex& v = vertices[i];
    mesh.points.insert(mesh.points.end(), {v.position.x, v.position.y, v.position.z});
    uv.insert(uv.end(), {v.texcoord.x, v.texcoord.y});
    const int corner = static_cast<int>(i);
    mesh.polygons.push_back(i % 3 == 2 ? ~corner : corner);
  }
  Record e = Element("LayerElementUV", "ByPolygonVertex", "Direct");
  AddList(e, "UV", uv);
  mesh.elements.push_back(std::move(e));
  OpenFresh(state, WriteMeshes(TempPath("colliding_uv.fbx"), {std::move(mesh)}));
}

const bool registered = [] {
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  return true;
}();

}  // namespace

// Each row at the size that multiplied the work and at ten times it; with
// no elements, the mesh alone.
BENCHMARK(EmptyUVElements)
    ->Args({200000, 2000})
    ->Args({2000000, 20000})
    ->Args({200000, 0})
    ->Args({2000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(EmptyMaterialElements)
    ->Args({250000, 4000})
    ->Args({2500000, 40000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(OneValueUVElements)
    ->Args({200000, 2000})
    ->Args({2000000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Ear clipping spends a budget that grows with the file's corners: the
// costliest polygons at sizes four and ten times apart, beside their
// plain controls.
BENCHMARK(CostlyPolygonMeshes)
    ->Args({150, 1})
    ->Args({600, 1})
    ->Args({1500, 1})
    ->Args({150, 0})
    ->Args({600, 0})
    ->Args({1500, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Real-like concave outlines, which the budget lets be clipped whole.
BENCHMARK(ConcaveOutlineMeshes)
    ->Args({3000, 200, 1})
    ->Args({3000, 200, 0})
    ->Args({1000, 1000, 1})
    ->Args({1000, 1000, 0})
    ->Args({250, 2000, 1})
    ->Args({250, 2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(CollidingUVs)
    ->Args({200001, 1})
    ->Args({2000001, 1})
    ->Args({200001, 0})
    ->Args({2000001, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
