// Imports that run out of memory, made to fail at each allocation in turn:
// the import fails as an import does, with nothing half-added, and the
// program goes on with its scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/failing_allocator.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/scene_under_test.h"
#include "platform/fbx/manager.h"

using fbxtest::FbxText;

namespace {

constexpr int64_t kSecond = 46186158000;

std::string Translation(double x) {
  return "\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," + fbxtest::List({x, 0, 0});
}

// A triangle skinned to "bone", with one material.
std::string ModelFile() {
  FbxText text;
  text.Object(fbxtest::Model(1, "body", "Mesh"));
  text.Object(fbxtest::Geometry(100, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
  text.Object(fbxtest::Material(10, "skin", "lambert", {}));
  text.Object(fbxtest::Skin(200, "skin"));
  text.Object(fbxtest::Cluster(201, "c1", {0, 1, 2}, {1, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  text.Object(fbxtest::Model(2, "bone", "LimbNode"));
  text.Connect(1, 0).Connect(100, 1).Connect(10, 1).Connect(200, 100).Connect(201, 200).Connect(2, 0).Connect(2, 201);
  return text.Text();
}

// "bone" moving along x over a take of 10 frames.
std::string MotionFile() {
  FbxText text;
  text.Object(fbxtest::Model(2, "bone", "LimbNode", {Translation(0)}));
  text.Connect(2, 0);
  text.Take(60, "walk", 0, kSecond / 6).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  text.Object(fbxtest::CurveNode(70, 0, 0, 0)).Object(fbxtest::LinearCurve(80, {0, kSecond}, {0, 10}));
  text.Connect(70, 61).Connect(70, 2, "Lcl Translation").Connect(80, 70, "d|X");
  return text.Text();
}

}  // namespace

TEST(OutOfMemory, AnAnimationImportFailsWithItsMessageAndTakesBackWhatItAdded) {
  SceneUnderTest test;
  ImportFbxFile(fbxtest::WriteTempFile("model.fbx", ModelFile()), test.loader, true);
  const std::string motion = fbxtest::WriteTempFile("walk.fbx", MotionFile());
  ASSERT_TRUE(ImportAnimationFile(motion, test.loader));
  const std::vector<std::vector<Matrix4>> frames = test.scene.m_models.at(0).m_animations.at(0).frames;
  ASSERT_EQ(frames.size(), 10u);
  // Its settings, the model scene and the animation scene in use.
  const size_t objects = test.loader.m_pManager->GetObjectCount();

  long failures = 0;
  for (long n = 0;; ++n) {
    test.messages.messages.clear();
    fbxtest::FailAllocationAfter(n);
    const bool imported = ImportAnimationFile(motion, test.loader);
    if (!fbxtest::StopFailingAllocations()) {
      // Past the import's last allocation: it went through.
      EXPECT_TRUE(imported);
      break;
    }
    ++failures;
    ASSERT_FALSE(imported) << "allocation " << n;
    EXPECT_EQ(test.messages.Texts().size(), 1u) << "allocation " << n;
    ASSERT_EQ(test.scene.m_models[0].m_animations.size(), 1u) << "allocation " << n;
    // Nothing of the file that failed stays with the loader.
    EXPECT_EQ(test.loader.m_pManager->GetObjectCount(), objects) << "allocation " << n;
  }
  EXPECT_GT(failures, 10);
  const auto& animations = test.scene.m_models[0].m_animations;
  ASSERT_EQ(animations.size(), 2u);
  EXPECT_EQ(animations[1].name, "walk0");
  EXPECT_EQ(animations[1].frames, frames);
}

TEST(OutOfMemory, AModelLoadFailsLikeAnUnreadableFileAndKeepsNothing) {
  const std::string model = fbxtest::WriteTempFile("model.fbx", ModelFile());
  for (long n = 0;; ++n) {
    CFbxLoader loader;
    fbxtest::FailAllocationAfter(n);
    const bool loaded = loader.Load(model.c_str());
    if (!fbxtest::StopFailingAllocations()) {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(loader.m_meshes.size(), 1u);
      break;
    }
    ASSERT_FALSE(loaded) << "allocation " << n;
    EXPECT_EQ(loader.m_pManager, nullptr);
    EXPECT_TRUE(loader.m_meshes.empty());
    EXPECT_TRUE(loader.m_materialRecords.empty());
    EXPECT_TRUE(loader.m_materialIndex.empty());
  }
}
