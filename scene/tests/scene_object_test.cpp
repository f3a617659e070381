/*
 * Checks the scene object's plain state rules without a device: what the constructor sets, what
 * Reset releases and keeps, how a slot's draw material follows the current animation's material
 * numbers, how AdvanceFrame steps and wraps, and how material and animation names are checked for
 * clashes. The helpers build animations whose frames each hold one identity matrix, and materials
 * that carry only a name. The cases set the shared fields (m_models, m_animationFiles,
 * m_animationMaterials, m_currentAnimation, m_selectedMaterial) directly before each call, so
 * their results depend on those fields together.
 */
#include <gtest/gtest.h>

#include "scene/tests/counted_objects.h"
#include "scene/velmora3d.h"

namespace {

// The tests use these animations only for their name and their frame count.
BoneAnimation Animation(const std::string& name, size_t frames) {
  BoneAnimation animation;
  animation.name = name;
  animation.frames.assign(frames, std::vector<Matrix4>(1, Matrix4::Identity()));
  return animation;
}

CMaterial Named(const std::string& name) {
  CMaterial material;
  material.SetName(name);
  return material;
}

// These are checked both after construction and after Reset, so the constructor and Reset must set
// the same camera, clock, selection, smoothing and fps values.
void ExpectCameraAndClockDefaults(const CVelmora3D& scene) {
  EXPECT_EQ(scene.m_panX, 0.0f);
  EXPECT_EQ(scene.m_panY, -100.0f);
  EXPECT_EQ(scene.m_distance, -1000.0f);
  EXPECT_EQ(scene.m_rotX, 0.0f);
  EXPECT_EQ(scene.m_rotY, 0.0f);
  EXPECT_EQ(scene.m_rotZ, 0.0f);
  EXPECT_EQ(scene.m_currentFrame, 0.0f);
  EXPECT_EQ(scene.m_currentAnimation, 0);
  EXPECT_EQ(scene.m_selectedMaterial, -1);
  EXPECT_EQ(scene.m_materialCounter, 0);
  EXPECT_EQ(scene.m_smoothingAngle, 89.5f);
  EXPECT_EQ(scene.m_fpsChoice, 0);
}

}  // namespace

TEST(SceneObject, ANewSceneIsEmptyWithTheDefaultCameraAndSettings) {
  CVelmora3D scene;
  EXPECT_TRUE(scene.m_models.empty());
  EXPECT_TRUE(scene.m_materials.empty());
  EXPECT_TRUE(scene.m_animationMaterials.empty());
  EXPECT_TRUE(scene.m_animationFiles.empty());
  EXPECT_TRUE(scene.m_fbxFileName.empty());
  // The size is not among the values Reset restores: the Reset test expects 640 by 480 to survive.
  EXPECT_EQ(scene.m_width, 160);
  EXPECT_EQ(scene.m_height, 120);
  EXPECT_EQ(scene.m_pDevice, nullptr);
  EXPECT_EQ(scene.m_hWnd, nullptr);
  ExpectCameraAndClockDefaults(scene);
  EXPECT_STREQ(scene.GetRuntimeClass()->name, "CVelmora3D");
}

// Two models with two buffered groups each give four buffers, and two of the three materials hold
// a view. The counts must not move on a second Reset, so each object is released exactly once.
TEST(SceneObject, ResetReleasesEveryBufferAndTextureViewOnceAndKeepsFileNameAndSize) {
  int buffersDestroyed = 0, viewsDestroyed = 0;
  CVelmora3D scene;
  scene.m_fbxFileName = "chara.fbx";
  scene.m_width = 640;
  scene.m_height = 480;
  for (int m = 0; m < 2; ++m) {
    CModel model;
    model.m_submeshes.resize(2);
    model.m_submeshes[0].vertexBuffer = new CountedBuffer(buffersDestroyed);
    model.m_submeshes[1].vertexBuffer = new CountedBuffer(buffersDestroyed);
    scene.m_models.push_back(model);
  }
  scene.m_models.push_back(CModel());  // a model whose groups have no buffer
  // Material 1 keeps no view, so two views are expected to be destroyed, not three.
  scene.m_materials.resize(3);
  scene.m_materials[0].m_pTextureView = new CountedTextureView(viewsDestroyed);
  scene.m_materials[2].m_pTextureView = new CountedTextureView(viewsDestroyed);
  scene.m_animationFiles = {"walk.fbx"};
  scene.m_animationMaterials = {{0, 1, 2}};
  scene.m_panX = 5.0f;
  scene.m_currentFrame = 12.0f;
  scene.m_smoothingAngle = 30.0f;
  scene.m_fpsChoice = 1;

  scene.Reset();
  EXPECT_EQ(buffersDestroyed, 4);
  EXPECT_EQ(viewsDestroyed, 2);
  EXPECT_TRUE(scene.m_models.empty());
  EXPECT_TRUE(scene.m_materials.empty());
  EXPECT_TRUE(scene.m_animationFiles.empty());
  EXPECT_TRUE(scene.m_animationMaterials.empty());
  EXPECT_EQ(scene.m_fbxFileName, "chara.fbx");
  EXPECT_EQ(scene.m_width, 640);
  EXPECT_EQ(scene.m_height, 480);
  ExpectCameraAndClockDefaults(scene);

  // The scene is already empty, so this Reset has nothing left to release.
  scene.Reset();
  EXPECT_EQ(buffersDestroyed, 4);
  EXPECT_EQ(viewsDestroyed, 2);
}

TEST(SceneObject, DrawMaterialFollowsTheCurrentAnimationsNumbersAndFallsBack) {
  CVelmora3D scene;
  scene.m_materials = {Named("A"), Named("B"), Named("C")};
  struct Case {
    std::vector<std::vector<int>> numbers;
    int currentAnimation;
    int slot;
    std::string expected;
  };
  // No model is set here, so each list is read by animation index. Traced: with {2, 0}, slot 0
  // maps to material 2 "C" and slot 1 to material 0 "A"; slot 2 lies past the list's end and keeps
  // its own "C". Numbers 7 and -1 lie outside the three materials, so the default "Mat0" is drawn.
  const Case cases[] = {
      {{}, 0, -1, "Mat0"},             // before the list: default material
      {{}, 0, 3, "Mat0"},              // beyond the list: default material
      {{}, 0, 1, "B"},                 // no numbers: the slot's own material
      {{{1}, {2}}, 2, 0, "A"},         // no list for the current animation
      {{{1}, {2}}, -1, 0, "A"},
      {{{2, 0}}, 0, 0, "C"},
      {{{2, 0}}, 0, 1, "A"},
      {{{2, 0}}, 0, 2, "C"},           // list too short: the slot's own
      {{{7, -1}}, 0, 0, "Mat0"},       // numbers from a file outside the list
      {{{7, -1}}, 0, 1, "Mat0"},
  };
  for (const Case& c : cases) {
    scene.m_animationMaterials = c.numbers;
    scene.m_currentAnimation = c.currentAnimation;
    const CMaterial& material = scene.GetDrawMaterial(c.slot);
    EXPECT_EQ(material.m_name, c.expected) << "slot " << c.slot << " animation " << c.currentAnimation;
  }
  // The default material drawn for any slot outside the list has these values: ambient 0.2, power
  // 5, and no texture path or view.
  const CMaterial& fallback = scene.GetDrawMaterial(-1);
  EXPECT_EQ(fallback.m_ambient, 0.2f);
  EXPECT_EQ(fallback.m_power, 5.0f);
  EXPECT_TRUE(fallback.m_texturePath.empty());
  EXPECT_EQ(fallback.m_pTextureView, nullptr);
}

// A list kept for a motion file that did not load (its name at or beyond
// the first model's animation count) is no animation's; lists beyond the
// names, and every list while there is no model, are read as before.
TEST(SceneObject, TheCurrentAnimationsNumbersAreNeverAKeptList) {
  CVelmora3D scene;
  CModel model;
  model.m_animations = {Animation("walk", 5)};
  scene.m_models = {model};
  scene.m_animationFiles = {"walk.fbx", "long.fbx"};
  scene.m_animationMaterials = {{0, 1}, {1, 0}};
  // The first model has one animation and the list's file index 0 is below that count, so list 0
  // is the current animation's.
  EXPECT_EQ(scene.CurrentMaterialNumbers(), &scene.m_animationMaterials[0]);
  scene.m_currentAnimation = 1;
  // Animation 1 is long.fbx, whose file index 1 is at the model's animation count of 1, so its
  // list is kept for a file that did not load.
  EXPECT_EQ(scene.CurrentMaterialNumbers(), nullptr);

  // walk deleted: the current animation is 0 again, at long.fbx's list.
  scene.m_models[0].m_animations.clear();
  scene.m_animationFiles = {"long.fbx"};
  scene.m_animationMaterials = {{1, 0}};
  scene.m_currentAnimation = 0;
  // With no animations left, index 0 is at the count, so list 0 is a kept list and slot 0 draws
  // its own "A" instead of number 1's "B".
  EXPECT_EQ(scene.CurrentMaterialNumbers(), nullptr);
  scene.m_materials = {Named("A"), Named("B")};
  EXPECT_EQ(scene.GetDrawMaterial(0).m_name, "A");

  scene.m_animationFiles.clear();
  // With no file names, list 0 lies beyond the names and is read by index again.
  EXPECT_EQ(scene.CurrentMaterialNumbers(), &scene.m_animationMaterials[0]);
  scene.m_animationFiles = {"long.fbx"};
  scene.m_models.clear();
  // With no model the lists are read by index, so slot 0 follows number 1 and draws "B".
  EXPECT_EQ(scene.CurrentMaterialNumbers(), &scene.m_animationMaterials[0]);
  EXPECT_EQ(scene.GetDrawMaterial(0).m_name, "B");
}

TEST(SceneObject, AdvanceFrameWrapsToZeroAtTheAnimationsEnd) {
  struct Case {
    size_t frames;
    int step;
    std::vector<float> expected;
  };
  // Traced: with 5 frames and step 1 the frame goes 4 then 0, and with step 2 it goes 4 then 0
  // rather than 1, so passing the end resets to zero instead of taking the remainder. A single
  // frame always stays at 0.
  const Case cases[] = {
      {5, 1, {1, 2, 3, 4, 0, 1}},
      {5, 2, {2, 4, 0, 2}},
      {1, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    CVelmora3D scene;
    CModel model;
    model.m_animations = {Animation("Walk", c.frames)};
    scene.m_models = {model};
    for (float expected : c.expected) {
      scene.AdvanceFrame(c.step);
      EXPECT_EQ(scene.m_currentFrame, expected) << c.frames << " frames, step " << c.step;
    }
  }
}

TEST(SceneObject, AdvanceFrameDoesNothingWithoutAModelOrAValidAnimation) {
  CVelmora3D scene;
  scene.AdvanceFrame(1);
  EXPECT_EQ(scene.m_currentFrame, 0.0f);
  CModel model;
  model.m_animations = {Animation("Walk", 5)};
  scene.m_models = {model};
  // Index 1 lies past the model's one animation and -1 lies before it; neither moves the frame.
  for (int animation : {1, -1}) {
    scene.m_currentAnimation = animation;
    scene.AdvanceFrame(1);
    EXPECT_EQ(scene.m_currentFrame, 0.0f);
  }
}

// Traced: with material 0 selected, "mat0" is compared only with "Red", so it is free. With 1
// selected it clashes with "Mat0" despite the case. Indices -1 and 9 select no material, so every
// name is compared.
TEST(SceneObject, MaterialNameTakenSkipsTheSelectedMaterialAndIgnoresCase) {
  CVelmora3D scene;
  scene.m_materials = {Named("Mat0"), Named("Red")};
  scene.m_selectedMaterial = 0;
  EXPECT_FALSE(scene.IsMaterialNameTaken("mat0"));
  scene.m_selectedMaterial = 1;
  EXPECT_TRUE(scene.IsMaterialNameTaken("mat0"));
  scene.m_selectedMaterial = -1;
  EXPECT_TRUE(scene.IsMaterialNameTaken("RED"));
  scene.m_selectedMaterial = 9;
  EXPECT_TRUE(scene.IsMaterialNameTaken("red"));
  EXPECT_FALSE(scene.IsMaterialNameTaken("Blue"));
}

TEST(SceneObject, AnimationNamesAreMadeUniqueWithTheFirstFreeNumber) {
  CVelmora3D scene;
  EXPECT_FALSE(scene.MakeAnimationNameUnique("Walk", 0));  // no model

  CModel model;
  model.m_animations = {Animation("Walk", 1), Animation("walk0", 1), Animation("", 1)};
  scene.m_models = {model};
  std::vector<BoneAnimation>& animations = scene.m_models[0].m_animations;

  // "Walk" clashes with animation 0, and "Walk0" clashes with "walk0" ignoring case, so 1 is the
  // first free number and animation 2 becomes "Walk1".
  EXPECT_TRUE(scene.MakeAnimationNameUnique("Walk", 2));
  EXPECT_EQ(animations[2].name, "Walk1");

  animations[2].name = "";
  // "Run" clashes with nothing, so false is returned and the name is not set.
  EXPECT_FALSE(scene.MakeAnimationNameUnique("Run", 2));
  EXPECT_EQ(animations[2].name, "");

  EXPECT_FALSE(scene.MakeAnimationNameUnique("WALK", 0));  // its own name is no clash
  EXPECT_EQ(animations[0].name, "Walk");
}

TEST(SceneObject, AnimationNameStaysWhenAllHundredNumbersAreTaken) {
  CVelmora3D scene;
  CModel model;
  model.m_animations.push_back(Animation("Jump", 1));
  for (int n = 0; n < 100; ++n) model.m_animations.push_back(Animation("jump" + std::to_string(n), 1));
  model.m_animations.push_back(Animation("Old", 1));
  scene.m_models = {model};
  const int last = static_cast<int>(model.m_animations.size()) - 1;
  // Numbers 0 to 99 all clash with the "jumpN" names, so true is still returned while the name is
  // left unchanged as "Old".
  EXPECT_TRUE(scene.MakeAnimationNameUnique("Jump", last));
  EXPECT_EQ(scene.m_models[0].m_animations[last].name, "Old");
}
