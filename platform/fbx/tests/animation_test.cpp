// Curves and layers read from hand-written files and evaluated as the
// authoring tools evaluate them. Every expected value is worked out by hand
// from the tools' rules (written out beside each case).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

constexpr int64_t kSecond = Time::kUnitsPerSecond;
constexpr int64_t kFrame24 = kSecond / 24;  // 1924423250, exact

// A float's bit pattern, as ASCII files from 7.2 on write key data.
int32_t Bits(float f) {
  int32_t i;
  std::memcpy(&i, &f, 4);
  return i;
}

struct TestKey {
  int64_t time;
  float value;
  uint32_t flags;
  int32_t data[4];  // bit patterns
};

constexpr uint32_t kLinear = 0x4, kUserCubic = 0x408, kAuto = 0x108, kTcb = 0x208;
constexpr uint32_t kClamp = 0x1000, kTimeIndependent = 0x2000, kProgressive = 0x4000;
constexpr uint32_t kWeightedRight = 0x01000000;

std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& item : items) s += (s.empty() ? "" : ",") + item;
  return s;
}

// An FBX 7.4 AnimationCurve record with one attribute per key.
std::string CurveRecord(int64_t id, const std::vector<TestKey>& keys, const std::string& extra = "") {
  std::vector<std::string> times, values, flags, data, refs;
  for (const TestKey& k : keys) {
    times.push_back(std::to_string(k.time));
    values.push_back(std::to_string(k.value));
    flags.push_back(std::to_string(k.flags));
    for (int32_t d : k.data) data.push_back(std::to_string(d));
    refs.push_back("1");
  }
  std::string n = std::to_string(keys.size());
  return "AnimationCurve: " + std::to_string(id) + ", \"AnimCurve::\", \"\" {\nDefault: 0\nKeyVer: 4008\n" +
         "KeyTime: *" + n + " {\na: " + Join(times) + "\n}\nKeyValueFloat: *" + n + " {\na: " + Join(values) +
         "\n}\nKeyAttrFlags: *" + n + " {\na: " + Join(flags) + "\n}\nKeyAttrDataFloat: *" +
         std::to_string(4 * keys.size()) + " {\na: " + Join(data) + "\n}\nKeyAttrRefCount: *" + n +
         " {\na: " + Join(refs) + "\n}\n" + extra + "}\n";
}

// Loads a file holding just that curve and evaluates it at `time`.
double EvaluateCurveFile(const std::vector<TestKey>& keys, int64_t time, const std::string& extra = "") {
  auto l = LoadText("; FBX 7.4.0 project file\nObjects: {\n" + CurveRecord(1, keys, extra) + "}\n");
  EXPECT_TRUE(l->imported);
  AnimCurve* curve = l->scene->GetSrcObject<AnimCurve>(0);
  EXPECT_NE(curve, nullptr);
  return curve ? curve->Evaluate(Time(time)) : 0;
}

TEST(Curve, automatic_tangents_follow_the_authoring_tools) {
  // Keys (0 s, 0) (1 s, 10) (3 s, 4); the first is a flat user key, so at
  // 0.5 s the curve is (40 - s) / 8 for the middle key's slope s. Without
  // time independence s = chord/2 + (one-sided slopes mixed by time)/2 =
  // 0.6667 + (10 * 2/3 - 3 * 1/3) / 2 = 3.5.
  // A bias is stored twice: the key's own [0] for its right side, and the
  // [1] of the key before it, negated, for its left side.
  auto keys = [](uint32_t flags, float bias, float third = 4) {
    return std::vector<TestKey>{{0, 0, kUserCubic, {0, Bits(-bias), 0, 0}},
                                {kSecond, 10, flags, {Bits(bias), 0, 0, 0}},
                                {3 * kSecond, third, kLinear, {0, 0, 0, 0}}};
  };
  struct Case {
    const char* what;
    std::vector<TestKey> keys;
    int64_t at;
    double expected;
  } cases[] = {
      {"auto", keys(kAuto, 0), kSecond / 2, (40 - 3.5) / 8},
      {"time independent: the chord 4/3", keys(kAuto | kTimeIndependent, 0), kSecond / 2, (40 - 4.0 / 3) / 8},
      {"bias +50 halfway to the right slope -3", keys(kAuto, 50), kSecond / 2, (40 - 0.25) / 8},
      {"bias -50 halfway to the left slope 10", keys(kAuto, -50), kSecond / 2, (40 - 6.75) / 8},
      // b = 6: 3.5 * (1 - 6) - 3 * 6 = -35.5, then (6 - 5)^2 * 40 more
      // toward the right slope.
      {"bias 600 steepens", keys(kAuto, 600), kSecond / 2, (40 + 75.5) / 8},
      {"progressive clamp flattens a peak", keys(kAuto | kProgressive, 0), kSecond / 2, 5},
      // Keys 0, 10, 10.03: clamped, the next key is within 0.05; unclamped
      // s = 10.03/6 + (10 * 2/3 + 0.015 / 3) / 2 = 5.0075.
      {"clamp near a flat neighbour", keys(kAuto | kClamp, 0, 10.03f), kSecond / 2, 5},
      {"no clamp near a flat neighbour", keys(kAuto, 0, 10.03f), kSecond / 2, (40 - 5.0075) / 8},
      // TCB with tension 0.5: 0.5 * 0.5 * (10 - 3) = 1.75.
      {"tcb", keys(kTcb, 0.5f), kSecond / 2, (40 - 1.75) / 8},
      // Maya's two-key "linear spline": one-sided end slopes make a line.
      {"two time independent keys",
       {{0, 0, kAuto | kTimeIndependent, {}}, {12 * kFrame24, 4, kAuto | kTimeIndependent, {}}},
       kFrame24,
       1.0 / 3},
      // Maya's default: flat ends, 10 (3u^2 - 2u^3) at u = 11/23.
      {"two progressive keys",
       {{kFrame24, 0, kAuto | kTimeIndependent | kProgressive, {}},
        {24 * kFrame24, 10, kAuto | kTimeIndependent | kProgressive, {}}},
       12 * kFrame24,
       10 * (3 * (11.0 / 23) * (11.0 / 23) - 2 * (11.0 / 23) * (11.0 / 23) * (11.0 / 23))},
      // A linear key keeps its line whatever automatic flags and biases
      // it carries.
      {"RightAuto on a linear key",
       {{0, 0, kLinear | 0x100 | kTimeIndependent | kProgressive, {Bits(50), Bits(-20), 0, 0}},
        {kSecond, 10, kLinear, {}}},
       kSecond / 4,
       2.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(EvaluateCurveFile(c.keys, c.at), c.expected, 2e-6) << c.what;

  // Biases that differ split the key: -50 on the left gives that side
  // 6.75 while the right side keeps 3.5.
  std::vector<TestKey> split = keys(kAuto, 0);
  split[0].data[1] = Bits(50);
  EXPECT_NEAR(EvaluateCurveFile(split, kSecond / 2), (40 - 6.75) / 8, 2e-6);
  // A weight of 0.5 on the right tightens the progressive clamp of keys
  // (0 s, 0) (1 s, 10) (2 s, 12): s = 6, limited to 2 / 0.5 = 4.
  std::vector<TestKey> weighted = keys(kAuto | kProgressive, 0, 12);
  weighted[2].time = 2 * kSecond;
  EXPECT_NEAR(EvaluateCurveFile(weighted, kSecond / 2), (40 - 6.0) / 8, 2e-6);
  weighted[1].flags |= kWeightedRight;
  weighted[1].data[2] = 5000;
  EXPECT_NEAR(EvaluateCurveFile(weighted, kSecond / 2), (40 - 4.0) / 8, 2e-6);
}

TEST(Curve, repetition_counts_stop_where_the_last_repetition_ends) {
  // Keys 0 at frame 1 and 10 at frame 24: a period of 23 frames.
  std::vector<TestKey> keys = {{kFrame24, 0, kLinear, {}}, {24 * kFrame24, 10, kLinear, {}}};
  auto blocks = [](const char* pre, int pre_count, const char* post, int post_count) {
    return std::string("Pre-Extrapolation: {\nType: ") + pre + "\nRepetition: " + std::to_string(pre_count) +
           "\n}\nPost-Extrapolation: {\nType: " + post + "\nRepetition: " + std::to_string(post_count) + "\n}\n";
  };
  struct Case {
    const char* what;
    std::string extrapolation;
    double frame, expected;
  } cases[] = {
      {"relative, once: half way", blocks("C", -1, "A", 1), 35.5, 15},
      {"relative, once: ended", blocks("C", -1, "A", 1), 47, 20},
      {"relative, once: long after", blocks("C", -1, "A", 1), 500, 20},
      {"relative before, twice: half way", blocks("A", 2, "C", -1), -10.5, -5},
      {"relative before, twice: ended", blocks("A", 2, "C", -1), -45, -20},
      {"relative before, twice: long before", blocks("A", 2, "C", -1), -300, -20},
      {"mirror: 6 frames into the first pass back", blocks("C", -1, "M", 3), 30, 10.0 * 17 / 23},
      {"mirror three times ends reversed", blocks("C", -1, "M", 3), 93, 0},
      {"mirror three times, long after", blocks("C", -1, "M", 3), 400, 0},
      {"repeat, no count left", blocks("C", -1, "R", 0), 30, 10},
      {"repeat forever: a new cycle starts at the first key", blocks("C", -1, "R", -1), 47, 0},
      {"repeat forever: 6 frames into a cycle", blocks("C", -1, "R", -1), 30, 10.0 * 6 / 23},
  };
  for (const Case& c : cases) {
    int64_t time = static_cast<int64_t>(c.frame * static_cast<double>(kFrame24));
    EXPECT_NEAR(EvaluateCurveFile(keys, time, c.extrapolation), c.expected, 1e-5) << c.what;
  }
}

// FBX 6.1: automatic keys ("U,a") and extrapolation blocks in a Take.
constexpr char kLegacyTake[] = R"(; FBX 6.1.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 6100
}
Objects:  {
	Model: "Model::a", "Null" {
		Version: 232
	}
}
Connections:  {
	Connect: "OO", "Model::a", "Model::Scene"
}
Takes:  {
	Current: "Take 001"
	Take: "Take 001" {
		LocalTime: 0,138558474000
		Model: "Model::a" {
			Channel: "Transform" {
				Channel: "T" {
					Channel: "X" {
						Default: 0
						KeyVer: 4005
						KeyCount: 3
						Key: 0,0,U,a,n,46186158000,10,U,a,n,138558474000,16,U,a,n
						Pre-Extrapolation:  {
							Type: M
							Repetition: -1
						}
						Post-Extrapolation:  {
							Type: A
							Repetition: 1
						}
					}
				}
			}
		}
	}
}
)";

class LegacyTake : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Forms, LegacyTake, ::testing::Range(0, 2));

TEST_P(LegacyTake, automatic_keys_and_extrapolation_are_read_from_the_channel) {
  Document d = ParseDocument(Bytes(kLegacyTake));
  ASSERT_FALSE(d.error) << d.error.message;
  auto l = LoadBytes(GetParam() == 0 ? Bytes(kLegacyTake) : WriteBinary(d.root, {6100, false}));
  ASSERT_TRUE(l->imported);
  Node* a = FindNode(l->scene, "a");
  ASSERT_NE(a, nullptr);
  // Keys 0, 10, 16 at 0, 1, 3 s: the ends are flat, the middle key takes
  // the chord 16/3, which no neighbour limits; at 0.5 s the first segment
  // gives (3 (10 - 16/9) + 10) / 8. After the end the relative repetition
  // adds 16 once, then holds; before the start the curve mirrors.
  struct Sample {
    double seconds, x;
  } samples[] = {{0.5, (3 * (10 - 16.0 / 9) + 10) / 8}, {4, 26}, {6, 32}, {50, 32}, {-1, 10}};
  for (const Sample& s : samples) {
    Time time(static_cast<int64_t>(s.seconds * static_cast<double>(kSecond)));
    EXPECT_NEAR(a->EvaluateGlobalTransform(time).Get(3, 0), s.x, 1e-5) << s.seconds;
  }
}

// One node, a base layer setting T (1, 0, 0), R (90, 0, 0), S (2, 2, 2), and
// a second layer with weight 50 setting T (4, 0, 0), R (0, 90, 0),
// S (3, 3, 3), whose modes and the node's rotation order the cases choose.
std::string LayerScene(int order, int blend, int rotation_mode, int scale_mode, double weight = 50) {
  auto node = [](int id, const char* name, const char* values) {
    return "AnimationCurveNode: " + std::to_string(id) + ", \"AnimCurveNode::" + name + "\", \"\" {\n" + values + "}\n";
  };
  auto xyz = [](double x, double y, double z) {
    return "Properties70: {\nP: \"d|X\", \"Number\", \"\", \"A\"," + std::to_string(x) +
           "\nP: \"d|Y\", \"Number\", \"\", \"A\"," + std::to_string(y) + "\nP: \"d|Z\", \"Number\", \"\", \"A\"," +
           std::to_string(z) + "\n}\n";
  };
  return "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::n\", \"Null\" {\nProperties70: {\n"
         "P: \"RotationActive\", \"bool\", \"\", \"\",1\nP: \"RotationOrder\", \"enum\", \"\", \"\"," +
         std::to_string(order) +
         "\n}\n}\nAnimationStack: 10, \"AnimStack::take\", \"\" {\n}\n"
         "AnimationLayer: 11, \"AnimLayer::base\", \"\" {\nProperties70: {\nP: \"Weight\", \"Number\", \"\", "
         "\"A\",30\n}\n}\n"
         "AnimationLayer: 12, \"AnimLayer::second\", \"\" {\nProperties70: {\n"
         "P: \"Weight\", \"Number\", \"\", \"A\"," +
         std::to_string(weight) + "\nP: \"BlendMode\", \"enum\", \"\", \"\"," + std::to_string(blend) +
         "\nP: \"RotationAccumulationMode\", \"enum\", \"\", \"\"," + std::to_string(rotation_mode) +
         "\nP: \"ScaleAccumulationMode\", \"enum\", \"\", \"\"," + std::to_string(scale_mode) + "\n}\n}\n" +
         node(21, "T", xyz(1, 0, 0).c_str()) + node(22, "R", xyz(90, 0, 0).c_str()) +
         node(23, "S", xyz(2, 2, 2).c_str()) + node(31, "T", xyz(4, 0, 0).c_str()) +
         node(32, "R", xyz(0, 90, 0).c_str()) + node(33, "S", xyz(3, 3, 3).c_str()) +
         "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",11,10\nC: \"OO\",12,10\n"
         "C: \"OO\",21,11\nC: \"OO\",22,11\nC: \"OO\",23,11\nC: \"OO\",31,12\nC: \"OO\",32,12\nC: \"OO\",33,12\n"
         "C: \"OP\",21,1,\"Lcl Translation\"\nC: \"OP\",22,1,\"Lcl Rotation\"\nC: \"OP\",23,1,\"Lcl Scaling\"\n"
         "C: \"OP\",31,1,\"Lcl Translation\"\nC: \"OP\",32,1,\"Lcl Rotation\"\nC: \"OP\",33,1,\"Lcl Scaling\"\n}\n";
}

TEST(Layers, blend_modes_accumulation_modes_and_rotation_orders_combine_as_the_tools_do) {
  constexpr int kXYZ = 0, kYXZ = 3;
  constexpr int kAdditive = 0, kOverride = 1, kPassthrough = 2;
  constexpr int kByLayer = 0, kByChannel = 1;
  constexpr int kMultiply = 0, kAdd = 1;
  struct Case {
    const char* what;
    std::string file;
    Double3 t, r, s;
  } cases[] = {
      // Passthrough mixes by the weight: rotations along the shorter arc
      // between the two orientations, scales geometrically.
      {"passthrough, by layer",
       LayerScene(kXYZ, kPassthrough, kByLayer, kMultiply),
       {{2.5, 0, 0}},
       {{63.434949, 41.810315, 26.565051}},
       {{2.4494897, 2.4494897, 2.4494897}}},
      {"passthrough, by channel, additive scale",
       LayerScene(kXYZ, kPassthrough, kByChannel, kAdd),
       {{2.5, 0, 0}},
       {{45, 45, 0}},
       {{2.5, 2.5, 2.5}}},
      // The same mix on a YXZ node: Y turns first, so the angles differ.
      {"passthrough on a YXZ node",
       LayerScene(kYXZ, kPassthrough, kByLayer, kMultiply),
       {{2.5, 0, 0}},
       {{41.810315, 63.434949, -26.565051}},
       {{2.4494897, 2.4494897, 2.4494897}}},
      // Additive: the layer's rotation, scaled by the weight, turns first.
      {"additive, by layer",
       LayerScene(kXYZ, kAdditive, kByLayer, kMultiply),
       {{3, 0, 0}},
       {{90, 0, 45}},
       {{3.4641016, 3.4641016, 3.4641016}}},
      {"additive, by layer, full weight",
       LayerScene(kXYZ, kAdditive, kByLayer, kMultiply, 100),
       {{5, 0, 0}},
       {{90, 0, 90}},
       {{6, 6, 6}}},
      {"additive on a YXZ node",
       LayerScene(kYXZ, kAdditive, kByLayer, kMultiply, 100),
       {{5, 0, 0}},
       {{90, 90, 0}},
       {{6, 6, 6}}},
      {"additive, by channel, additive scale",
       LayerScene(kXYZ, kAdditive, kByChannel, kAdd),
       {{3, 0, 0}},
       {{90, 45, 0}},
       {{3.5, 3.5, 3.5}}},
      // A pure override takes the layer's values whatever its weight.
      {"override", LayerScene(kXYZ, kOverride, kByLayer, kMultiply), {{4, 0, 0}}, {{0, 90, 0}}, {{3, 3, 3}}},
      // The first layer replaces the node's values whatever its own weight
      // (30 here).
      {"weight 0 leaves the base",
       LayerScene(kXYZ, kPassthrough, kByLayer, kMultiply, 0),
       {{1, 0, 0}},
       {{90, 0, 0}},
       {{2, 2, 2}}},
  };
  for (const Case& c : cases) {
    auto l = LoadText(c.file);
    ASSERT_TRUE(l->imported) << c.what;
    Node* n = FindNode(l->scene, "n");
    const Double3* expected[3] = {&c.t, &c.r, &c.s};
    for (int slot = 0; slot < 3; ++slot) {
      Double3 got = n->EvaluateAnimatedProperty(slot, Double3{}, Time(0));
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(got[axis], (*expected[slot])[axis], 1e-5) << c.what << " slot " << slot << " axis " << axis;
    }
    // The unanimated pose keeps the node's own values.
    EXPECT_EQ(n->EvaluateAnimatedProperty(0, Double3{}, Time::Infinite())[0], 0.0) << c.what;
  }
}

// A base layer moving T.y from 0 to -4 over frames 0 to 12 (24 fps) and an
// additive layer moving it from 0 to 4 and adding R.x 45, whose weight a
// curve takes from 0 to 100 and back over frames 0, 12, 24.
std::string AnimatedWeightScene() {
  auto linear = [](float a, float b) {
    return std::vector<TestKey>{{0, a, kLinear, {}}, {12 * kFrame24, b, kLinear, {}}};
  };
  std::vector<TestKey> weight = {
      {0, 0, kLinear, {}}, {12 * kFrame24, 100, kLinear, {}}, {24 * kFrame24, 0, kLinear, {}}};
  return std::string(
             "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::n\", \"Null\" {\n}\n"
             "AnimationStack: 10, \"AnimStack::take\", \"\" {\n}\n"
             "AnimationLayer: 11, \"AnimLayer::base\", \"\" {\n}\n"
             "AnimationLayer: 12, \"AnimLayer::keyed\", \"\" {\nProperties70: {\n"
             "P: \"Weight\", \"Number\", \"\", \"A+\",0\nP: \"RotationAccumulationMode\", \"enum\", \"\", "
             "\"\",1\n}\n}\n"
             "AnimationCurveNode: 21, \"AnimCurveNode::T\", \"\" {\nProperties70: {\nP: \"d|Y\", \"Number\", \"\", "
             "\"A\",0\n}\n}\n"
             "AnimationCurveNode: 31, \"AnimCurveNode::T\", \"\" {\nProperties70: {\nP: \"d|Y\", \"Number\", \"\", "
             "\"A\",0\n}\n}\n"
             "AnimationCurveNode: 32, \"AnimCurveNode::R\", \"\" {\nProperties70: {\nP: \"d|X\", \"Number\", \"\", "
             "\"A\",45\n}\n}\n"
             "AnimationCurveNode: 40, \"AnimCurveNode::Weight\", \"\" {\nProperties70: {\nP: \"d|Weight\", \"Number\", "
             "\"\", \"A\",0\n}\n}\n") +
         CurveRecord(51, linear(0, -4)) + CurveRecord(52, linear(0, 4)) + CurveRecord(53, weight) +
         "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",11,10\nC: \"OO\",12,10\n"
         "C: \"OO\",21,11\nC: \"OO\",31,12\nC: \"OO\",32,12\nC: \"OO\",40,12\n"
         "C: \"OP\",21,1,\"Lcl Translation\"\nC: \"OP\",31,1,\"Lcl Translation\"\nC: \"OP\",32,1,\"Lcl Rotation\"\n"
         "C: \"OP\",40,12,\"Weight\"\n"
         "C: \"OP\",51,21,\"d|Y\"\nC: \"OP\",52,31,\"d|Y\"\nC: \"OP\",53,40,\"d|Weight\"\n}\n";
}

TEST(Layers, an_animated_layer_weight_is_evaluated_at_the_time_asked) {
  auto l = LoadText(AnimatedWeightScene());
  ASSERT_TRUE(l->imported);
  Node* n = FindNode(l->scene, "n");
  struct Sample {
    int frame;
    double y, rx;
  } samples[] = {
      {0, 0, 0},
      {1, -1.0 / 3 + (1.0 / 12) * (1.0 / 3), (1.0 / 12) * 45},  // -0.305556
      {6, -2 + 0.5 * 2, 22.5},
      {12, -4 + 4, 45},
      {18, -4 + 0.5 * 4, 22.5},
  };
  for (const Sample& s : samples) {
    Time time(s.frame * kFrame24);
    EXPECT_NEAR(n->EvaluateAnimatedProperty(0, Double3{}, time)[1], s.y, 1e-6) << s.frame;
    EXPECT_NEAR(n->EvaluateAnimatedProperty(1, Double3{}, time)[0], s.rx, 1e-6) << s.frame;
  }
  // The node's matrix moves with it: frame 6 stands at y = -1.
  EXPECT_NEAR(n->EvaluateGlobalTransform(Time(6 * kFrame24)).Get(3, 1), -1.0, 1e-6);
}

// One curve node in `layers` layers on the translations of 300 nodes.
std::string SharedCurveNodeScene(int layers) {
  std::string objects =
      "\tAnimationStack: 60, \"AnimStack::take\", \"\" {\n\t}\n"
      "\tAnimationCurveNode: 70, \"AnimCurveNode::T\", \"\" {\n\t}\n";
  std::string connections;
  for (int l = 0; l < layers; ++l) {
    const std::string id = std::to_string(100 + l);
    objects += "\tAnimationLayer: " + id + ", \"AnimLayer::\", \"\" {\n\t}\n";
    connections += "\tC: \"OO\"," + id + ",60\n\tC: \"OO\",70," + id + "\n";
  }
  for (int n = 0; n < 300; ++n) {
    const std::string id = std::to_string(1000 + n);
    objects += "\tModel: " + id + ", \"Model::n" + std::to_string(n) + "\", \"Null\" {\n\t}\n";
    connections += "\tC: \"OO\"," + id + ",0\n\tC: \"OP\",70," + id + ",\"Lcl Translation\"\n";
  }
  return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n" + objects +
         "}\nConnections:  {\n" + connections + "}\n";
}

// A curve node in 300 layers on 300 properties would make 90,000 channels
// from 1,200 connections: it animates in its first layer only.
TEST(Layers, a_curve_node_in_many_layers_on_many_properties_animates_in_its_first_layer_only) {
  for (const int layers : {300, 1}) {
    auto loaded = LoadText(SharedCurveNodeScene(layers));
    ASSERT_TRUE(loaded->imported) << layers;
    size_t channels = 0;
    for (int i = 0; i < loaded->scene->GetNodeCount(); ++i) channels += loaded->scene->GetNode(i)->animation_[0].size();
    EXPECT_EQ(channels, 300u) << layers;
  }
}

}  // namespace
}  // namespace fbx::testing
