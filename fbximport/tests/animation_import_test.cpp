#include "fbximport/animation_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/frame_time.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"
#include "fbximport/tests/scene_under_test.h"
#include "platform/fbx/manager.h"

using fbxtest::FbxText;

namespace {

constexpr int64_t kSecond = 46186158000;

std::string Translation(double x, double y, double z) {
  return "\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," + fbxtest::List({x, y, z});
}

// The model file: mesh "body" at (1, 2, 3) skinned to "bone" (bound at
// (0, 5, 0)) and "ghost" (no node of the motion files), and mesh "plain"
// without skin.
std::string ModelFile() {
  FbxText text;
  text.Object(fbxtest::Model(1, "body", "Mesh", {Translation(1, 2, 3)}));
  text.Object(fbxtest::Geometry(100, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
  text.Object(fbxtest::Material(10, "skin", "lambert", {}));
  text.Object(fbxtest::Skin(200, "skin"));
  text.Object(fbxtest::Cluster(201, "c1", {0, 1, 2}, {1, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1}));
  text.Object(fbxtest::Cluster(202, "c2", {}, {}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  text.Object(fbxtest::Model(2, "bone", "LimbNode", {Translation(0, 5, 0)}));
  text.Object(fbxtest::Model(3, "ghost", "LimbNode"));
  text.Object(fbxtest::Model(4, "plain", "Mesh"));
  text.Object(fbxtest::Geometry(101, "g2", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
  text.Connect(1, 0).Connect(100, 1).Connect(10, 1).Connect(200, 100).Connect(201, 200).Connect(202, 200);
  text.Connect(2, 0).Connect(3, 0).Connect(2, 201).Connect(3, 202);
  text.Connect(4, 0).Connect(101, 4).Connect(10, 4);
  return text.Text();
}

// A motion file whose nodes "body" and "bone" move along x from 0 to 10
// (linearly over the first second), keeping y and z; a second node "body"
// that stands still comes after them. `stop` ends the take; `reversed`
// lists "bone" before "body". Without `take` the file has none.
std::string MotionFile(int64_t start, int64_t stop, bool take = true, bool reversed = false) {
  FbxText text;
  const std::string body = fbxtest::Model(1, "body", "Mesh", {Translation(0, 2, 3)});
  const std::string bone = fbxtest::Model(2, "bone", "LimbNode", {Translation(0, 5, 0)});
  text.Object(reversed ? bone : body).Object(reversed ? body : bone);
  text.Object(fbxtest::Model(3, "body", "Null", {Translation(50, 50, 50)}));
  text.Connect(1, 0).Connect(2, 0).Connect(3, 0);
  if (take) {
    text.Take(60, "walk", start, stop).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
    text.Object(fbxtest::CurveNode(70, 0, 2, 3)).Object(fbxtest::CurveNode(71, 0, 5, 0));
    text.Object(fbxtest::LinearCurve(80, {0, kSecond}, {0, 10})).Object(fbxtest::LinearCurve(81, {0, kSecond}, {0, 10}));
    text.Connect(70, 61).Connect(71, 61).Connect(70, 1, "Lcl Translation").Connect(71, 2, "Lcl Translation");
    text.Connect(80, 70, "d|X").Connect(81, 71, "d|X");
  }
  return text.Text();
}

// A motion file whose nodes "body" and "bone" stand still, "body" at
// (x, 2, 3), with a take that stops at `stop`.
std::string StillMotion(const std::string& name, double x, int64_t stop) {
  FbxText text;
  text.Object(fbxtest::Model(1, "bone", "LimbNode", {Translation(0, 5, 0)}));
  text.Object(fbxtest::Model(2, "body", "Mesh", {Translation(x, 2, 3)}));
  text.Connect(1, 0).Connect(2, 0);
  text.Take(60, "still", 0, stop).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  return fbxtest::WriteTempFile(name, text.Text());
}

// x of both moving nodes at frame f, worked out in double from the key
// line, then rounded.
float MovedX(float frame) { return static_cast<float>(10.0 * static_cast<double>(FrameToFbxTime(frame)) / kSecond); }

Matrix4 Moved(float x, float y, float z) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}}; }

class AnimationImport : public ::testing::Test {
 protected:
  void SetUp() override {
    fbxtest::ImportChecked(fbxtest::WriteTempFile("model.fbx", ModelFile()), loader_, true);
    ASSERT_EQ(scene_.m_models.size(), 2u);
  }

  std::string Motion(const std::string& name, int64_t start, int64_t stop, bool take = true, bool reversed = false) {
    return fbxtest::WriteTempFile(name, MotionFile(start, stop, take, reversed));
  }

  SceneUnderTest test_;
  CVelmora3D& scene_ = test_.scene;
  CFbxLoader& loader_ = test_.loader;
  framework::RecordingMessageBox& messages_ = test_.messages;
};

void ExpectMatrix(const Matrix4& actual, const Matrix4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

}  // namespace

TEST_F(AnimationImport, TakeOfOneSecondGivesSixtyFramesOfBonePalettes) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  EXPECT_TRUE(messages_.Texts().empty());
  const BoneAnimation& body = scene_.m_models[0].m_animations.at(0);
  EXPECT_EQ(body.name, "walk");
  ASSERT_EQ(body.frames.size(), 60u);
  for (int f : {0, 1, 30, 59}) {
    ASSERT_EQ(body.frames[f].size(), 2u);
    // Inverse bind (back from (0, 5, 0)) times the bone's global matrix.
    ExpectMatrix(body.frames[f][0], Moved(MovedX(float(f)), 0, 0));
    // "ghost" names no node of the motion file: it keeps its bind pose.
    ExpectMatrix(body.frames[f][1], Matrix4::Identity());
  }
  const BoneAnimation& plain = scene_.m_models[1].m_animations.at(0);
  ASSERT_EQ(plain.frames.size(), 60u);
  EXPECT_EQ(plain.frames[59], std::vector<Matrix4>(128, Matrix4::Identity()));
}

TEST_F(AnimationImport, FrameCountComesFromTheTakesEnd) {
  const struct {
    int64_t start, stop;
    size_t frames;
  } cases[] = {
      {kSecond / 2, kSecond + kSecond / 2, 90},  // sampled from time 0, not from the take's start
      {0, kOneFrame60 - 1, 0},                   // ends within the first frame
      {-3 * kSecond, -kSecond, 0},               // ends before time 0
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ImportAnimationFile(Motion("span.fbx", c.start, c.stop), loader_));
    EXPECT_EQ(scene_.m_models[0].m_animations.back().frames.size(), c.frames) << c.stop;
    EXPECT_EQ(scene_.m_models[1].m_animations.back().frames.size(), c.frames) << c.stop;
  }
}

TEST_F(AnimationImport, NodeMatrixFollowsTheAnimationSceneAtFractionalFrames) {
  Matrix4 matrix;
  loader_.GetNodeMatrix(0, matrix, 10.0f);
  ExpectMatrix(matrix, Matrix4::Identity());  // no motion file yet

  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  for (float frame : {0.0f, 2.5f, 60.0f, 75.0f}) {
    loader_.GetNodeMatrix(0, matrix, frame);
    // The rest (1, 2, 3) undone, then the first "body" node's place.
    const float x = frame > 60 ? 10.0f : MovedX(frame);
    ExpectMatrix(matrix, Moved(x - 1.0f, 0, 0));
  }
  loader_.GetNodeMatrix(1, matrix, 2.5f);  // "plain" is no node of the motion file
  ExpectMatrix(matrix, Matrix4::Identity());
  loader_.GetNodeMatrix(2, matrix, 2.5f);
  ExpectMatrix(matrix, Matrix4::Identity());
  loader_.GetNodeMatrix(-1, matrix, 2.5f);
  ExpectMatrix(matrix, Matrix4::Identity());
}

TEST_F(AnimationImport, LoaderServesTheRenderersNodeMatrices) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  const NodeMatrixProvider& provider = loader_;
  Matrix4 matrix;
  provider.GetNodeMatrix(0, matrix, 30.0f);
  ExpectMatrix(matrix, Moved(MovedX(30.0f) - 1.0f, 0, 0));
}

TEST_F(AnimationImport, EachMotionFileIndexesItsOwnNodes) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  ASSERT_TRUE(ImportAnimationFile(Motion("reversed.fbx", 0, kSecond, true, true), loader_));
  EXPECT_EQ(loader_.m_animNodeIndex.at("bone"), 1);
  EXPECT_EQ(loader_.m_animNodeIndex.at("body"), 2);
  ExpectMatrix(scene_.m_models[0].m_animations.at(1).frames[30][0], Moved(MovedX(30.0f), 0, 0));
}

TEST_F(AnimationImport, NamesAreMadeUniqueAmongTheFirstModelsAnimations) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  scene_.m_models[0].m_animations[0].name = "RUN";
  ASSERT_TRUE(ImportAnimationFile(Motion("run.fbx", 0, kSecond), loader_));
  const auto& animations = scene_.m_models[0].m_animations;
  ASSERT_EQ(animations.size(), 3u);
  EXPECT_EQ(animations[1].name, "walk0");
  EXPECT_EQ(animations[2].name, "run0");
  EXPECT_EQ(animations[1].frames, animations[0].frames);
  EXPECT_EQ(scene_.m_models[1].m_animations.size(), 3u);
}

TEST_F(AnimationImport, MotionFileWithoutTakeIsRefusedAndLeavesNodesStill) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  EXPECT_FALSE(ImportAnimationFile(Motion("still.fbx", 0, 0, false), loader_));
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"アニメーション読み込み失敗"});
  EXPECT_EQ(scene_.m_models[0].m_animations.size(), 1u);
  // The take-less scene is the animation scene now, with no node named.
  Matrix4 matrix;
  loader_.GetNodeMatrix(0, matrix, 30.0f);
  ExpectMatrix(matrix, Matrix4::Identity());
}

// A motion file's scene replaces the one before it, which nothing reads
// any more: the manager holds its settings, the model scene and one
// animation scene however many files were imported, refused or without a
// take, and every import samples what it sampled alone.
TEST_F(AnimationImport, TheAnimationSceneThatAMotionFileReplacesIsFreed) {
  const std::string walk = Motion("walk.fbx", 0, kSecond);
  ASSERT_TRUE(ImportAnimationFile(walk, loader_));
  EXPECT_EQ(loader_.m_pManager->GetObjectCount(), 3u);
  ASSERT_TRUE(ImportAnimationFile(Motion("reversed.fbx", 0, kSecond, true, true), loader_));
  ASSERT_TRUE(ImportAnimationFile(walk, loader_));
  EXPECT_EQ(loader_.m_pManager->GetObjectCount(), 3u);
  const std::vector<BoneAnimation>& animations = scene_.m_models[0].m_animations;
  ASSERT_EQ(animations.size(), 3u);
  ExpectMatrix(animations[0].frames[30][0], Moved(MovedX(30.0f), 0, 0));
  EXPECT_EQ(animations[1].frames, animations[0].frames);
  EXPECT_EQ(animations[2].frames, animations[0].frames);

  EXPECT_FALSE(ImportAnimationFile(StillMotion("long.fbx", 100, (kTakeFrameLimit + int64_t{1}) * kOneFrame60), loader_,
                                   SIZE_MAX));
  EXPECT_EQ(loader_.m_pManager->GetObjectCount(), 3u);
  Matrix4 matrix;
  loader_.GetNodeMatrix(0, matrix, 30.0f);
  ExpectMatrix(matrix, Moved(MovedX(30.0f) - 1.0f, 0, 0));
  EXPECT_FALSE(ImportAnimationFile(Motion("still.fbx", 0, 0, false), loader_));
  EXPECT_EQ(loader_.m_pManager->GetObjectCount(), 3u);
  loader_.GetNodeMatrix(0, matrix, 30.0f);
  ExpectMatrix(matrix, Matrix4::Identity());
}

TEST_F(AnimationImport, TakeTooLongToStoreIsRefusedAndModelsKeepMovingByTheFileBefore) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  const fbx::Scene* walk = loader_.m_pAnimScene;
  // 33,554,431 frames, as a 98-byte document can name, and 262,143 frames:
  // at 8,400 bytes a frame ("body" 2 bones, "plain" a whole palette) 282 GB
  // and 2.2 GB, past the limit of 2 GiB. Both are refused at once, before a
  // frame is stored.
  for (int64_t frames : {int64_t{33554431}, int64_t{262143}}) {
    bool tooLarge = false;
    EXPECT_FALSE(ImportAnimationFile(StillMotion("long.fbx", 100, frames * kOneFrame60), loader_, kAnimationByteLimit,
                                     &tooLarge))
        << frames;
    EXPECT_TRUE(tooLarge) << frames;
  }
  // Past the frames of one take, whatever memory is allowed.
  bool tooLarge = false;
  EXPECT_FALSE(ImportAnimationFile(StillMotion("long.fbx", 100, (kTakeFrameLimit + int64_t{1}) * kOneFrame60), loader_,
                                   SIZE_MAX, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>(3, "アニメーション読み込み失敗"));
  EXPECT_EQ(scene_.m_models[0].m_animations.size(), 1u);
  EXPECT_EQ(scene_.m_models[1].m_animations.size(), 1u);
  // The refused files replaced neither the animation scene nor its node map.
  EXPECT_EQ(loader_.m_pAnimScene, walk);
  EXPECT_EQ(loader_.m_endFrame, 60.0f);
  EXPECT_EQ(loader_.m_animNodeIndex.at("bone"), 2);  // 1 in the refused files
  Matrix4 matrix;
  loader_.GetNodeMatrix(0, matrix, 30.0f);
  ExpectMatrix(matrix, Moved(MovedX(30.0f) - 1.0f, 0, 0));
}

// One curve node in 300 layers on the translations of 300 nodes, which
// would make 90,000 channels from 1,200 connections, animates in its first
// layer only: the file imports with that layer's motion.
TEST_F(AnimationImport, ACurveNodeInManyLayersOnManyPropertiesAnimatesOnce) {
  FbxText text;
  text.Take(60, "shared", 0, kSecond).Object(fbxtest::CurveNode(70, 0, 7, 0));
  for (int l = 0; l < 300; ++l) text.Object(fbxtest::AnimLayer(100 + l)).Connect(100 + l, 60).Connect(70, 100 + l);
  for (int n = 0; n < 300; ++n) {
    const std::string name = n == 0 ? "bone" : "node" + std::to_string(n);
    text.Object(fbxtest::Model(1000 + n, name, "LimbNode")).Connect(1000 + n, 0);
    text.Connect(70, 1000 + n, "Lcl Translation");
  }
  ASSERT_TRUE(ImportAnimationFile(fbxtest::WriteTempFile("shared.fbx", text.Text()), loader_));
  EXPECT_EQ(loader_.m_pAnimScene->GetNode(loader_.m_animNodeIndex.at("bone"))->animation_[0].size(), 1u);
  // Bound at (0, 5, 0), the bone stands at (0, 7, 0).
  ExpectMatrix(scene_.m_models[0].m_animations.at(0).frames[30][0], Moved(0, 2, 0));
}

// A small motion file can name a long take over a deep hierarchy: a bone
// under 2,000 nodes for 2^19 frames would keep the import busy for
// minutes, and is refused at once, keeping the motion loaded before; the
// same hierarchy over a second imports, each frame evaluating the bone
// and its ancestors.
TEST_F(AnimationImport, TakesThatWouldTakeTooLongToSampleAreRefusedAndShortOnesImport) {
  ASSERT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  const fbx::Scene* walk = loader_.m_pAnimScene;
  const auto deep = [](int64_t frames) {
    FbxText text;
    for (int i = 0; i < 2000; ++i) {
      text.Object(fbxtest::Model(1000 + i, "link" + std::to_string(i), "Null",
                                 {Translation(0, 0.5, 0), "\"InheritType\", \"enum\", \"\", \"\",1"}));
      text.Connect(1000 + i, i == 0 ? 0 : 999 + i);
    }
    text.Object(fbxtest::Model(2, "bone", "LimbNode", {Translation(0, 5, 0)})).Connect(2, 2999);
    text.Take(60, "deep", 0, frames * kOneFrame60).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
    return fbxtest::WriteTempFile("deep.fbx", text.Text());
  };
  bool tooLarge = false;
  EXPECT_FALSE(ImportAnimationFile(deep(kTakeFrameLimit), loader_, kAnimationByteLimit, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"アニメーション読み込み失敗"});
  EXPECT_EQ(loader_.m_pAnimScene, walk);
  EXPECT_EQ(scene_.m_models[0].m_animations.size(), 1u);

  ASSERT_TRUE(ImportAnimationFile(deep(60), loader_));
  const std::vector<std::vector<Matrix4>>& frames = scene_.m_models[0].m_animations.at(1).frames;
  ASSERT_EQ(frames.size(), 60u);
  // Bound at (0, 5, 0), the bone stands 2,000 half units higher.
  ExpectMatrix(frames[30][0], Moved(0, 1000, 0));
}

// A model file of `meshes` meshes, each skinned to `bones` bones of its
// own: "bone0", "bone1", ... in chains of ten.
std::string SkinnedModel(int meshes, int bones) {
  FbxText model;
  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  model.Object(fbxtest::Material(10, "m", "lambert", {}));
  for (int m = 0; m < meshes; ++m) {
    const int64_t mesh = 1000000 + 10 * m;
    model.Object(fbxtest::Model(mesh, "body" + std::to_string(m), "Mesh"));
    model.Object(fbxtest::Geometry(mesh + 1, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
    model.Object(fbxtest::Skin(mesh + 2, "skin"));
    model.Connect(mesh, 0).Connect(mesh + 1, mesh).Connect(10, mesh).Connect(mesh + 2, mesh + 1);
    for (int b = m * bones; b < (m + 1) * bones; ++b) {
      const int64_t bone = 1000 + b;
      model.Object(fbxtest::Model(bone, "bone" + std::to_string(b), "LimbNode")).Connect(bone, b % 10 ? bone - 1 : 0);
      model.Object(fbxtest::Cluster(2000000 + b, "c", {0}, {1}, identity));
      model.Connect(2000000 + b, mesh + 2).Connect(bone, 2000000 + b);
    }
  }
  return fbxtest::WriteTempFile("skinned.fbx", model.Text());
}

// A curve through (0, 0) and (1 s, 10): linear, or cubic with tangents
// weighted 0.5 and 0.2, which is solved by bisection at every time.
std::string Curve(int64_t id, bool weighted) {
  if (!weighted) return fbxtest::LinearCurve(id, {0, kSecond}, {0, 10});
  // Flags: cubic, user tangents, both sides weighted; data: the slopes'
  // float bits (30 and -20) and the weights packed in ten-thousandths.
  return "\tAnimationCurve: " + std::to_string(id) + ", \"AnimCurve::\", \"\" {\n\t\tDefault: 0\n\t\tKeyVer: 4008\n" +
         "\t\tKeyTime: *2 {\n\t\t\ta: 0," + std::to_string(kSecond) + "\n\t\t}\n" +
         "\t\tKeyValueFloat: *2 {\n\t\t\ta: 0,10\n\t\t}\n\t\tKeyAttrFlags: *1 {\n\t\t\ta: 50332680\n\t\t}\n" +
         "\t\tKeyAttrDataFloat: *4 {\n\t\t\ta: 1106247680,3248488448,131077000,0\n\t\t}\n" +
         "\t\tKeyAttrRefCount: *1 {\n\t\t\ta: 2\n\t\t}\n\t}\n";
}

// Real takes stay within the import's work: a skeleton of 60 bones baked
// for ten minutes at 60 frames a second, one of 300 bones for a minute,
// 1,000 bones animated by weighted cubic curves, and 20 meshes of 128
// bones (their timing is the import benchmark's). Baked curves cost as
// much per frame whatever their keys, so two keys stand for a key a frame;
// one curve feeds every channel, as it costs at every use.
TEST(AnimationImportOfRealTakes, LongTakesOfManyBonesAreAccepted) {
  const struct {
    int meshes, bones, seconds;
    bool weighted;
  } takes[] = {{1, 60, 600, false}, {1, 300, 60, false}, {1, 1000, 10, true}, {20, 128, 10, false}};
  for (const auto& take : takes) {
    SceneUnderTest test;
    fbxtest::ImportChecked(SkinnedModel(take.meshes, take.bones), test.loader, true);
    ASSERT_EQ(test.loader.m_meshes.size(), size_t(take.meshes));
    FbxText motion;
    const int64_t stop = int64_t{take.seconds} * 60 * kOneFrame60;
    motion.Take(60, "take", 0, stop).Object(fbxtest::AnimLayer(61)).Connect(61, 60).Object(Curve(62, take.weighted));
    for (int b = 0; b < take.meshes * take.bones; ++b) {
      const int64_t bone = 1000 + b;
      motion.Object(fbxtest::Model(bone, "bone" + std::to_string(b), "LimbNode")).Connect(bone, b % 10 ? bone - 1 : 0);
      for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
        const int64_t node = 100000 + 10 * (3 * b + (property[4] == 'T' ? 0 : property[4] == 'R' ? 1 : 2));
        motion.Object(fbxtest::CurveNode(node, 0, 0, 0)).Connect(node, 61).Connect(node, bone, property);
        motion.Connect(62, node, "d|X").Connect(62, node, "d|Y").Connect(62, node, "d|Z");
      }
    }
    EXPECT_TRUE(test.loader.LoadAnimation(fbxtest::WriteTempFile("take.fbx", motion.Text()).c_str(), kTakeFrameLimit))
        << take.bones;
    EXPECT_EQ(test.loader.m_endFrame, take.seconds * 60.0f);
    EXPECT_TRUE(test.messages.Texts().empty());
  }
}

// A take of `frames` frames of a rig as the modelling tools export it for
// the bones of SkinnedModel(1, 60): "Armature" over the bones in chains of
// ten, every node with its own curves on each axis of its translation,
// rotation and scaling (two keys stand for a key a frame), all of inherit
// type `inherit`, and with RotationActive and a pre-rotation when `active`.
std::string RigTake(int inherit, bool active, int frames) {
  std::vector<std::string> properties = {"\"InheritType\", \"enum\", \"\", \"\"," + std::to_string(inherit)};
  if (active) {
    properties.push_back("\"RotationActive\", \"bool\", \"\", \"\",1");
    properties.push_back("\"PreRotation\", \"Vector3D\", \"Vector\", \"\",-90,0,0");
  }
  FbxText motion;
  motion.Take(60, "take", 0, frames * kOneFrame60).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  int64_t id = 100000;
  const auto animate = [&](int64_t node) {
    for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
      const int64_t curveNode = ++id;
      motion.Object(fbxtest::CurveNode(curveNode, 0, 0, 0)).Connect(curveNode, 61).Connect(curveNode, node, property);
      for (const char* axis : {"d|X", "d|Y", "d|Z"}) {
        const int64_t curve = ++id;
        motion.Object(fbxtest::LinearCurve(curve, {0, frames * kOneFrame60}, {1, 2})).Connect(curve, curveNode, axis);
      }
    }
  };
  motion.Object(fbxtest::Model(1, "Armature", "Null", properties)).Connect(1, 0);
  animate(1);
  for (int b = 0; b < 60; ++b) {
    const int64_t bone = 1000 + b;
    motion.Object(fbxtest::Model(bone, "bone" + std::to_string(b), "LimbNode", properties));
    motion.Connect(bone, b % 10 ? bone - 1 : 1);
    animate(bone);
  }
  return fbxtest::WriteTempFile("rig.fbx", motion.Text());
}

// A document's open samples as much as real rigs whose frames fill the
// byte limit take, whatever their inherit type: fifteen ten-minute takes of
// 60 bones at 60 frames a second fill it, and their work fits the open's,
// as each take fits one motion file's. Counted on a second of each.
TEST(AnimationImportOfRealTakes, TheOpensWorkAdmitsRealRigsFillingTheByteLimit) {
  // A frame of 60 bones: its entry in the animation's list of frames, the
  // matrices and the heap block's header.
  const uint64_t framesThatFit = kAnimationByteLimit / (sizeof(std::vector<Matrix4>) + 60 * sizeof(Matrix4) + 16);
  constexpr uint64_t kTenMinutes = 36000;
  EXPECT_EQ(framesThatFit / kTenMinutes, 15u);
  for (const int inherit : {0, 1, 2}) {
    for (const bool active : {false, true}) {
      SCOPED_TRACE(testing::Message() << "inherit type " << inherit << (active ? " with RotationActive" : ""));
      SceneUnderTest test;
      fbxtest::ImportChecked(SkinnedModel(1, 60), test.loader, true);
      ASSERT_TRUE(test.loader.LoadAnimation(RigTake(inherit, active, 60).c_str()));
      const uint64_t perFrame = test.loader.m_animationWork / 60;
      EXPECT_LE(perFrame, kRigWorkPerBoneMatrix * 60);
      EXPECT_LE(perFrame * framesThatFit, kDocumentAnimationWorkLimit);
      EXPECT_LE(perFrame * kTenMinutes, kAnimationWorkLimit);
      // The FBX default, RrSs: per bone 28 and its matrix 1, the Armature
      // 28, the scene's root 4 and the palette 2.
      if (inherit == 0 && !active) {
        EXPECT_EQ(perFrame, 1774u);
      }
    }
  }
}

// The drawing evaluates the motion file at every drawn time, so one frame
// is bounded whatever the take's length, a take shorter than a frame
// included: 100 bones inheriting by Rrs from a parent whose scaling is
// animated by `channels` curve nodes of three weighted curves each, which
// every bone evaluates again (per frame about 101 x 31 units a channel).
TEST(AnimationImportOfRealTakes, AMotionFileWhoseOneFrameTakesTooLongIsRefusedHoweverShortItsTake) {
  for (const auto& [channels, imported] : {std::pair{400, false}, std::pair{300, true}}) {
    SceneUnderTest test;
    fbxtest::ImportChecked(SkinnedModel(1, 100), test.loader, true);
    FbxText motion;
    motion.Take(60, "take", 0, kOneFrame60 / 2).Object(fbxtest::AnimLayer(61)).Connect(61, 60).Object(Curve(62, true));
    motion.Object(fbxtest::Model(1, "hip", "Null")).Connect(1, 0);
    for (int c = 0; c < channels; ++c) {
      const int64_t node = 100000 + c;
      motion.Object(fbxtest::CurveNode(node, 1, 1, 1)).Connect(node, 61).Connect(node, 1, "Lcl Scaling");
      motion.Connect(62, node, "d|X").Connect(62, node, "d|Y").Connect(62, node, "d|Z");
    }
    for (int b = 0; b < 100; ++b) {
      motion.Object(fbxtest::Model(1000 + b, "bone" + std::to_string(b), "LimbNode",
                                   {"\"InheritType\", \"enum\", \"\", \"\",2"}));
      motion.Connect(1000 + b, 1);
    }
    bool tooLarge = !imported;
    EXPECT_EQ(ImportAnimationFile(fbxtest::WriteTempFile("short.fbx", motion.Text()), test.loader, kAnimationByteLimit,
                                  &tooLarge),
              imported)
        << channels;
    EXPECT_EQ(tooLarge, !imported) << channels;
    EXPECT_EQ(test.messages.Texts(), std::vector<std::string>(imported ? 0 : 1, "アニメーション読み込み失敗"));
    EXPECT_EQ(test.scene.m_models.at(0).m_animations.size(), imported ? 1u : 0u);
  }
}

TEST_F(AnimationImport, AllAnimationsOfTheSceneTogetherStayWithinTheByteLimit) {
  // Per frame, "body" holds 2 matrices and "plain" 128, each list with its
  // entry of 24 bytes and a heap header of 16: 8,400 bytes.
  constexpr size_t kPerFrame = (24 + 2 * 64 + 16) + (24 + 128 * 64 + 16);
  constexpr size_t kLimit = 150 * kPerFrame;
  const std::string walk = Motion("walk.fbx", 0, kSecond);                // 60 frames
  const std::string half = Motion("half.fbx", 0, kSecond / 2);            // 30 frames
  const std::string whole = Motion("whole.fbx", 0, 150 * kOneFrame60);    // 150 frames
  const std::string longer = Motion("longer.fbx", 0, 151 * kOneFrame60);  // 151 frames
  // Past the limit alone; two within it; a third would make 180 frames in
  // all; 30 more make 150 frames, just within; 30 more would pass it.
  const struct {
    const std::string& file;
    bool imported;
    size_t animations;
  } steps[] = {
      {longer, false, 0}, {walk, true, 1}, {walk, true, 2}, {walk, false, 2}, {half, true, 3}, {half, false, 3},
  };
  for (const auto& step : steps) {
    bool tooLarge = false;
    EXPECT_EQ(ImportAnimationFile(step.file, loader_, kLimit, &tooLarge), step.imported) << step.file;
    EXPECT_EQ(tooLarge, !step.imported) << step.file;
    EXPECT_EQ(scene_.m_models[0].m_animations.size(), step.animations) << step.file;
    EXPECT_EQ(scene_.m_models[1].m_animations.size(), step.animations) << step.file;
  }
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>(3, "アニメーション読み込み失敗"));
  // The limit counts what the scene holds: deleted animations make room,
  // and one motion file may take all of it.
  for (CModel& model : scene_.m_models) model.m_animations.clear();
  EXPECT_TRUE(ImportAnimationFile(whole, loader_, kLimit));
  EXPECT_FALSE(ImportAnimationFile(Motion("frame.fbx", 0, kOneFrame60), loader_, kLimit));
}

TEST_F(AnimationImport, UnreadableMotionFileShowsTheInitialisationMessage) {
  const std::string text = fbxtest::WriteTempFile("text.fbx", "not an FBX file");
  // A named pipe (no writer ever comes), a folder and a device are refused
  // at once rather than waited on or read.
  const std::string folder = std::filesystem::path(text).parent_path().string();
  const std::string pipe = folder + "/pipe.fbx";
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::string> paths = {"/nonexistent/walk.fbx", text, pipe, folder, "/dev/zero"};
  for (const std::string& path : paths) {
    bool tooLarge = true;
    EXPECT_FALSE(ImportAnimationFile(path, loader_, kAnimationByteLimit, &tooLarge)) << path;
    EXPECT_FALSE(tooLarge) << path;
  }
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>(paths.size(), "アニメーション初期化失敗"));
  EXPECT_TRUE(scene_.m_models[0].m_animations.empty());
  EXPECT_EQ(loader_.m_pAnimScene, nullptr);
}

TEST_F(AnimationImport, SceneWithoutModelsStillAcceptsAMotionFile) {
  scene_.m_models.clear();
  EXPECT_TRUE(ImportAnimationFile(Motion("walk.fbx", 0, kSecond), loader_));
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST(AnimationImportWithoutModel, LoaderWithoutMaterialsRefusesSilently) {
  SceneUnderTest test;
  EXPECT_FALSE(ImportAnimationFile(fbxtest::WriteTempFile("walk.fbx", MotionFile(0, kSecond)), test.loader));
  EXPECT_TRUE(test.messages.Texts().empty());
  EXPECT_EQ(test.loader.m_pAnimScene, nullptr);
}

TEST(BonePalette, MeshOutsideTheRecordsGetsTheIdentityPalette) {
  CFbxLoader loader;
  std::vector<Matrix4> palette;
  loader.GetBonePalette(0, 0.0f, palette);
  EXPECT_EQ(palette, std::vector<Matrix4>(128, Matrix4::Identity()));
}
