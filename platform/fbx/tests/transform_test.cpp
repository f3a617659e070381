// Node transforms and curves against results worked out by hand.

#include <gtest/gtest.h>

#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// A parent "p" and its child "c", each with the given Properties70 lines.
std::string TwoNodes(const std::string& parent, const std::string& child) {
  // Builds a minimal FBX 7.4 text with model 1 ("p") under the root (id 0) and model 2 ("c") under
  // model 1; the given P lines go straight into each model's Properties70 block.
  return "; FBX 7.4.0 project file\nObjects: {\n"
         "Model: 1, \"Model::p\", \"Null\" { Properties70: {\n" + parent + "\n} }\n"
         "Model: 2, \"Model::c\", \"Null\" { Properties70: {\n" + child + "\n} }\n"
         "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",2,1\n}\n";
}

// std::to_string prints six decimals, so 1.0002 becomes "1.000200" and values finer than 1e-6
// would be rounded in the file.
std::string P(const char* name, double x, double y, double z) {
  return "P: \"" + std::string(name) + "\", \"Vector3D\", \"Vector\", \"\"," + std::to_string(x) + "," +
         std::to_string(y) + "," + std::to_string(z) + "\n";
}

std::string E(const char* name, int value) {
  return "P: \"" + std::string(name) + "\", \"enum\", \"\", \"\"," + std::to_string(value) + "\n";
}

// One transform check: a point in the child's space and where it must land in the scene.
struct TransformCase {
  const char* what;
  std::string parent, child;
  Vector4 point;     // in the child's space
  Vector4 expected;  // in the scene
};

TEST(Transform, the_fbx_transform_model_matches_hand_results) {
  const std::string active = E("RotationActive", 1);
  // Worked case for ZYX: (0,1,0) turned 90 degrees about Z gives (-1,0,0), and the 90 degrees
  // about X then leaves it there; with XYZ the X turn gives (0,0,1), which Z leaves alone. For
  // RrSs, (1,0,0) is scaled by the parent to (2,0,0), rotated to (0,2,0), then moved by the
  // parent-scaled translation (2,0,0), giving (2,2,0).
  std::vector<TransformCase> cases = {
      {"translation", "", P("Lcl Translation", 1, 2, 3), {0, 0, 0}, {1, 2, 3}},
      {"rotation order XYZ applies X first", "", active + P("Lcl Rotation", 90, 0, 90), {0, 1, 0}, {0, 0, 1}},
      {"rotation order ZYX applies Z first", "", active + E("RotationOrder", 5) + P("Lcl Rotation", 90, 0, 90),
       {0, 1, 0}, {-1, 0, 0}},
      {"rotation order ignored without RotationActive", "", E("RotationOrder", 5) + P("Lcl Rotation", 90, 0, 90),
       {0, 1, 0}, {0, 0, 1}},
      {"rotation about its pivot", "", P("Lcl Rotation", 0, 0, 90) + P("RotationPivot", 1, 0, 0), {2, 0, 0}, {1, 1, 0}},
      {"scaling about its pivot", "", P("Lcl Scaling", 2, 2, 2) + P("ScalingPivot", 1, 1, 1), {2, 1, 1}, {3, 1, 1}},
      {"rotation offset adds to the translation", "", P("RotationOffset", 5, 0, 0) + P("Lcl Translation", 1, 0, 0),
       {0, 0, 0}, {6, 0, 0}},
      {"scaling offset", "", P("ScalingOffset", 0, 3, 0), {0, 0, 0}, {0, 3, 0}},
      {"pre-rotation after the rotation", "", active + P("PreRotation", 0, 0, 90) + P("Lcl Rotation", 90, 0, 0),
       {0, 0, 1}, {1, 0, 0}},
      {"pre-rotation ignored without RotationActive", "", P("PreRotation", 0, 0, 90), {1, 0, 0}, {1, 0, 0}},
      {"post-rotation applies inverted", "", active + P("PostRotation", 0, 0, 90), {1, 0, 0}, {0, -1, 0}},
      {"geometric transform is not part of the node", "", P("GeometricTranslation", 9, 9, 9), {1, 0, 0}, {1, 0, 0}},
      {"inherit RSrs: parent scale after child rotation", P("Lcl Scaling", 2, 1, 1),
       E("InheritType", 1) + P("Lcl Rotation", 0, 0, 90) + P("Lcl Translation", 1, 0, 0), {1, 0, 0}, {2, 1, 0}},
      {"inherit RSrs, second point", P("Lcl Scaling", 2, 1, 1),
       E("InheritType", 1) + P("Lcl Rotation", 0, 0, 90) + P("Lcl Translation", 1, 0, 0), {0, 1, 0}, {0, 0, 0}},
      {"inherit RrSs: parent scale in the child's frame", P("Lcl Scaling", 2, 1, 1),
       E("InheritType", 0) + P("Lcl Rotation", 0, 0, 90) + P("Lcl Translation", 1, 0, 0), {1, 0, 0}, {2, 2, 0}},
      {"inherit RrSs, second point", P("Lcl Scaling", 2, 1, 1),
       E("InheritType", 0) + P("Lcl Rotation", 0, 0, 90) + P("Lcl Translation", 1, 0, 0), {0, 1, 0}, {1, 0, 0}},
      {"inherit Rrs: parent's own scale undone", P("Lcl Scaling", 2, 1, 1),
       E("InheritType", 2) + P("Lcl Rotation", 0, 0, 90) + P("Lcl Translation", 1, 0, 0), {0, 1, 0}, {1, 0, 0}},
      {"inherit Rrs keeps the parent's translation scaled", P("Lcl Scaling", 2, 1, 1),
       E("InheritType", 2) + P("Lcl Translation", 1, 0, 0), {0, 0, 0}, {2, 0, 0}},
  };
  // Each case loads its own scene, and an import failure stops the whole test at that case.
  for (const TransformCase& c : cases) {
    auto l = LoadText(TwoNodes(c.parent, c.child));
    ASSERT_TRUE(l->imported) << c.what;
    Vector4 got = FindNode(l->scene, "c")->EvaluateGlobalTransform().MultT(c.point);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-12) << c.what << " axis " << k;
  }
}

// The keys are written straight into keys_, so no FBX key parsing is involved; the curve is
// created through the scene.
AnimCurve* MakeCurve(Scene* scene, std::initializer_list<CurveKey> keys) {
  AnimCurve* curve = scene->Add<AnimCurve>(ClassKind::kAnimCurve);
  curve->keys_ = keys;
  return curve;
}

CurveKey Key(double seconds, double value, Interpolation interpolation = Interpolation::kLinear) {
  CurveKey k;
  // Seconds are turned into integer time units by truncation.
  k.time = static_cast<int64_t>(seconds * static_cast<double>(Time::kUnitsPerSecond));
  k.value = value;
  k.interpolation = interpolation;
  return k;
}

// Weights default to a third, stored as floats, which is where the 1e-7 error noted below comes
// from.
CurveKey Cubic(double seconds, double value, float right_slope, float next_left_slope, float w0 = 1.0f / 3,
               float w1 = 1.0f / 3) {
  CurveKey k = Key(seconds, value, Interpolation::kCubic);
  k.right_slope = right_slope;
  k.next_left_slope = next_left_slope;
  k.right_weight = w0;
  k.next_left_weight = w1;
  return k;
}

// Uses the same conversion as Key, so an evaluation at a key's seconds lands exactly on that key's
// time.
Time Seconds(double s) { return Time(static_cast<int64_t>(s * static_cast<double>(Time::kUnitsPerSecond))); }

TEST(Curve, interpolation_between_keys) {
  Manager* manager = Manager::Create();
  Scene* scene = Scene::Create(manager, "");
  // Worked case "cubic with slopes over 2 s": the key span is 2 s and the right slope is 3, so at
  // the middle (t = 0.5) the Hermite term t^3-2t^2+t = 0.125 is multiplied by 3*2 and gives 0.75.
  // For the flat quarter, 3t^2-2t^3 at t = 0.25 gives 0.15625.
  struct Case {
    const char* what;
    AnimCurve* curve;
    double at, expected;
  } cases[] = {
      {"linear", MakeCurve(scene, {Key(0, 0), Key(1, 10)}), 0.25, 2.5},
      {"constant", MakeCurve(scene, {Key(0, 4, Interpolation::kConstant), Key(1, 10)}), 0.9, 4},
      {"constant next", MakeCurve(scene, {Key(0, 4, Interpolation::kConstantNext), Key(1, 10)}), 0.1, 10},
      {"on a key", MakeCurve(scene, {Key(0, 4), Key(1, 10), Key(2, 0)}), 1, 10},
      {"flat cubic, half way", MakeCurve(scene, {Cubic(0, 0, 0, 0), Key(1, 1)}), 0.5, 0.5},
      {"flat cubic, a quarter", MakeCurve(scene, {Cubic(0, 0, 0, 0), Key(1, 1)}), 0.25, 0.15625},
      {"cubic with the chord's slope is a line", MakeCurve(scene, {Cubic(0, 0, 1, 1), Key(1, 1)}), 0.25, 0.25},
      {"cubic with slopes over 2 s", MakeCurve(scene, {Cubic(0, 0, 3, 0), Key(2, 0)}), 1, 0.75},
      {"weighted symmetric cubic", MakeCurve(scene, {Cubic(0, 0, 0, 0, 0.5f, 0.5f), Key(1, 1)}), 0.5, 0.5},
      {"one key", MakeCurve(scene, {Key(3, 7)}), 0, 7},
  };
  // Key weights are floats in files, so a third is 0.33333334: cubic results
  // carry that error.
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(Seconds(c.at)), c.expected, 1e-7) << c.what;
  // A curve with no keys gives back the default that is passed in.
  EXPECT_EQ(MakeCurve(scene, {})->Evaluate(Seconds(0), 42), 42);
  manager->Destroy();
}

TEST(Curve, extrapolation_before_and_after_the_keys) {
  Manager* manager = Manager::Create();
  Scene* scene = Scene::Create(manager, "");
  // Worked values for keys (0 s, 0) and (1 s, 1): with repetition, -0.25 s wraps to 0.75 s;
  // relative repetition also shifts by the per-period change of 1, giving -0.25; mirror reflects
  // 1.25 s to 0.75 s.
  struct Case {
    Extrapolation mode;
    double before, after;  // at -0.25 s and 1.25 s of keys (0 s, 0) (1 s, 1)
  } cases[] = {
      {Extrapolation::kConstant, 0, 1},
      {Extrapolation::kRepetition, 0.75, 0.25},
      {Extrapolation::kRelativeRepetition, -0.25, 1.25},
      {Extrapolation::kMirror, 0.25, 0.75},
      {Extrapolation::kKeepSlope, -0.25, 1.25},
  };
  for (const Case& c : cases) {
    AnimCurve* curve = MakeCurve(scene, {Key(0, 0), Key(1, 1)});
    curve->pre_ = curve->post_ = c.mode;
    EXPECT_NEAR(curve->Evaluate(Seconds(-0.25)), c.before, 1e-9) << static_cast<int>(c.mode);
    EXPECT_NEAR(curve->Evaluate(Seconds(1.25)), c.after, 1e-9) << static_cast<int>(c.mode);
  }
  // With one allowed repetition, 1.5 s still repeats (0.5), but 2.5 s is past it and holds the
  // last value, 1.
  AnimCurve* limited = MakeCurve(scene, {Key(0, 0), Key(1, 1)});
  limited->post_ = Extrapolation::kRepetition;
  limited->post_repetitions_ = 1;
  EXPECT_NEAR(limited->Evaluate(Seconds(1.5)), 0.5, 1e-9);
  EXPECT_NEAR(limited->Evaluate(Seconds(2.5)), 1.0, 1e-9);
  manager->Destroy();
}

TEST(Transform, every_node_of_a_ten_thousand_deep_chain_in_one_pass_equals_each_nodes_own_evaluation) {
  // Written deepest first, so that the file's order puts every child
  // before its parent; the inherit types take turns and the scale is not
  // uniform, so that each type makes a difference.
  constexpr int kDepth = 10000;
  std::string objects, connections;
  // Model i is connected to i-1, so model 1 hangs from the root (id 0) and model 10000 is the
  // deepest; InheritType cycles through 1, 2, 0 down the chain.
  for (int i = kDepth; i >= 1; --i) {
    objects += "Model: " + std::to_string(i) + ", \"Model::n" + std::to_string(i) + "\", \"Null\" { Properties70: {\n" +
               E("InheritType", i % 3) + P("Lcl Translation", 0.5, 0, 0.25) + P("Lcl Rotation", 1, 2, 3) +
               P("Lcl Scaling", 1.0002, 0.9998, 1) + "} }\n";
    connections += "C: \"OO\"," + std::to_string(i) + "," + std::to_string(i - 1) + "\n";
  }
  auto l = LoadText("; FBX 7.4.0 project file\nObjects: {\n" + objects + "}\nConnections: {\n" + connections + "}\n");
  ASSERT_TRUE(l->imported);
  // The extra node is the scene's root.
  ASSERT_EQ(l->scene->GetNodeCount(), kDepth + 1);
  // One node half way down turns with time.
  Node* turning = FindNode(l->scene, "n5000");
  // Index 1 of animation_ holds rotation channels (see the next test), and curves[2] is Z, so at
  // 0.5 s this node has turned 45 degrees.
  Node::Channel channel;
  channel.curves[2] = MakeCurve(l->scene, {Key(0, 0), Key(1, 90)});
  turning->animation_[1].push_back(channel);

  for (Time time : {Time::Infinite(), Seconds(0.5)}) {
    const std::vector<AMatrix> globals = l->scene->EvaluateGlobalTransforms(time);
    ASSERT_EQ(globals.size(), static_cast<size_t>(kDepth + 1));
    for (int depth : {0, 1, 2, 3, 4999, 5000, 5001, kDepth}) {
      Node* node = depth == 0 ? l->scene->GetRootNode() : FindNode(l->scene, "n" + std::to_string(depth));
      int position = 0;
      while (l->scene->GetNode(position) != node) ++position;
      // The comparison is exact, so the one-pass evaluation must give bit-identical results to the
      // per-node call.
      EXPECT_EQ(globals[position], node->EvaluateGlobalTransform(time)) << depth;
    }
  }
  // The rest matrices kept when the scene was built are what a walk up
  // each node's own parents gives.
  for (int depth : {0, 1, 4999, kDepth}) {
    Node* node = depth == 0 ? l->scene->GetRootNode() : FindNode(l->scene, "n" + std::to_string(depth));
    const AMatrix kept = node->EvaluateGlobalTransform();
    // Clearing the flag makes this call rebuild the rest matrix from the parents; the flag is
    // restored afterwards so that later calls use the kept value again.
    node->rest_global_cached_ = false;
    EXPECT_EQ(kept, node->EvaluateGlobalTransform()) << depth;
    node->rest_global_cached_ = true;
  }
  // The turn reaches the bottom of the chain.
  EXPECT_FALSE(l->scene->EvaluateGlobalTransforms(Seconds(0.5))[1] ==
               l->scene->EvaluateGlobalTransforms(Time::Infinite())[1]);
}

// A plan evaluates the nodes asked for and their ancestors, each once, as
// the whole scene's evaluation does, and leaves every other node alone; its
// work counts the nodes and what their channels evaluate.
TEST(Transform, a_plan_evaluates_the_nodes_asked_for_and_their_ancestors_and_counts_their_work) {
  // root > a > b > c, and d beside a; a and d inherit by RSrs, b by Rrs,
  // c by RrSs.
  auto l = LoadText(
      "; FBX 7.4.0 project file\nObjects: {\n"
      "Model: 1, \"Model::a\", \"Null\" { Properties70: {\n" +
      E("InheritType", 1) + P("Lcl Scaling", 2, 1, 1) +
      "} }\n"
      "Model: 2, \"Model::b\", \"Null\" { Properties70: {\n" +
      E("InheritType", 2) + P("Lcl Translation", 1, 0, 0) +
      "} }\nModel: 3, \"Model::c\", \"Null\" { Properties70: {\n" + E("InheritType", 0) + P("Lcl Rotation", 0, 0, 30) +
      "} }\nModel: 4, \"Model::d\", \"Null\" { Properties70: {\n" + E("InheritType", 1) +
      "} }\n"
      "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",2,1\nC: \"OO\",3,2\nC: \"OO\",4,0\n}\n");
  ASSERT_TRUE(l->imported);
  Scene& scene = *l->scene;
  // Node positions are looked up by name through a scan of the scene's node list.
  const auto position = [&scene](std::string_view name) {
    int p = 0;
    while (scene.GetNode(p) != FindNode(&scene, name)) ++p;
    return p;
  };
  Node& a = *FindNode(&scene, "a");
  Node& b = *FindNode(&scene, "b");
  Node& c = *FindNode(&scene, "c");
  // a's scaling by a linear curve, b's translation by one with weighted
  // cubic keys, and c's rotation by a second layer blended into the first.
  Node::Channel scaling;
  // a's X scale goes from 1 to 3 over one second, so at 0.5 s it is 2.
  scaling.curves[0] = MakeCurve(&scene, {Key(0, 1), Key(1, 3)});
  a.animation_[2].push_back(scaling);
  Node::Channel moving;
  moving.curves[1] = MakeCurve(&scene, {Cubic(0, 0, 0, 0, 0.5f, 0.5f), Key(1, 1)});
  b.animation_[0].push_back(moving);
  Node::Channel base, blended;
  base.curves[2] = MakeCurve(&scene, {Key(0, 0), Key(1, 90)});
  // The second layer reuses the base rotation curve; its weight rises from 0 to 100 over one
  // second.
  blended.layer = 1;
  blended.blend = LayerBlend::kOverridePassthrough;
  blended.curves[2] = base.curves[2];
  blended.weight_curve = MakeCurve(&scene, {Key(0, 0), Key(1, 100)});
  c.animation_[1] = {base, blended};

  // Any slot still holding this translation was never written by the plan.
  const AMatrix untouched = AMatrix::Translation(7, 7, 7);
  for (Time time : {Time::Infinite(), Seconds(0.5)}) {
    const std::vector<AMatrix> all = scene.EvaluateGlobalTransforms(time);
    std::vector<AMatrix> globals(scene.GetNodeCount(), untouched);
    // The positions are given child first and out of order; the plan still has to evaluate a
    // before b and b before c.
    GlobalTransformPlan(scene, {position("c"), position("b")}).Evaluate(time, globals);
    for (std::string_view name : {"a", "b", "c"}) EXPECT_EQ(globals[position(name)], all[position(name)]) << name;
    // Position 0 holds the root.
    EXPECT_EQ(globals[0], all[0]);
    EXPECT_EQ(globals[position("d")], untouched);
  }

  // Per node 4, and 3 more for c's parent taken apart; per channel 1, a
  // plain curve 2, a weighted cubic one 10; a blended rotation its weight
  // curve and 5. b inherits by Rrs (1) and evaluates a's scaling channel
  // again.
  const struct {
    // Worked case {"a"}: 4 for the root, plus 4 for a, plus 1 for its scaling channel and 2 for
    // that channel's linear curve, gives 11.
    std::vector<std::string_view> nodes;
    uint64_t work;
  } cases[] = {
      {{"d"}, 4 + 4},
      {{"a"}, 4 + 4 + 1 + 2},
      {{"b", "a"}, 4 + (4 + 1 + 2) + (4 + 1 + 10 + 1 + 1 + 2)},
      {{"c"}, 4 + (4 + 1 + 2) + (4 + 1 + 10 + 1 + 1 + 2) + (4 + 3 + (1 + 2) + (1 + 2 + 2 + 5))},
  };
  for (const auto& plan : cases) {
    std::vector<int32_t> positions;
    for (std::string_view name : plan.nodes) positions.push_back(position(name));
    // The first asked-for name labels any failure.
    EXPECT_EQ(GlobalTransformPlan(scene, positions).WorkPerEvaluation(), plan.work) << plan.nodes[0];
  }
}

}  // namespace
}  // namespace fbx::testing
