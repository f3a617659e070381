// Motion files built to cost as much as the import's limits let through,
// one per costly construction: the import's time and, after it, the time
// of one drawn frame at a fractional frame (the models' node matrices and
// palettes). Each file is the costliest accepted: `refused_beyond` tells
// that the same construction a little larger is refused. Then the time of
// a document that names each file as often as the open's work lets it
// load. Memory is the process's peak; run one at a time to read it:
//   fbximport_bench --benchmark_filter=CostliestMotion/0

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fbximport/animation_import.h"
#include "fbximport/bench/generated_files.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/frame_time.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

namespace {

using fbxtest::FbxText;

constexpr int64_t kSecond = 46186158000;

std::string Enum(const char* name, int value) {
  return "\"" + std::string(name) + "\", \"enum\", \"\", \"\"," + std::to_string(value);
}

// A curve node of `layer` on `property` of `node`, without curves, or
// with `curve` on all three axes.
void Channel(FbxText& motion, int64_t id, int64_t node, const char* property, int64_t layer = 61, int64_t curve = 0) {
  motion.Object(fbxtest::CurveNode(id, 1.5, 0.7, 2.5)).Connect(id, layer).Connect(id, node, property);
  if (curve) motion.Connect(curve, id, "d|X").Connect(curve, id, "d|Y").Connect(curve, id, "d|Z");
}

// A cubic curve through (0, 0) and (1 s, 10) with weighted tangents.
std::string WeightedCurve(int64_t id) {
  return "\tAnimationCurve: " + std::to_string(id) + ", \"AnimCurve::\", \"\" {\n\t\tDefault: 0\n\t\tKeyVer: 4008\n" +
         "\t\tKeyTime: *2 {\n\t\t\ta: 0," + std::to_string(kSecond) + "\n\t\t}\n" +
         "\t\tKeyValueFloat: *2 {\n\t\t\ta: 0,10\n\t\t}\n\t\tKeyAttrFlags: *1 {\n\t\t\ta: 50332680\n\t\t}\n" +
         "\t\tKeyAttrDataFloat: *4 {\n\t\t\ta: 1106247680,3248488448,131077000,0\n\t\t}\n" +
         "\t\tKeyAttrRefCount: *1 {\n\t\t\ta: 2\n\t\t}\n\t}\n";
}

// A construction of `size` (channels or nodes) with a take of `frames`
// frames, its work per frame in fbx::EvaluationWork's units, and the
// size that is the costliest accepted one.
struct Construction {
  const char* name;
  int bones;  // of the model's mesh "grid"
  int size;
  std::function<uint64_t(int size)> work;
  std::function<void(FbxText&, int size)> write;
  bool one_frame = false;  // a take of one frame, bounded by the per-frame limit
};

const Construction kConstructions[] = {
    {"10,000 curve nodes without curves on a bone's translation", 1, 10000,
     [](int k) { return uint64_t(4 + 4 + k + 3); },
     [](FbxText& m, int k) {
       m.Object(fbxtest::Model(1000, "bone0", "LimbNode", {Enum("InheritType", 1)})).Connect(1000, 0);
       for (int c = 0; c < k; ++c) Channel(m, 100000 + c, 1000, "Lcl Translation");
     }},
    {"1,000 scaling curve nodes without curves on a parent of 100 bones inheriting by Rrs", 100, 1000,
     [](int k) { return uint64_t(4 + (4 + k) + 100 * (4 + 1 + k) + 2 + 100); },
     [](FbxText& m, int k) {
       m.Object(fbxtest::Model(1, "hip", "Null", {Enum("InheritType", 1)})).Connect(1, 0);
       for (int b = 0; b < 100; ++b)
         m.Object(fbxtest::Model(1000 + b, "bone" + std::to_string(b), "LimbNode", {Enum("InheritType", 2)}))
             .Connect(1000 + b, 1);
       for (int c = 0; c < k; ++c) Channel(m, 100000 + c, 1, "Lcl Scaling");
     }},
    {"a chain of 1,000 nodes with RotationActive and pre-, post- and local rotations of 1e300 degrees", 1, 1000,
     [](int n) { return uint64_t(4 + (n + 1) * 8 + 3); },
     [](FbxText& m, int n) {
       const std::string huge = "\"Vector3D\", \"Vector\", \"\",1e300,-3e299,7e298";
       const std::vector<std::string> active = {Enum("RotationActive", 1), Enum("InheritType", 1),
                                                "\"PreRotation\", " + huge, "\"PostRotation\", " + huge,
                                                "\"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",1e300,-3e299,7e298"};
       for (int i = 0; i <= n; ++i) {
         m.Object(fbxtest::Model(1000000 + i, i == n ? "bone0" : "link" + std::to_string(i), "Null", active));
         m.Connect(1000000 + i, i == 0 ? 0 : 999999 + i);
       }
     }},
    {"a mesh node with blended weighted-cubic rotation curve nodes, a take of one frame", 1, 21700,
     [](int k) { return uint64_t(4 + (4 + k * (1 + 3 * 10 + 10 + 5)) + 3); },
     [](FbxText& m, int k) {
       m.Object(fbxtest::Model(1, "grid", "Mesh", {Enum("InheritType", 1)})).Connect(1, 0);
       // The blended layer 62, by a weight that a weighted curve animates.
       m.Object("\tAnimationLayer: 62, \"AnimLayer::blended\", \"\" {\n\t\tProperties70:  {\n\t\t\tP: " +
                Enum("BlendMode", 2) + "\n\t\t\tP: \"Weight\", \"Number\", \"\", \"A\",50\n\t\t}\n\t}\n");
       m.Connect(62, 60).Object(WeightedCurve(63));
       m.Object(
           "\tAnimationCurveNode: 64, \"AnimCurveNode::Weight\", \"\" {\n\t\tProperties70:  {\n\t\t\tP: "
           "\"d|Weight\", \"Number\", \"\", \"A\",50\n\t\t}\n\t}\n");
       m.Connect(64, 62, "Weight").Connect(63, 64, "d|Weight");
       for (int c = 0; c < k; ++c) Channel(m, 100000 + c, 1, "Lcl Rotation", 62, 63);
     },
     true},
    {"a mesh node with 10,000 scaling curve nodes without curves blended by a weight of 50", 1, 10000,
     [](int k) { return uint64_t(4 + (4 + k * (1 + 1)) + 3); },
     [](FbxText& m, int k) {
       m.Object(fbxtest::Model(1, "grid", "Mesh", {Enum("InheritType", 1)})).Connect(1, 0);
       m.Object("\tAnimationLayer: 62, \"AnimLayer::blended\", \"\" {\n\t\tProperties70:  {\n\t\t\tP: " +
                Enum("BlendMode", 2) + "\n\t\t\tP: \"Weight\", \"Number\", \"\", \"A\",50\n\t\t}\n\t}\n");
       m.Connect(62, 60);
       for (int c = 0; c < k; ++c) Channel(m, 100000 + c, 1, "Lcl Scaling", 62);
     }},
    {"a chain of 1,000 nodes taking their parents apart (RrSs)", 1, 1000,
     [](int n) { return uint64_t(4 + (n + 1) * 7 + 3); },
     [](FbxText& m, int n) {
       const std::vector<std::string> rrss = {Enum("InheritType", 0),
                                              "\"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",10,20,30",
                                              "\"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\",1.01,0.99,1.02"};
       for (int i = 0; i <= n; ++i) {
         m.Object(fbxtest::Model(1000000 + i, i == n ? "bone0" : "link" + std::to_string(i), "Null", rrss));
         m.Connect(1000000 + i, i == 0 ? 0 : 999999 + i);
       }
     }},
};

// The longest take of construction `c` at `size` that the limits let
// through.
int Frames(const Construction& c, int size) {
  return c.one_frame ? 1 : static_cast<int>(std::min<uint64_t>(kAnimationWorkLimit / c.work(size), kTakeFrameLimit));
}

// The import of construction `c` at `size` with a take of `frames` onto
// `model`: whether it was accepted, and with `state` its time and that of
// one drawn frame after it.
bool Import(const std::string& model, const Construction& c, int size, int frames, benchmark::State* state) {
  const uint64_t work = c.work(size);
  FbxText motion;
  motion.Take(60, "take", 0, frames * kOneFrame60).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  c.write(motion, size);
  const std::string path = fbxtest::WriteTempFile("costliest.fbx", motion.Text());
  framework::RecordingMessageBox messages;
  CVelmora3D scene;
  g_pScene = &scene;
  CFbxLoader loader;
  ImportFbxFile(model, loader, true);
  const auto start = std::chrono::steady_clock::now();
  const bool accepted = ImportAnimationFile(path, loader);
  const auto imported = std::chrono::steady_clock::now();
  if (state && accepted) {
    Matrix4 node;
    std::vector<Matrix4> palette;
    loader.GetNodeMatrix(0, node, frames / 2.0f + 0.37f);
    loader.GetBonePalette(0, frames / 2.0f + 0.37f, palette);
    const auto drawn = std::chrono::steady_clock::now();
    state->counters["import_s"] = std::chrono::duration<double>(imported - start).count();
    state->counters["frame_ms"] = std::chrono::duration<double, std::milli>(drawn - imported).count();
    state->counters["frames"] = frames;
    state->counters["work_per_frame"] = static_cast<double>(work);
  }
  g_pScene = nullptr;
  return accepted;
}

void CostliestMotion(benchmark::State& state) {
  const Construction& c = kConstructions[state.range(0)];
  const std::string model =
      fbxbench::WriteGridModel(fbxtest::WriteTempFile("grid" + std::to_string(c.bones) + ".fbx", ""), 2, 2, c.bones);
  bool accepted = false;
  for (auto _ : state) accepted = Import(model, c, c.size, Frames(c, c.size), &state);
  if (!accepted) state.SkipWithError("the costliest accepted file was refused");
  // One frame more, or for the one-frame file half a percent more.
  state.counters["refused_beyond"] = c.one_frame ? !Import(model, c, c.size + c.size / 200, 1, nullptr)
                                                 : !Import(model, c, c.size, Frames(c, c.size) + 1, nullptr);
  state.SetLabel(c.name);
}

// The costliest document an open's sampling lets through: construction
// `c`'s costliest file named again and again, each import within what the
// files before it left of the open's work, until one is refused. The open
// itself also charges each reading again (document_open_bench's
// DocumentNamingOneFileAgain), so it stops sooner.
void DocumentOfTheCostliestMotion(benchmark::State& state) {
  const Construction& c = kConstructions[state.range(0)];
  const std::string model =
      fbxbench::WriteGridModel(fbxtest::WriteTempFile("grid" + std::to_string(c.bones) + ".fbx", ""), 2, 2, c.bones);
  const int frames = Frames(c, c.size);
  FbxText motion;
  motion.Take(60, "take", 0, frames * kOneFrame60).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  c.write(motion, c.size);
  const std::string path = fbxtest::WriteTempFile("costliest.fbx", motion.Text());
  int loaded = 0;
  uint64_t used = 0;
  for (auto _ : state) {
    framework::RecordingMessageBox messages;
    CVelmora3D scene;
    g_pScene = &scene;
    CFbxLoader loader;
    ImportFbxFile(model, loader, true);
    loaded = 0;
    used = 0;
    uint64_t work = 0;
    while (ImportAnimationFile(path, loader, kAnimationByteLimit, nullptr, kDocumentAnimationWorkLimit - used, &work)) {
      ++loaded;
      used += work;
    }
    g_pScene = nullptr;
  }
  state.counters["files_loaded"] = loaded;
  state.counters["work"] = static_cast<double>(used);
  state.SetLabel(c.name);
}

}  // namespace

BENCHMARK(CostliestMotion)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DocumentOfTheCostliestMotion)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);
