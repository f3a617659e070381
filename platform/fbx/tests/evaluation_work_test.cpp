// The work that a node's evaluation is counted at, path by path, and the
// angles that are taken to their turn before sin and cos.

#include "platform/fbx/evaluation_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
  const std::string active = rsrs + Enum("RotationActive", 1) + Vector("PreRotation", 10, 20, 30) +
                             Vector("PostRotation", 5, 15, 25) + Vector("Lcl Rotation", 1, 2, 3);
  auto curves = LoadText(Family(rsrs, rsrs, 0, false));
  AnimCurve* weight = curves->scene->Add<AnimCurve>(ClassKind::kAnimCurve);
  weight->keys_.resize(2);
  weight->keys_[1].time = Time::kUnitsPerSecond;
  Node::Channel blended, weighted;
  blended.layer = 1;
  blended.blend = LayerBlend::kOverridePassthrough;
  weighted = blended;
  weighted.weight_curve = weight;
  // Every child's channels on one slot, and channels on the parent's scaling.
  const auto animate = [](int slot, std::vector<Node::Channel> channels, size_t parent_scalings = 0) {
    return [=](Node& parent, Node& child) {
      child.animation_[slot] = channels;
      parent.animation_[2].resize(parent_scalings);
    };
  };
  const auto still = animate(0, {});
  const struct {
    const char* what;
    std::string child;  // properties; the parent "p" inherits by RSrs
    int children;
    bool chain;  // each child under the one before, the first under p
    std::function<void(Node& parent, Node& child)> animate;
    uint64_t work;  // of p and its children
  } cases[] = {
      // A node 4; with RotationActive and pre- and post-rotation 4 more.
      {"plain nodes", rsrs, 10, false, still, 4 + 10 * 4},
      {"pivots and offsets", rsrs + Vector("RotationPivot", 1, 2, 3) + Vector("ScalingOffset", 4, 5, 6), 1, false,
       still, 4 + 4},
      {"a chain with RotationActive and pre- and post-rotation", active, 1000, true, still, 4 + 1000 * (4 + 4)},
      {"rotations that serve only the limits", active + Enum("RotationSpaceForLimitOnly", 1), 10, true, still,
       4 + 10 * 4},
      // The parent taken apart (RrSs) 3; its scaling undone (Rrs) 1 and
      // each of its scaling channels 1 again.
      {"children taking their parent apart", Enum("InheritType", 0), 10, false, still, 4 + 10 * (4 + 3)},
      {"a parent of 1,000 scaling channels without curves under Rrs children", Enum("InheritType", 2), 100, false,
       animate(0, {}, 1000), (4 + 1000) + 100 * (4 + 1 + 1000)},
      // A channel 1, with or without curves; a blended layer into a
      // translation or a scaling 1, into a rotation 5, and its weight curve.
      {"channels without curves", rsrs, 2, false, animate(0, {{}, {}, {}}), 4 + 2 * (4 + 3)},
      {"a blended translation", rsrs, 1, false, animate(0, {{}, blended}), 4 + 4 + 1 + (1 + 1)},
      {"a blended scaling", rsrs, 1, false, animate(2, {{}, blended}), 4 + 4 + 1 + (1 + 1)},
      {"a blended rotation", rsrs, 1, false, animate(1, {{}, blended}), 4 + 4 + 1 + (1 + 5)},
      {"a blended rotation with a weight curve", rsrs, 1, false, animate(1, {{}, weighted}), 4 + 4 + 1 + (1 + 2 + 5)},
  };
  for (const auto& c : cases) {
    auto l = LoadText(Family(Enum("InheritType", 1), c.child, c.children, c.chain));
    ASSERT_TRUE(l->imported) << c.what;
    Node& parent = *FindNode(l->scene, "p");
    for (int i = 0; i < l->scene->GetNodeCount(); ++i) {
      Node& node = *l->scene->GetNode(i);
      if (node.GetParent() && &node != &parent) c.animate(parent, node);
    }
    EvaluationWork work;
    uint64_t total = 0;
    for (int i = 0; i < l->scene->GetNodeCount(); ++i)
      if (l->scene->GetNode(i)->GetParent()) total += work.OfNode(*l->scene->GetNode(i));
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
