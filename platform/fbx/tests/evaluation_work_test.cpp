// The work that a node's evaluation is counted at, path by path, and the
// angles that are taken to their turn before sin and cos.

#include "platform/fbx/evaluation_work.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

std::string Vector(const char* name, double x, double y, double z) {
  return "P: \"" + std::string(name) + "\", \"Vector3D\", \"Vector\", \"\"," + std::to_string(x) + "," +
         std::to_string(y) + "," + std::to_string(z) + "\n";
}

std::string Enum(const char* name, int value) {
  return "P: \"" + std::string(name) + "\", \"enum\", \"\", \"\"," + std::to_string(value) + "\n";
}

// A parent "p" (Properties70 `parent`) under the root and `children`
// children "c0", "c1", ... (each with `child`) under it, or in a chain
// under it when `chain`.
std::string Family(const std::string& parent, const std::string& child, int children, bool chain) {
  std::string text =
      "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::p\", \"Null\" { Properties70: {\n" + parent + "} }\n";
  std::string connections = "C: \"OO\",1,0\n";
  for (int i = 0; i < children; ++i) {
    const std::string id = std::to_string(100 + i);
    text += "Model: " + id + ", \"Model::c" + std::to_string(i) + "\", \"Null\" { Properties70: {\n" + child + "} }\n";
    connections += "C: \"OO\"," + id + "," + (chain && i > 0 ? std::to_string(99 + i) : "1") + "\n";
  }
  return text + "}\nConnections: {\n" + connections + "}\n";
}

TEST(EvaluationWork, every_path_of_a_nodes_evaluation_counts_its_measured_weight) {
  const std::string rsrs = Enum("InheritType", 1);
  const std::string active = Enum("RotationActive", 1) + Vector("PreRotation", 10, 20, 30) +
                             Vector("PostRotation", 5, 15, 25) + Vector("Lcl Rotation", 1, 2, 3);
  Node::Channel blended;
  blended.layer = 1;
  blended.blend = LayerBlend::kOverridePassthrough;
  const struct {
    const char* what;
    std::string parent, child;
    int children;
    bool chain;
    int slot;  // of the channels below, on every child
    std::vector<Node::Channel> channels;
    int parent_scalings;  // channels without curves on p's scaling
    bool weight_curve;    // on every channel
    uint64_t work;        // of p and its children
  } cases[] = {
      // A node 3; with RotationActive and pre- and post-rotation 3 more.
      {"plain nodes", rsrs, rsrs, 10, false, 0, {}, 0, false, 3 + 10 * 3},
      {"pivots and offsets cost what a plain node does",
       rsrs,
       rsrs + Vector("RotationPivot", 1, 2, 3) + Vector("ScalingOffset", 4, 5, 6),
       1,
       false,
       0,
       {},
       0,
       false,
       3 + 3},
      {"a chain with RotationActive and pre- and post-rotation",
       rsrs,
       rsrs + active,
       1000,
       true,
       0,
       {},
       0,
       false,
       3 + 1000 * (3 + 3)},
      {"rotations that serve only the limits",
       rsrs,
       rsrs + active + Enum("RotationSpaceForLimitOnly", 1),
       10,
       true,
       0,
       {},
       0,
       false,
       3 + 10 * 3},
      // The parent taken apart (RrSs) 3; its scaling undone (Rrs) 1 and
      // each of its scaling channels 1 again.
      {"children taking their parent apart", rsrs, Enum("InheritType", 0), 10, false, 0, {}, 0, false, 3 + 10 * 6},
      {"a parent of 1,000 scaling channels without curves under Rrs children",
       rsrs,
       Enum("InheritType", 2),
       100,
       false,
       0,
       {},
       1000,
       false,
       (3 + 1000) + 100 * (3 + 1 + 1000)},
      // A channel 1, with or without curves.
      {"channels without curves", rsrs, rsrs, 2, false, 0, {{}, {}, {}}, 0, false, 3 + 2 * (3 + 3)},
      // A blended layer: into a translation or a scaling 1, into a
      // rotation 5, and its weight curve.
      {"a blended translation", rsrs, rsrs, 1, false, 0, {{}, blended}, 0, false, 3 + 3 + 1 + (1 + 1)},
      {"a blended scaling", rsrs, rsrs, 1, false, 2, {{}, blended}, 0, false, 3 + 3 + 1 + (1 + 1)},
      {"a blended rotation", rsrs, rsrs, 1, false, 1, {{}, blended}, 0, false, 3 + 3 + 1 + (1 + 5)},
      {"a blended rotation with a weight curve",
       rsrs,
       rsrs,
       1,
       false,
       1,
       {{}, blended},
       0,
       true,
       3 + 3 + 1 + (1 + 2 + 5)},
  };
  for (const auto& c : cases) {
    auto l = LoadText(Family(c.parent, c.child, c.children, c.chain));
    ASSERT_TRUE(l->imported) << c.what;
    AnimCurve* weight = l->scene->Add<AnimCurve>(ClassKind::kAnimCurve);
    weight->keys_.resize(2);
    weight->keys_[1].time = Time::kUnitsPerSecond;
    EvaluationWork work;
    uint64_t total = 0;
    for (int i = 0; i < l->scene->GetNodeCount(); ++i) {
      Node& node = *l->scene->GetNode(i);
      const std::string name = node.GetName();
      if (name == "p") node.animation_[2].resize(c.parent_scalings);
      if (name.rfind("c", 0) == 0) {
        node.animation_[c.slot] = c.channels;
        if (c.weight_curve)
          for (Node::Channel& channel : node.animation_[c.slot]) channel.weight_curve = weight;
      }
    }
    for (int i = 0; i < l->scene->GetNodeCount(); ++i) {
      const std::string name = l->scene->GetNode(i)->GetName();
      if (name == "p" || name.rfind("c", 0) == 0) total += work.OfNode(*l->scene->GetNode(i));
    }
    EXPECT_EQ(total, c.work) << c.what;
  }
}

// Beyond 10^8 degrees an angle turns as its remainder of a turn, exactly
// as std::fmod gives it; up to there it is used as it is.
TEST(Rotation, angles_beyond_a_hundred_million_degrees_turn_as_their_remainder_of_a_turn) {
  for (double degrees : {1e300, -1e300, 7e9 + 0.5, -3.5e15, 0x1p60, 1.7976931348623157e308, 1e8 + 0.25}) {
    const AMatrix reduced = AMatrix::Rotation(0, 0, std::fmod(degrees, 360.0));
    EXPECT_EQ(AMatrix::Rotation(0, 0, degrees), reduced) << degrees;
  }
  for (double degrees : {1e8, -1e8, 123456.789, 30.0}) {
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    AMatrix expected;
    expected.Set(0, 0, std::cos(radians));
    expected.Set(0, 1, std::sin(radians));
    expected.Set(1, 0, -std::sin(radians));
    expected.Set(1, 1, std::cos(radians));
    EXPECT_EQ(AMatrix::Rotation(0, 0, degrees), expected) << degrees;
  }
}

}  // namespace
}  // namespace fbx::testing
