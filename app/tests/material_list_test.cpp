/*
 * Tests the material list's rows and commands, the popup's number count and the colour helpers
 * against an InstalledScene. m_animationMaterials holds one list of material numbers per
 * animation. The tests check that rows show the current animation's list, that adding a material
 * extends every list, and that number commands write only to the current list.
 */
#include <gtest/gtest.h>

#include "app/colour.h"
#include "app/material_list.h"
#include "app/tests/scene_fixture.h"
#include "res/resource.h"

namespace {

// A material with only its name set.
CMaterial Named(const std::string& name) {
  CMaterial material;
  material.SetName(name);
  return material;
}

}  // namespace

TEST(MaterialList, RowsShowNamesAndTheCurrentAnimationsNumbers) {
  InstalledScene s;
  s.scene.m_materials = {Named("skin"), Named("cloth"), Named("hair")};
  auto rows = MaterialListRows(s.scene);
  ASSERT_EQ(rows.size(), 3u);
  // Without number lists, the cells after the name are empty.
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"cloth", "", ""}));
  s.scene.m_animationMaterials = {{0, 1, 2}, {2, 0}};
  s.scene.m_currentAnimation = 1;
  rows = MaterialListRows(s.scene);
  // Cells come from the current animation's list, here {2, 0}, indexed by row; row 2 has no entry.
  EXPECT_EQ(rows[0].cells[2], "2");
  EXPECT_EQ(rows[1].cells[2], "0");
  EXPECT_EQ(rows[2].cells[2], "");  // beyond the list's end
  EXPECT_EQ(rows[2].data, 2);
}

TEST(MaterialList, LongNamesAreCutTo511CharactersWithoutSplittingOne) {
  InstalledScene s;
  std::string name;
  for (int i = 0; i < 600; ++i) name += "あ";
  s.scene.m_materials = {Named(name)};
  // 600 three-byte characters are cut to 511 whole characters, 1533 bytes, never part of one.
  EXPECT_EQ(MaterialListRows(s.scene)[0].cells[0].size(), 511u * 3u);
}

TEST(MaterialList, AddingAMaterialExtendsEveryNumberListAndCountsFromZero) {
  InstalledScene s;
  s.scene.m_materials = {Named("a"), Named("b")};
  s.scene.m_animationMaterials = {{0, 1}, {1, 0}};
  AddMaterial();
  AddMaterial();
  // Each added material appends its own index, 2 and then 3, to every animation's list.
  EXPECT_EQ(s.scene.m_animationMaterials, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {1, 0, 2, 3}}));
  ASSERT_EQ(s.scene.m_materials.size(), 4u);
  // Names count from zero through m_materialCounter, and new materials take an ambient of 0.25.
  EXPECT_EQ(s.scene.m_materials[2].m_name, "NoMaterial_0");
  EXPECT_EQ(s.scene.m_materials[3].m_name, "NoMaterial_1");
  EXPECT_EQ(s.scene.m_materials[3].m_ambient, 0.25f);
  EXPECT_EQ(s.scene.m_materialCounter, 2);
  EXPECT_EQ(GetSceneMaterial(3).m_name, "NoMaterial_1");
}

TEST(MaterialList, ANumberCommandWritesTheSelectedSlotOfTheCurrentList) {
  InstalledScene s;
  s.scene.m_materials = {Named("a"), Named("b"), Named("c")};
  s.scene.m_animationMaterials = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
  s.scene.m_currentAnimation = 2;
  // ID_MATERIAL_NUMBER_FIRST + 3 writes 3 into slot 1 of the current animation's list only.
  EXPECT_TRUE(RunMaterialCommand(ID_MATERIAL_NUMBER_FIRST + 3, 1));
  EXPECT_EQ(s.scene.m_animationMaterials[2], (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(s.scene.m_animationMaterials[1], (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(MaterialListRows(s.scene)[1].cells[2], "3");
  // No selected row: nothing at all.
  EXPECT_FALSE(RunMaterialCommand(ID_MATERIAL_NUMBER_FIRST + 1, -1));
  // A row beyond the list and an animation without a list write nothing but
  // are still announced.
  EXPECT_TRUE(RunMaterialCommand(ID_MATERIAL_NUMBER_FIRST + 1, 9));
  s.scene.m_currentAnimation = 5;
  EXPECT_TRUE(RunMaterialCommand(ID_MATERIAL_NUMBER_FIRST + 1, 0));
  EXPECT_TRUE(RunMaterialCommand(ID_MATERIAL_DELETE, 0));
  EXPECT_EQ(s.scene.m_materials.size(), 3u);
  EXPECT_EQ(s.scene.m_animationMaterials[2], (std::vector<int>{0, 3, 2}));
}

TEST(MaterialList, ThePopupOffersOneNumberPerEntryUpToOneHundred) {
  InstalledScene s;
  EXPECT_EQ(MaterialMenuNumberCount(s.scene), 0);
  s.scene.m_animationMaterials = {std::vector<int>(3), std::vector<int>(150)};
  // The count follows the current list's length: 3 entries give 3, and 150 are capped at 101.
  EXPECT_EQ(MaterialMenuNumberCount(s.scene), 3);
  s.scene.m_currentAnimation = 1;
  EXPECT_EQ(MaterialMenuNumberCount(s.scene), 101);
}

TEST(Colour, ChannelsAreCutTowardZeroAndReducedToTheLowEightBits) {
  // Each channel is the float times 255, cut toward zero and kept to its low eight bits, so 0.5
  // gives 127.
  EXPECT_EQ(SwatchColour(1.0f, 0.5f, 0.0f), (Rgb{255, 127, 0}));
  EXPECT_EQ(ColourChannel(2.0f), 254);
  // 2.5 × 255 = 637.5 → 637, and 637 mod 256 = 125. Likewise 2.0 gives 510 mod 256 = 254.
  EXPECT_EQ(ColourChannel(2.5f), 125);
  // -0.5 gives -127, whose low eight bits are 129.
  EXPECT_EQ(ColourChannel(-0.5f), 129);
  EXPECT_EQ(ColourChannel(1e30f), 0);
  EXPECT_EQ(ColourChannel(std::numeric_limits<float>::quiet_NaN()), 0);
}
