// The measurement behind fbx::EvaluationWork's weights: each path of a
// node's evaluation, timed on a scene of many nodes that all take it,
// evaluated at a time between keys as the import and the drawing do. Per
// node (or per channel, curve or bone, as each case says) the time
// (ns_each) and what the count gives it (units_each); ns_per_unit must stay
// at about 100 or below for the count to bound the time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "platform/fbx/fbx.h"
#include "platform/fbx/tests/test_support.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

namespace {

using fbx::AnimCurve;
using fbx::CurveKey;
using fbx::Interpolation;
using fbx::LayerBlend;
using fbx::Node;

constexpr int64_t kSecond = fbx::Time::kUnitsPerSecond;

std::string Vector(const char* name, double x, double y, double z) {
  char text[160];
  std::snprintf(text, sizeof text, "P: \"%s\", \"Vector3D\", \"Vector\", \"\",%.17g,%.17g,%.17g\n", name, x, y, z);
  return text;
}

std::string Enum(const char* name, int value) {
  return "P: \"" + std::string(name) + "\", \"enum\", \"\", \"\"," + std::to_string(value) + "\n";
}

// `nodes` nodes "n0", "n1", ... with the Properties70 lines `properties`,
// all under the node "p" (Properties70 `parent`), itself under the root.
std::unique_ptr<fbx::testing::Loaded> Nodes(int nodes, const std::string& properties,
                                            const std::string& parent = Enum("InheritType", 1)) {
  std::string text =
      "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::p\", \"Null\" { Properties70: {\n" + parent + "} }\n";
  std::string connections = "C: \"OO\",1,0\n";
  for (int i = 0; i < nodes; ++i) {
    const std::string id = std::to_string(100 + i);
    text +=
        "Model: " + id + ", \"Model::n" + std::to_string(i) + "\", \"Null\" { Properties70: {\n" + properties + "} }\n";
    connections += "C: \"OO\"," + id + ",1\n";
  }
  return fbx::testing::LoadText(text + "}\nConnections: {\n" + connections + "}\n");
}

CurveKey Key(double seconds, double value) {
  CurveKey key;
  key.time = static_cast<int64_t>(seconds * kSecond);
  key.value = value;
  return key;
}

// Four cubic keys over a second, their tangents weighted 0.5 and 0.2, as
// in the costliest curves the exporters write.
CurveKey Weighted(double seconds, double value) {
  CurveKey key = Key(seconds, value);
  key.interpolation = Interpolation::kCubic;
  key.right_slope = 30;
  key.next_left_slope = -20;
  key.right_weight = 0.5f;
  key.next_left_weight = 0.2f;
  return key;
}

const AnimCurve* Curve(fbx::Scene& scene, bool weighted) {
  AnimCurve* curve = scene.Add<AnimCurve>(fbx::ClassKind::kAnimCurve);
  if (weighted) {
    curve->keys_ = {Weighted(0, 0), Weighted(0.3, 20), Weighted(0.6, -10), Weighted(1, 5)};
  } else {
    curve->keys_ = {Key(0, 0), Key(1, 10)};
  }
  return curve;
}

struct Shape {
  std::string properties = Enum("InheritType", 1);
  std::string parent = Enum("InheritType", 1);
  int nodes = 1000;
  int slot = 0;             // the animated property of the channels below
  int channels = 0;         // per node
  int curves = 0;           // per channel
  bool weighted = false;    // weighted cubic curves
  int parent_scalings = 0;  // channels without curves on the parent's scaling
  // Per node, a second channel blended into the first by `blend`, its
  // weight animated when `weight_curve`.
  bool blended = false;
  LayerBlend blend = LayerBlend::kAdditive;
  bool weight_curve = false;
  int per_node = 1;  // what ns_each is per: the node's channels, curves...
};

// One evaluation of every node of `shape` at a time between keys.
void EvaluatePath(benchmark::State& state, const Shape& shape) {
  auto loaded = Nodes(shape.nodes, shape.properties, shape.parent);
  fbx::Scene& scene = *loaded->scene;
  std::vector<int32_t> positions;
  for (int i = 0; i < scene.GetNodeCount(); ++i) {
    Node& node = *scene.GetNode(i);
    const std::string name = node.GetName();
    if (name == "p") {
      node.animation_[2].resize(shape.parent_scalings);
      continue;
    }
    if (name.empty() || name[0] != 'n') continue;
    positions.push_back(i);
    for (int c = 0; c < shape.channels; ++c) {
      Node::Channel channel;
      for (int axis = 0; axis < shape.curves; ++axis) channel.curves[axis] = Curve(scene, shape.weighted);
      node.animation_[shape.slot].push_back(channel);
    }
    if (shape.blended) {
      Node::Channel base, layer;
      base.defaults = layer.defaults = {20, 30, 1.5};
      layer.layer = 1;
      layer.blend = shape.blend;
      layer.weight = 40;
      if (shape.weight_curve) layer.weight_curve = Curve(scene, false);
      node.animation_[shape.slot] = {base, layer};
    }
  }
  const fbx::GlobalTransformPlan plan(scene, positions);
  std::vector<fbx::AMatrix> globals;
  const fbx::Time time(static_cast<int64_t>(0.37 * kSecond));
  for (auto _ : state) {
    plan.Evaluate(time, globals);
    benchmark::DoNotOptimize(globals.data());
  }
  const double each = static_cast<double>(shape.nodes) * shape.per_node;
  state.counters["ns_each"] =
      benchmark::Counter(state.iterations() * each, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["units_each"] = static_cast<double>(plan.WorkPerEvaluation()) / each;
  state.counters["ns_per_unit"] = benchmark::Counter(static_cast<double>(state.iterations() * plan.WorkPerEvaluation()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::string kActive = Enum("RotationActive", 1) + Enum("InheritType", 1);

void PlainNode(benchmark::State& state) { EvaluatePath(state, {}); }
void PlainNodeHugeRotation(benchmark::State& state) {
  EvaluatePath(state, {.properties = Enum("InheritType", 1) + Vector("Lcl Rotation", 9e299, 1e300, -4e299)});
}
void RotationActive(benchmark::State& state) {
  EvaluatePath(state, {.properties = kActive + Vector("PreRotation", 10, 20, 30) + Vector("PostRotation", 5, 15, 25) +
                                     Vector("Lcl Rotation", 1, 2, 3)});
}
void RotationActiveHugeAngles(benchmark::State& state) {
  EvaluatePath(state, {.properties = kActive + Vector("PreRotation", 1e300, -3e299, 7e298) +
                                     Vector("PostRotation", 2e300, 5e299, -1e300) +
                                     Vector("Lcl Rotation", 9e299, 1e300, -4e299)});
}
// Angles just past where sin and cos leave their fast path.
void RotationActiveLargeAngles(benchmark::State& state) {
  EvaluatePath(state,
               {.properties = kActive + Vector("PreRotation", 1e10, -3e10, 7e9) +
                              Vector("PostRotation", 2e10, 5e10, -1e10) + Vector("Lcl Rotation", 9e9, 1e10, -4e10)});
}
void PivotsAndOffsets(benchmark::State& state) {
  EvaluatePath(state, {.properties = Enum("InheritType", 1) + Vector("RotationPivot", 1, 2, 3) +
                                     Vector("RotationOffset", 4, 5, 6) + Vector("ScalingPivot", 7, 8, 9) +
                                     Vector("ScalingOffset", 1, 3, 5) + Vector("Lcl Scaling", 2, 3, 4)});
}
void ParentTakenApart(benchmark::State& state) {
  EvaluatePath(state,
               {.properties = Enum("InheritType", 0) + Vector("Lcl Rotation", 10, 20, 30),
                .parent = Enum("InheritType", 1) + Vector("Lcl Rotation", 5, 6, 7) + Vector("Lcl Scaling", 2, 3, 4)});
}
void ParentScalingUndone(benchmark::State& state) {
  EvaluatePath(state, {.properties = Enum("InheritType", 2) + Vector("Lcl Translation", 1, 2, 3)});
}
// Per channel: 100 channels without curves on each node's translation.
void ChannelsWithoutCurves(benchmark::State& state) { EvaluatePath(state, {.channels = 100, .per_node = 100}); }
// Per channel: 1,000 scaling channels without curves on a parent whose 100
// children inherit by Rrs, each evaluating them again.
void ParentChannelsWithoutCurves(benchmark::State& state) {
  EvaluatePath(state, {.properties = Enum("InheritType", 2), .nodes = 100, .parent_scalings = 1000, .per_node = 1000});
}
// Per curve: ten channels of three curves a node.
void PlainCurves(benchmark::State& state) {
  EvaluatePath(state, {.slot = 1, .channels = 10, .curves = 3, .per_node = 30});
}
void WeightedCurves(benchmark::State& state) {
  EvaluatePath(state, {.slot = 1, .channels = 10, .curves = 3, .weighted = true, .per_node = 30});
}
// Per node: a layer without curves blended into slot range(0) by
// range(1) (additive, or passthrough), its weight animated by range(2).
void Blend(benchmark::State& state) {
  EvaluatePath(state, {.slot = static_cast<int>(state.range(0)),
                       .blended = true,
                       .blend = state.range(1) ? LayerBlend::kOverridePassthrough : LayerBlend::kAdditive,
                       .weight_curve = state.range(2) != 0});
}

// A model of `meshes` meshes, each skinned to `bones` bones of its own,
// and a one-frame motion file of those bones; per bone matrix (per mesh
// for meshes without bones), the time of the palettes of one frame, each
// into a list of its own as the import stores them.
void BoneMatrices(benchmark::State& state) {
  const int meshes = static_cast<int>(state.range(0)), bones = static_cast<int>(state.range(1));
  fbxtest::FbxText model, motion;
  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  model.Object(fbxtest::Material(10, "m", "lambert", {}));
  for (int m = 0; m < meshes; ++m) {
    const int64_t node = 1000000 + 10 * m;
    model.Object(fbxtest::Model(node, "mesh" + std::to_string(m), "Mesh"));
    model.Object(fbxtest::Geometry(node + 1, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
    model.Object(fbxtest::Skin(node + 2, "skin"));
    model.Connect(node, 0).Connect(node + 1, node).Connect(10, node).Connect(node + 2, node + 1);
    for (int b = 0; b < bones; ++b) {
      const int64_t bone = 10000000 + 10 * (m * bones + b);
      const std::string name = "bone" + std::to_string(m * bones + b);
      model.Object(fbxtest::Model(bone, name, "LimbNode")).Connect(bone, 0);
      model.Object(fbxtest::Cluster(bone + 1, "c", {0}, {1}, identity))
          .Connect(bone + 1, node + 2)
          .Connect(bone, bone + 1);
      motion.Object(fbxtest::Model(bone, name, "LimbNode", {"\"InheritType\", \"enum\", \"\", \"\",1"}));
      motion.Connect(bone, 0);
    }
  }
  motion.Take(60, "take", 0, kSecond / 60).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  framework::RecordingMessageBox messages;
  CVelmora3D scene;
  g_pScene = &scene;
  CFbxLoader loader;
  ImportFbxFile(fbxtest::WriteTempFile("bones_model.fbx", model.Text()), loader, true);
  if (!loader.LoadAnimation(fbxtest::WriteTempFile("bones_motion.fbx", motion.Text()).c_str())) {
    state.SkipWithError("the motion file did not load");
  }
  float frame = 0;
  for (auto _ : state) {
    frame = frame == 0 ? 0.5f : 0;  // a new time, so that the nodes are evaluated again
    std::vector<std::vector<Matrix4>> palettes(meshes);
    for (int m = 0; m < meshes; ++m) loader.GetBonePalette(m, frame, palettes[m]);
    benchmark::DoNotOptimize(palettes.data());
  }
  g_pScene = nullptr;
  state.counters["ns_each"] = benchmark::Counter(static_cast<double>(state.iterations()) * meshes * std::max(bones, 1),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(PlainNode);
BENCHMARK(PlainNodeHugeRotation);
BENCHMARK(RotationActive);
BENCHMARK(RotationActiveLargeAngles);
BENCHMARK(RotationActiveHugeAngles);
BENCHMARK(PivotsAndOffsets);
BENCHMARK(ParentTakenApart);
BENCHMARK(ParentScalingUndone);
BENCHMARK(ChannelsWithoutCurves);
BENCHMARK(ParentChannelsWithoutCurves);
BENCHMARK(PlainCurves);
BENCHMARK(WeightedCurves);
BENCHMARK(Blend)->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}});
BENCHMARK(BoneMatrices)->Args({1000, 1})->Args({1, 1000})->Args({20, 128})->Args({1000, 0});
