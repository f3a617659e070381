// The lists' popup menus as a user meets them: a right click on the list
// through the window system, the menu's items as it shows them, and an item
// chosen with the keyboard, as a user may.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/animation_view.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/material_view.h"
#include "app/orvane_app.h"
#include "app/wx_ids.h"
#include "app/wx_services.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

namespace fs = std::filesystem;

using Lists = std::vector<std::vector<int>>;
using Names = std::vector<std::string>;

// An item of a popup as it was shown: its caption and whether it could be
// chosen.
struct ShownItem {
  std::string caption;
  bool enabled;
  bool operator==(const ShownItem&) const = default;
};

// Right-clicks `list` at the middle of `row` (-1: below the last row) and,
// once the popup is open, chooses item `choose` (0-based) with the keyboard
// (Down once per item, then Return), or closes the popup with Escape when
// `choose` is -1. Gives the items the popup showed; none when it did not
// open.
std::vector<ShownItem> RightClickAndChoose(wxListCtrl& list, int row, int choose) {
  wxUIActionSimulator simulator;
  std::vector<ShownItem> shown;
  bool closed = false;
  // Sees the popup's events before the list does.
  wxEvtHandler spy;
  spy.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    event.Skip();
    wxMenu* menu = event.GetMenu();
    if (menu == nullptr || !shown.empty()) return;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      shown.push_back({FromWx(item->GetItemLabelText()), item->IsEnabled()});
    }
  });
  spy.Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
    event.Skip();
    closed = true;
  });
  // Set once the list's own handler of the chosen item, which runs after
  // this one, has finished; shared, since it may come after this returns.
  auto commandDone = std::make_shared<bool>(false);
  spy.Bind(wxEVT_MENU, [commandDone](wxCommandEvent& event) {
    event.Skip();
    wxTheApp->CallAfter([commandDone] { *commandDone = true; });
  });
  list.PushEventHandler(&spy);

  wxRect rect;
  if (row >= 0) {
    list.GetItemRect(row, rect);
  } else {
    list.GetItemRect(list.GetItemCount() - 1, rect);
    rect.y += rect.height * 2;
  }
  const wxPoint point = list.ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2));
  simulator.MouseMove(point);
  WaitUntil([&point] { return wxGetMousePosition() == point; });

  // The keys go to the open popup, which holds the keyboard. A popup that
  // the keys did not close (its item could not be chosen) is closed with
  // Escape, so that the test goes on.
  wxTimer keys;
  bool sent = false;
  int ticksOpen = 0;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (shown.empty() || closed) return;
    if (sent) {
      if (++ticksOpen % 5 == 0) simulator.Char(WXK_ESCAPE);
      return;
    }
    sent = true;
    if (choose < 0) {
      simulator.Char(WXK_ESCAPE);
      return;
    }
    for (int i = 0; i <= choose; ++i) simulator.Char(WXK_DOWN);
    simulator.Char(WXK_RETURN);
  });
  keys.Start(300);
  simulator.MouseClick(wxMOUSE_BTN_RIGHT);
  WaitUntil([&] { return sent && closed && (choose < 0 || *commandDone); });
  keys.Stop();
  list.PopEventHandler();
  EXPECT_TRUE(sent) << "the popup did not open";
  EXPECT_TRUE(closed) << "the popup did not close";
  return shown;
}

Names AnimationNames() {
  Names names;
  for (const BoneAnimation& animation : g_pScene->m_models.at(0).m_animations) names.push_back(animation.name);
  return names;
}

framework::Document& Document() { return *theApp.GetDocument(); }

void SelectRows(wxListCtrl& list, const std::vector<int>& rows) {
  for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemState(row, 0, wxLIST_STATE_SELECTED);
  for (int row : rows) list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

const std::vector<ShownItem> kAnimationMenu = {
    {"アニメーション読込", true}, {"1フレームのポーズに", true}, {"アニメーション削除", true}};
const std::vector<ShownItem> kMaterialMenuWithoutNumbers = {{"マテリアル追加", true}, {"マテリアル削除", true}};

// A motion file holding nothing but a take of 33,554,431 frames of 1/60 s,
// far more than an import keeps.
void WriteTooLongTake(const std::string& path) {
  std::ofstream(path, std::ios::binary)
      << "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
         "Objects:  {\n\tAnimationStack: 60, \"AnimStack::long\", \"\" {\n\t\tProperties70:  {\n"
         "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\","
      << 33554431LL * 769769300LL << "\n\t\t}\n\t}\n}\n";
}

// While no loaded animation is current, the list kept for a refused motion
// file is no one's: every slot draws its own material, the material list
// shows no numbers and its popup offers none. The keys that would choose
// number 1 for row 1 (item 3) end on the last item there is, deleting,
// which leaves the lists as they were.
void ExpectNoNumbersInUse(wxListCtrl& materials) {
  ASSERT_EQ(g_pScene->m_materials.size(), 2u);
  for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(&g_pScene->GetDrawMaterial(slot), &g_pScene->m_materials[slot]);
  EXPECT_EQ(Column(materials, 2), (Names{"", ""}));
  const Lists before = g_pScene->m_animationMaterials;
  EXPECT_EQ(RightClickAndChoose(materials, 1, 3), kMaterialMenuWithoutNumbers);
  EXPECT_EQ(g_pScene->m_animationMaterials, before);
  EXPECT_EQ(g_pScene->m_materials.size(), 2u);
}

}  // namespace

// Every item of the animation list's popup is enabled, with or without
// selected rows, and runs its command on the rows selected before the press.
TEST(PopupMenu, TheAnimationListsItemsAreEnabledAndActOnTheRowsSelectedBeforeThePress) {
  CMainFrame& frame = MainFrame();
  wxListCtrl& list = *frame.GetAnimationView()->GetListCtrl();
  struct Case {
    std::vector<int> selected;
    int pressed;  // the row under the right click
    int item;
    Names names;  // the animations afterwards
    int frames1;  // frame count of the animation then at row 1
  };
  const Case cases[] = {
      {{}, 0, 2, {"a0", "a1", "a2"}, 3},   // nothing selected: nothing deleted
      {{0, 2}, 1, 2, {"a1"}, 0},           // deletes the selected rows, not the pressed one
      {{1}, 2, 1, {"a0", "a1", "a2"}, 1},  // one-frame pose of row 1
      {{}, -1, 1, {"a0", "a1", "a2"}, 3},  // a press below the rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " pressed " << c.pressed);
    g_pScene->Reset();
    AddAnimatedModel(*g_pScene, {"a0", "a1", "a2"}, 3);
    g_pScene->m_animationFiles = {"f0", "f1", "f2"};
    g_pScene->m_animationMaterials = {{0}, {1}, {2}};
    Document().UpdateAllViews(nullptr, 1);
    Document().SetModifiedFlag(false);
    SelectRows(list, c.selected);

    EXPECT_EQ(RightClickAndChoose(list, c.pressed, c.item), kAnimationMenu);
    EXPECT_EQ(AnimationNames(), c.names);
    if (c.names.size() > 1) {
      EXPECT_EQ(g_pScene->m_models[0].m_animations[1].frames.size(), size_t(c.frames1));
    }
    EXPECT_TRUE(Document().IsModified());
  }

  // Loading asks for a motion file; cancelling it still marks the document.
  framework::ScriptedFileDialog files;
  Document().SetModifiedFlag(false);
  EXPECT_EQ(RightClickAndChoose(list, 0, 0), kAnimationMenu);
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].filter, "FBXモーションファイル(*.fbx)|*.fbx|");
  EXPECT_TRUE(Document().IsModified());

  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
  Document().SetModifiedFlag(false);
}

// The material list's popup: adding and deleting are always enabled, and
// the current animation's material numbers follow them, each enabled.
TEST(PopupMenu, TheMaterialListsItemsAreEnabledAndANumberGoesToThePressedRow) {
  CMainFrame& frame = MainFrame();
  wxListCtrl& list = *frame.GetMaterialView()->GetListCtrl();
  const std::vector<ShownItem> withoutNumbers = {{"マテリアル追加", true}, {"マテリアル削除", true}};
  const std::vector<ShownItem> withNumbers = {
      {"マテリアル追加", true}, {"マテリアル削除", true}, {"0", true}, {"1", true}, {"2", true}};
  struct Case {
    bool animation;  // whether the current animation has a material-number list
    int pressed;
    int item;
    std::vector<ShownItem> shown;
    size_t materials;          // afterwards
    std::vector<int> numbers;  // the current animation's list afterwards
  };
  const Case cases[] = {
      {false, 0, 0, withoutNumbers, 4, {}},        // add
      {false, -1, 1, withoutNumbers, 3, {}},       // delete removes nothing
      {true, 1, 4, withNumbers, 3, {0, 2, 2}},     // number 2 for row 1
      {true, 0, 0, withNumbers, 4, {0, 1, 2, 3}},  // add extends the list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " pressed " << c.pressed);
    g_pScene->Reset();
    g_pScene->m_materials.resize(3);
    if (c.animation) g_pScene->m_animationMaterials = {{0, 1, 2}};
    Document().UpdateAllViews(nullptr, 1);
    Document().SetModifiedFlag(false);

    EXPECT_EQ(RightClickAndChoose(list, c.pressed, c.item), c.shown);
    EXPECT_EQ(g_pScene->m_materials.size(), c.materials);
    EXPECT_EQ(g_pScene->m_animationMaterials.empty() ? std::vector<int>{} : g_pScene->m_animationMaterials[0],
              c.numbers);
    EXPECT_TRUE(Document().IsModified());
  }
  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
  Document().SetModifiedFlag(false);
}

// A document names walk.fbx, which loads, and long.fbx, whose take is too
// long to keep: long.fbx's name and numbers are kept for a save, yet never
// stand for an animation, neither once walk is deleted nor after the save
// and a new open, when no animation loads at all.
TEST(PopupMenu, TheNumbersKeptForARefusedMotionFileAreNotTheCurrentAnimations) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  wxListCtrl& animations = *frame.GetAnimationView()->GetListCtrl();
  wxListCtrl& materials = *frame.GetMaterialView()->GetListCtrl();
  TempFolder folder("orvane-kept");
  const std::string models = "/usr/share/assimp/models/FBX/";
  fs::copy_file(models + "cubes_with_names.fbx", folder.File("cubes_with_names.fbx"));
  fs::copy_file(models + "animation_with_skeleton.fbx", folder.File("walk.fbx"));
  WriteTooLongTake(folder.File("long.fbx"));
  Document().SetModifiedFlag(false);
  ASSERT_NE(theApp.OpenDocumentFile(folder.File("cubes_with_names.fbx")), nullptr);
  ASSERT_EQ(g_pScene->m_materials.size(), 2u);
  g_pScene->m_animationFiles = {"walk.fbx", "long.fbx"};
  g_pScene->m_animationMaterials = {{1, 1}, {1, 0}};
  const std::string path = folder.File("project.orvane");
  ASSERT_TRUE(Document().OnSaveDocument(path));

  ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
  EXPECT_EQ(messages.Texts(), Names{"アニメーション読み込み失敗"});
  ASSERT_EQ(AnimationNames().size(), 1u);
  EXPECT_EQ(g_pScene->m_animationFiles, (Names{"walk.fbx", "long.fbx"}));
  EXPECT_EQ(&g_pScene->GetDrawMaterial(0), &g_pScene->m_materials[1]);
  EXPECT_EQ(Column(materials, 2), (Names{"1", "1"}));

  SelectRows(animations, {0});
  EXPECT_EQ(RightClickAndChoose(animations, 0, 2), kAnimationMenu);
  EXPECT_TRUE(AnimationNames().empty());
  EXPECT_EQ(g_pScene->m_animationFiles, Names{"long.fbx"});
  EXPECT_EQ(g_pScene->m_animationMaterials, (Lists{{1, 0}}));
  ExpectNoNumbersInUse(materials);

  wxCommandEvent save(wxEVT_MENU, WxCommandId(ID_FILE_SAVE));
  save.SetEventObject(&frame);
  frame.GetEventHandler()->ProcessEvent(save);
  EXPECT_FALSE(Document().IsModified());

  ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
  EXPECT_EQ(messages.Texts(), Names(2, "アニメーション読み込み失敗"));
  EXPECT_TRUE(AnimationNames().empty());
  EXPECT_EQ(g_pScene->m_animationFiles, Names{"long.fbx"});
  EXPECT_EQ(g_pScene->m_animationMaterials, (Lists{{1, 0}}));
  ExpectNoNumbersInUse(materials);

  Document().SetModifiedFlag(false);
  theApp.NewDocument();
}
