#pragma once
// The menus, the accelerator table and the toolbar of the program as data;
// the application turns them into windows.

#include <vector>

struct MenuItemResource {
  enum class Kind { Item, Separator, Popup };
  Kind kind = Kind::Item;
  int id = 0;                // command id; 0 for separators and popups
  const char* text = "";     // "&" marks the mnemonic, "\t" starts the key text
  bool grayed = false;
  std::vector<MenuItemResource> children;  // the items of a popup
};

// Menu 128: the menu bar's items, starting with its separator, then the five
// popups "ファイル(&F)", "編集(&E)", "設定(&S)", "表示(&V)", "ヘルプ(&H)".
const std::vector<MenuItemResource>& MainMenuResource();

// Menu 310: one popup "マテリアル" with "マテリアル追加" and "マテリアル削除".
const MenuItemResource& MaterialMenuResource();

// Menu 312: one popup "アニメーション" with its three commands.
const MenuItemResource& AnimationMenuResource();

struct AcceleratorResource {
  enum class Key { Letter, Backspace, Delete, Insert, F6 };
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  Key key = Key::Letter;
  char letter = 0;  // upper case, for Key::Letter
  int command = 0;
};

// Accelerator table 128, in table order.
const std::vector<AcceleratorResource>& AcceleratorTableResource();

struct ToolBarButtonResource {
  int id;               // 0: a separator
  int image;            // position of the button's image; -1 for separators
  const char* caption;  // text under the button
};

// Toolbar 128: ten items, positions 4 and 8 separators.
const std::vector<ToolBarButtonResource>& ToolBarResource();

// Button images are 16 x 15 pixels.
constexpr int kToolBarImageWidth = 16;
constexpr int kToolBarImageHeight = 15;

// The status-bar panes in order: the message pane (0), the frame-rate pane
// and the caps, num and scroll lock indicators.
const std::vector<int>& StatusBarIndicators();
