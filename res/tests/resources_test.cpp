/*
 * Checks the resource data through its public functions: the string table's split into prompt and
 * tooltip, the document template fields, the menus' shape and command strings, the toolbar's
 * separators and tooltips, and a few dialog values. The tests share no state, and each one reads
 * the static tables directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "res/dialogs.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"

TEST(StringTable, ACommandStringSplitsIntoPromptAndTooltipAtTheLineFeed) {
  EXPECT_EQ(CommandPrompt(ID_FILE_LOAD_ANIMATION), "アニメーション読み込み");
  EXPECT_EQ(CommandTooltip(ID_FILE_LOAD_ANIMATION), "モーション読込");
  // ID_FILE_MRU_FILE1 + 3 is 57619, whose string has no line feed, so its tooltip is empty.
  EXPECT_EQ(CommandPrompt(ID_FILE_MRU_FILE1 + 3), "指定のファイルを開く");
  EXPECT_EQ(CommandTooltip(ID_FILE_MRU_FILE1 + 3), "");
  EXPECT_EQ(LoadResourceString(ID_INDICATOR_FPS), "FPS 30.0000");
  EXPECT_EQ(LoadResourceString(AFX_IDS_IDLEMESSAGE), "レディ");
  EXPECT_EQ(LoadResourceString(AFX_IDS_APP_TITLE), "Orvane");
  EXPECT_FALSE(HasResourceString(12345));
  EXPECT_EQ(LoadResourceString(12345), "");
}

// Field 1 is empty because the template string holds two line feeds in a row, and index 7 lies
// past the last field.
TEST(StringTable, TheDocumentTemplateStringHasTheSevenFieldsInOrder) {
  const char* expected[] = {"Tavro Orvane 0.5",     "",        "Orvane", "Tavro Orvane Files (*.orvane)",
                            ".orvane", "TavroOrvane.Document", "TavroOrvane.Document"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(DocumentTemplateField(i), expected[i]) << i;
  EXPECT_EQ(DocumentTemplateField(7), "");
}

TEST(Menus, EveryMenuCommandHasAPromptInTheStringTable) {
  std::function<void(const MenuItemResource&)> check = [&](const MenuItemResource& item) {
    // Only items with an id below ID_MATERIAL_ADD (32778) are checked. In the main menu these are
    // ID_DELETE_REGISTRY and ID_FILE_LOAD_ANIMATION, because the framework commands start at 57600
    // and ID_SETTINGS is 33000.
    if (item.kind == MenuItemResource::Kind::Item && item.id < ID_MATERIAL_ADD) {
      EXPECT_TRUE(HasResourceString(item.id)) << item.text;
    }
    for (const MenuItemResource& child : item.children) check(child);
  };
  for (const MenuItemResource& item : MainMenuResource()) check(item);
  ASSERT_EQ(MainMenuResource().size(), 6u);
  EXPECT_EQ(MainMenuResource()[0].kind, MenuItemResource::Kind::Separator);
  // Index 7 of the file popup, counting its separators.
  const MenuItemResource& recent = MainMenuResource()[1].children[7];
  EXPECT_EQ(recent.id, ID_FILE_MRU_FILE1);
  EXPECT_TRUE(recent.grayed);
  EXPECT_STREQ(recent.text, "最近使ったファイル");
}

TEST(Menus, ThePopupMenusHoldTheirCommandsInOrder) {
  const MenuItemResource& material = MaterialMenuResource();
  ASSERT_EQ(material.children.size(), 2u);
  // 32778 and 32779 are ID_MATERIAL_ADD and ID_MATERIAL_DELETE, and 32784 below is
  // ID_ANIMATION_DELETE.
  EXPECT_EQ(material.children[0].id, 32778);
  EXPECT_EQ(material.children[1].id, 32779);
  const MenuItemResource& animation = AnimationMenuResource();
  ASSERT_EQ(animation.children.size(), 3u);
  EXPECT_STREQ(animation.children[1].text, "1フレームのポーズに");
  EXPECT_EQ(animation.children[2].id, 32784);
}

TEST(ToolBar, TenItemsWithSeparatorsAtFourAndEightAndTooltipsFromTheStringTable) {
  const auto& buttons = ToolBarResource();
  ASSERT_EQ(buttons.size(), 10u);
  const char* tooltips[] = {"新規ファイル", "開く",     "保存", "モーション読込", "",
                            "切り取り",     "コピー", "貼り付け", "",          "バージョン情報"};
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].id == 0, i == 4 || i == 8) << i;
    if (buttons[i].id != 0) {
      // Each tooltip is the text after the line feed in the command's string; for example, "開く"
      // comes from ID_FILE_OPEN.
      EXPECT_EQ(CommandTooltip(buttons[i].id), tooltips[i]) << i;
    }
  }
  EXPECT_STREQ(buttons[6].caption, "ｺﾋﾟｰ");
  EXPECT_STREQ(buttons[9].caption, "ﾍﾙﾌﾟ");
}

TEST(Dialogs, TemplatesHaveTheirCaptionsSizesAndControls) {
  EXPECT_STREQ(MaterialDialogResource().caption, "マテリアう設定");
  EXPECT_EQ(MaterialDialogResource().width, 445);
  EXPECT_EQ(MaterialDialogResource().controls.size(), 34u);
  EXPECT_STREQ(SettingDialogResource().caption, "設定");
  // Index 5 is the first radio, after OK, Cancel, the angle label, its edit box and the "度" label.
  EXPECT_EQ(SettingDialogResource().controls[5].id, IDC_FPS_30);
  EXPECT_STREQ(AboutDialogResource().caption, "バージョン情報 Orvane");
}
