/*
 * Builds the menus, the accelerator table, the toolbar and the status-bar panes as function-local
 * statics filled on the first call; the returned references stay valid for the program. Three
 * helpers fill MenuItemResource in field order (kind, id, text, grayed, children). Items carry a
 * command id, separators and popups carry id 0, and only popups have children.
 */
#include "res/menus.h"

#include "res/resource.h"

namespace {

using Kind = MenuItemResource::Kind;

MenuItemResource Item(int id, const char* text, bool grayed = false) {
  return MenuItemResource{Kind::Item, id, text, grayed, {}};
}

MenuItemResource Separator() { return MenuItemResource{Kind::Separator, 0, "", false, {}}; }

// Moves the children in, so a popup holds its items by value.
MenuItemResource Popup(const char* text, std::vector<MenuItemResource> children) {
  return MenuItemResource{Kind::Popup, 0, text, false, std::move(children)};
}

}  // namespace

// The bar starts with a separator, so the five popups sit at indices 1 to 5 and the vector has six
// entries. In the file popup, the recent-files item is at index 7 and is the only grayed item.
const std::vector<MenuItemResource>& MainMenuResource() {
  static const std::vector<MenuItemResource> menu = {
      Separator(),
      Popup("ファイル(&F)",
            {
                Item(ID_FILE_NEW, "新規作成(&N)\tCtrl+N"),
                Item(ID_FILE_OPEN, "開く(&O)...\tCtrl+O"),
                Item(ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"),
                Item(ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."),
                Separator(),
                Item(ID_FILE_LOAD_ANIMATION, "アニメーション読み込み(&I)"),
                Separator(),
                Item(ID_FILE_MRU_FILE1, "最近使ったファイル", true),
                Separator(),
                Item(ID_APP_EXIT, "アプリケーションの終了(&X)"),
            }),
      Popup("編集(&E)",
            {
                Item(ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"),
                Separator(),
                Item(ID_EDIT_CUT, "切り取り(&T)\tCtrl+X"),
                Item(ID_EDIT_COPY, "コピー(&C)\tCtrl+C"),
                Item(ID_EDIT_PASTE, "貼り付け(&P)\tCtrl+V"),
            }),
      Popup("設定(&S)",
            {
                Item(ID_SETTINGS, "設定(&S)"),
                Item(ID_DELETE_REGISTRY, "レジストリの削除(&U)"),
            }),
      Popup("表示(&V)",
            {
                Item(ID_VIEW_TOOLBAR, "ツール バー(&T)"),
                Item(ID_VIEW_STATUS_BAR, "ステータス バー(&S)"),
            }),
      Popup("ヘルプ(&H)",
            {
                Item(ID_APP_ABOUT, "バージョン情報 Tavro Orvane(&A)..."),
            }),
  };
  return menu;
}

const MenuItemResource& MaterialMenuResource() {
  static const MenuItemResource menu = Popup("マテリアル", {
                                                               Item(ID_MATERIAL_ADD, "マテリアル追加"),
                                                               Item(ID_MATERIAL_DELETE, "マテリアル削除"),
                                                           });
  return menu;
}

const MenuItemResource& AnimationMenuResource() {
  static const MenuItemResource menu = Popup("アニメーション", {
                                                                 Item(ID_ANIMATION_LOAD, "アニメーション読込"),
                                                                 Item(ID_ANIMATION_FIRST_FRAME, "1フレームのポーズに"),
                                                                 Item(ID_ANIMATION_DELETE, "アニメーション削除"),
                                                             });
  return menu;
}

// Each entry reads ctrl, alt, shift, key, letter, command. The letters work with Ctrl alone,
// Alt+Backspace undoes, Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes, and F6 and
// Shift+F6 move between panes. Undo, cut, copy and paste therefore each have two entries.
const std::vector<AcceleratorResource>& AcceleratorTableResource() {
  using Key = AcceleratorResource::Key;
  static const std::vector<AcceleratorResource> table = {
      {true, false, false, Key::Letter, 'N', ID_FILE_NEW},
      {true, false, false, Key::Letter, 'O', ID_FILE_OPEN},
      {true, false, false, Key::Letter, 'S', ID_FILE_SAVE},
      {true, false, false, Key::Letter, 'Z', ID_EDIT_UNDO},
      {true, false, false, Key::Letter, 'X', ID_EDIT_CUT},
      {true, false, false, Key::Letter, 'C', ID_EDIT_COPY},
      {true, false, false, Key::Letter, 'V', ID_EDIT_PASTE},
      {false, true, false, Key::Backspace, 0, ID_EDIT_UNDO},
      {false, false, true, Key::Delete, 0, ID_EDIT_CUT},
      {true, false, false, Key::Insert, 0, ID_EDIT_COPY},
      {false, false, true, Key::Insert, 0, ID_EDIT_PASTE},
      {false, false, false, Key::F6, 0, ID_NEXT_PANE},
      {false, false, true, Key::F6, 0, ID_PREV_PANE},
  };
  return table;
}

// Each entry reads id, image, caption. Images 0 to 7 are counted over the buttons only, so the
// separators at positions 4 and 8 (id 0, image -1) use no image.
const std::vector<ToolBarButtonResource>& ToolBarResource() {
  static const std::vector<ToolBarButtonResource> buttons = {
      {ID_FILE_NEW, 0, "新規"},
      {ID_FILE_OPEN, 1, "開く"},
      {ID_FILE_SAVE, 2, "保存"},
      {ID_FILE_LOAD_ANIMATION, 3, "読込"},
      {0, -1, ""},
      {ID_EDIT_CUT, 4, "切取"},
      {ID_EDIT_COPY, 5, "ｺﾋﾟｰ"},
      {ID_EDIT_PASTE, 6, "貼付"},
      {0, -1, ""},
      {ID_APP_ABOUT, 7, "ﾍﾙﾌﾟ"},
  };
  return buttons;
}

// ID_SEPARATOR (0) comes first, which makes pane 0 the message pane; the frame-rate pane follows
// it, then the lock indicators.
const std::vector<int>& StatusBarIndicators() {
  static const std::vector<int> indicators = {ID_SEPARATOR, ID_INDICATOR_FPS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                              ID_INDICATOR_SCRL};
  return indicators;
}
