/*
 * Tests the animation list's rows and commands against a scene set up by InstalledScene. The
 * fixture's AddAnimations call fills the models with named animations of given frame counts. The
 * tests then inspect each model's m_animations, the scene's m_animationMaterials and
 * m_animationFiles, and the current animation and frame. They check that selection, deletion,
 * first-frame and rename commands keep these in step across models.
 */
#include <gtest/gtest.h>

#include "app/animation_list.h"
#include "app/tests/scene_fixture.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"

namespace {

// Names of one model's animations in order, so whole lists can be compared in one assertion.
std::vector<std::string> Names(const CModel& model) {
  std::vector<std::string> names;
  for (const BoneAnimation& animation : model.m_animations) names.push_back(animation.name);
  return names;
}

}  // namespace

TEST(AnimationList, RowsShowTheFirstModelsNamesAndLastFrames) {
  InstalledScene s;
  // An empty scene and a model with no animations both give no rows.
  EXPECT_TRUE(AnimationListRows(s.scene).empty());
  s.scene.m_models.resize(1);
  EXPECT_TRUE(AnimationListRows(s.scene).empty());
  s.AddAnimations(1, {"walk", "pose"}, {30, 0});
  auto rows = AnimationListRows(s.scene);
  ASSERT_EQ(rows.size(), 2u);
  // The second cell is the last frame index, frame count minus one: 30 frames show 29, and 0
  // frames show -1.
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"walk", "29"}));
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"pose", "-1"}));
  // A row's data is its animation index.
  EXPECT_EQ(rows[1].data, 1);
  EXPECT_STREQ(AnimationListColumns()[0].title, "アニメーション名");
  EXPECT_EQ(AnimationListColumns()[1].width, 50);
}

TEST(AnimationList, APressCollectsValidSelectedRowsAndMakesThePressedRowCurrent) {
  InstalledScene s;
  s.AddAnimations(1, {"a", "b", "c"}, {5, 5, 5});
  s.scene.m_currentFrame = 3.0f;
  // No row selected before: the pressed row becomes current, the frame stays.
  EXPECT_TRUE(CollectAnimationSelection({}, 2).empty());
  EXPECT_EQ(s.scene.m_currentAnimation, 2);
  EXPECT_EQ(s.scene.m_currentFrame, 3.0f);
  // A press on no row keeps the current animation; invalid rows are skipped.
  EXPECT_EQ(CollectAnimationSelection({0, 2, 7}, -1), (std::vector<int>{0, 2}));
  // Index 7 is dropped because only three animations exist. Collecting a non-empty selection also
  // sets the frame back to 0.
  EXPECT_EQ(s.scene.m_currentAnimation, 2);
  EXPECT_EQ(s.scene.m_currentFrame, 0.0f);
}

TEST(AnimationList, DeletingRowsOneAndThreeOfFiveRemovesThemEverywhere) {
  InstalledScene s;
  s.AddAnimations(2, {"a0", "a1", "a2", "a3", "a4"}, {1, 1, 1, 1, 1});
  s.scene.m_animationMaterials = {{0}, {1}, {2}, {3}, {4}};
  s.scene.m_animationFiles = {"f0", "f1", "f2", "f3"};  // one short: the last has no file name
  s.scene.m_currentAnimation = 4;
  s.scene.m_currentFrame = 7.0f;
  std::vector<int> selection = {1, 3};
  // Indices 1 and 3 go from every model and from the material lists. The file list, one entry
  // short, keeps f0 and f2, the entries for surviving indices it holds. The current animation, 4
  // before, returns to 0 and the selection is cleared.
  RunAnimationCommand(ID_ANIMATION_DELETE, selection);
  EXPECT_TRUE(selection.empty());
  for (const CModel& model : s.scene.m_models) EXPECT_EQ(Names(model), (std::vector<std::string>{"a0", "a2", "a4"}));
  EXPECT_EQ(s.scene.m_animationMaterials, (std::vector<std::vector<int>>{{0}, {2}, {4}}));
  EXPECT_EQ(s.scene.m_animationFiles, (std::vector<std::string>{"f0", "f2"}));
  EXPECT_EQ(s.scene.m_currentAnimation, 0);
  EXPECT_EQ(s.scene.m_currentFrame, 0.0f);
}

TEST(AnimationList, DeleteWithNothingSelectedStillResetsTheClock) {
  InstalledScene s;
  s.AddAnimations(1, {"a", "b"}, {1, 1});
  s.scene.m_currentAnimation = 1;
  std::vector<int> selection;
  // An empty selection deletes nothing but still sets the current animation back to 0.
  RunAnimationCommand(ID_ANIMATION_DELETE, selection);
  EXPECT_EQ(Names(s.scene.m_models[0]).size(), 2u);
  EXPECT_EQ(s.scene.m_currentAnimation, 0);
}

TEST(AnimationList, FirstFrameKeepsOneFrameAndGivesAnEmptyAnimationOne) {
  InstalledScene s;
  s.AddAnimations(2, {"walk", "empty"}, {30, 0});
  s.scene.m_currentAnimation = 1;
  s.scene.m_currentFrame = 12.0f;
  std::vector<int> selection = {0, 1};
  // Both selected animations are cut to one frame. Walk's frame keeps one entry, while the empty
  // animation gets a single frame with no entries.
  RunAnimationCommand(ID_ANIMATION_FIRST_FRAME, selection);
  for (const CModel& model : s.scene.m_models) {
    ASSERT_EQ(model.m_animations[0].frames.size(), 1u);
    EXPECT_EQ(model.m_animations[0].frames[0].size(), 1u);
    ASSERT_EQ(model.m_animations[1].frames.size(), 1u);
    EXPECT_TRUE(model.m_animations[1].frames[0].empty());
  }
  EXPECT_EQ(s.scene.m_currentAnimation, 1);
  EXPECT_EQ(s.scene.m_currentFrame, 0.0f);
  // The last-frame cell now reads 0, one frame minus one.
  EXPECT_EQ(AnimationListRows(s.scene)[1].cells[1], "0");
}

TEST(AnimationList, RenameRefusesAnotherAnimationsNameInAnyCaseButAcceptsItsOwn) {
  InstalledScene s;
  s.AddAnimations(2, {"Walk", "Run"}, {1, 1});
  s.scene.m_currentAnimation = 0;
  EXPECT_EQ(RenameCurrentAnimation(""), AnimationRename::Unchanged);
  // Names are compared without regard to case, so RUN clashes with Run and both names stay.
  EXPECT_EQ(RenameCurrentAnimation("RUN"), AnimationRename::NameTaken);
  EXPECT_EQ(Names(s.scene.m_models[0]), (std::vector<std::string>{"Walk", "Run"}));
  // Its own name in another case is accepted.
  EXPECT_EQ(RenameCurrentAnimation("WALK"), AnimationRename::Renamed);
  EXPECT_EQ(Names(s.scene.m_models[0]), (std::vector<std::string>{"WALK", "Run"}));
  // Only the first model's name changes.
  EXPECT_EQ(Names(s.scene.m_models[1]), (std::vector<std::string>{"Walk", "Run"}));
  s.scene.m_currentAnimation = 5;
  // A current index past the list leaves the rename Unchanged.
  EXPECT_EQ(RenameCurrentAnimation("x"), AnimationRename::Unchanged);
}

TEST(AnimationList, EraseLeavesModelsWithoutThatIndexAlone) {
  InstalledScene s;
  s.AddAnimations(1, {"a", "b"}, {1, 1});
  s.scene.m_models.emplace_back();
  // Index 1 is erased from the first model. The second model, which has no animations, and index
  // -1 both pass without effect.
  EraseAnimationFromModels(1);
  EraseAnimationFromModels(-1);
  EXPECT_EQ(Names(s.scene.m_models[0]), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(s.scene.m_models[1].m_animations.empty());
}
