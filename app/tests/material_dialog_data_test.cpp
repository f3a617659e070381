/*
 * Tests the material dialog's data layer. It covers converting a material to dialog values and
 * slider positions, mapping edit text to a slider, the control exchange that stops at the first
 * non-number, relative texture paths, and the write-back that refuses duplicate names.
 * RecordingMessageBox captures the message boxes shown, so the tests can check their texts.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/framework/data_exchange.h"
#include "app/material_dialog_data.h"
#include "app/tests/scene_fixture.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"

TEST(MaterialDialogData, PositionsAreTheValuesTimesOneHundredCutTowardZero) {
  CMaterial material;
  material.m_color = {0.57f, 0.125f, 1.0f, 0.5f};
  material.m_power = 5.9f;
  material.m_ambient = 0.2f;
  // Slider positions are values times 100 cut toward zero: 0.125 gives 12 and 0.5 gives 50. Power
  // is cut directly, so 5.9 gives 5.
  MaterialDialogData data = MaterialDialogDataFrom(material);
  EXPECT_EQ(data.m_redPos, 57);
  EXPECT_EQ(data.m_greenPos, 12);
  EXPECT_EQ(data.m_bluePos, 100);
  EXPECT_EQ(data.m_opacityPos, 50);
  EXPECT_EQ(data.m_powerPos, 5);
  EXPECT_EQ(data.m_ambientPos, 20);
  // A default-built CMaterial carries the name Mat0.
  EXPECT_EQ(data.m_name, "Mat0");
  EXPECT_EQ(framework::FormatDialogFloat(data.m_red), "0.57");
  EXPECT_EQ(framework::FormatDialogFloat(data.m_ambient), "0.2");
  // Dialog floats keep up to six significant digits and switch to exponent form for large values.
  EXPECT_EQ(framework::FormatDialogFloat(1234567.0f), "1.23457e+06");
}

TEST(MaterialDialogData, TrackbarMovesRewriteEditsWithSixDecimals) {
  EXPECT_EQ(SliderEditText(57, false), "0.570000");
  EXPECT_EQ(SliderEditText(12, false), "0.120000");
  // Colour positions show as position / 100 and power positions as the position itself, always
  // with six decimals.
  EXPECT_EQ(SliderEditText(5, true), "5.000000");
}

TEST(MaterialDialogData, LeavingAnEditMovesItsTrackbarWithinItsRange) {
  struct Case {
    const char* text;
    bool power;
    int position;
  } cases[] = {{"2.5", false, 100}, {"0.57", false, 56} /* 56.99999999999999 in double */, {"5.9", true, 5}, {"abc", false, 0},
               {"-3", false, 0},    {"  0.3x", false, 30}, {"99999999999999999999", true, 100}, {"1e400", false, 100}};
  // A leading number is read and trailing text ignored, and text with no number gives 0. Results
  // are clamped to 0..100, so 2.5 × 100 = 250 → 100, -3 → 0, and 1e400 → 100.
  for (const Case& c : cases) EXPECT_EQ(SliderPositionFromEditText(c.text, c.power), c.position) << c.text;
}

TEST(MaterialDialogData, TheExchangeStopsAtTheFirstEditWithoutANumber) {
  framework::RecordingMessageBox messages;
  std::map<int, std::string> edits = {{IDC_RED, "0.1"},      {IDC_GREEN, "0.2"},    {IDC_BLUE, "0.3"},
                                      {IDC_OPACITY, "letters"}, {IDC_DIFFUSE, "0.9"}, {IDC_EMISSIVE, "0"},
                                      {IDC_SPECULAR, "0"},   {IDC_POWER, "5"},      {IDC_AMBIENT, "0.2"},
                                      {IDC_MATERIAL_NAME, "n"}, {IDC_TEXTURE_PATH, "t.png"}};
  MaterialDialogData data;
  data.m_diffuse = 0.4f;
  auto text = [&](int id) { return edits[id]; };
  auto slider = [](int id) { return id - 1000; };
  // The exchange returns the id of the first edit without a number and shows one message. Fields
  // read before it are written (blue 0.3); later ones keep their old values (diffuse 0.4, empty
  // name).
  EXPECT_EQ(ExchangeMaterialDialogFromControls(data, text, slider), IDC_OPACITY);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"数字を入力してください。"}));
  EXPECT_EQ(data.m_blue, 0.3f);
  EXPECT_EQ(data.m_diffuse, 0.4f);
  EXPECT_EQ(data.m_name, "");

  edits[IDC_OPACITY] = "1";
  // With every edit valid the exchange returns 0 and takes all fields, the slider positions
  // included.
  EXPECT_EQ(ExchangeMaterialDialogFromControls(data, text, slider), 0);
  EXPECT_EQ(data.m_diffuse, 0.9f);
  EXPECT_EQ(data.m_texturePath, "t.png");
  EXPECT_EQ(data.m_powerPos, 65);
}

TEST(MaterialDialogData, TexturePathsInsideTheCurrentFolderBecomeRelative) {
  struct Case {
    const char* path;
    const char* folder;
    const char* expected;
  } cases[] = {
      {"/work/tex/a.png", "/work", "tex/a.png"},
      {"/workshop/a.png", "/work", "/workshop/a.png"},  // not a folder boundary
      {"/other/work/a.png", "/work", "/other/work/a.png"},
      {"/a.png", "/", "a.png"},
      {"/work/a.png", "/work/", "a.png"},
      {"/work", "/work", "/work"},
  };
  // A path becomes relative only when it lies inside the folder at a folder boundary. The folder
  // itself, and paths that merely share its leading text, stay absolute; a trailing slash on the
  // folder is accepted.
  for (const Case& c : cases) EXPECT_EQ(MakeTexturePathRelative(c.path, c.folder), c.expected) << c.path;
}

TEST(MaterialDialogData, OkWritesValuesAndKeepsANameAnotherMaterialHas) {
  framework::RecordingMessageBox messages;
  InstalledScene s;
  s.scene.m_materials.resize(2);
  s.scene.m_materials[0].SetName("Skin");
  s.scene.m_materials[1].SetName("Cloth");
  s.scene.m_selectedMaterial = 1;
  MaterialDialogData data = MaterialDialogDataFrom(s.scene.m_materials[1]);
  data.m_red = 2.5f;
  data.m_power = 5.9f;
  data.m_texturePath = "tex/a.png";
  data.m_name = "SKIN";
  // SKIN clashes with Skin regardless of case, so the old name Cloth stays and one message is
  // shown. The other values are still written.
  ASSERT_TRUE(WriteBackMaterialDialog(s.scene, 1, data));
  const CMaterial& m = s.scene.m_materials[1];
  EXPECT_EQ(m.m_name, "Cloth");
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"マテリアル名が重複しています！"}));
  EXPECT_EQ(m.m_color.x, 2.5f);
  EXPECT_EQ(m.m_power, 5.9f);
  EXPECT_EQ(m.m_texturePath, "tex/a.png");

  data.m_name = "CLOTH";  // its own name in other case
  WriteBackMaterialDialog(s.scene, 1, data);
  // Changing only the case of its own name is accepted without a message.
  EXPECT_EQ(s.scene.m_materials[1].m_name, "CLOTH");
  EXPECT_EQ(messages.Texts().size(), 1u);
  // An index past the materials writes nothing and returns false.
  EXPECT_FALSE(WriteBackMaterialDialog(s.scene, 2, data));
}
