/*
 * Tests of the main window, its panes and its commands, run against the one running application.
 * Each test takes the frame through MainFrame and shares the global scene and the app's document
 * with the other tests. Tests that change the scene end by resetting it, sending UpdateAllViews
 * with hint 0 and clearing the modified flag, so later tests and the final close start clean.
 * Scene changes reach the panes through UpdateAllViews; the hints used are 0, 1 and 2. Dialogs are
 * replaced by recording or scripted services whose captured texts and requests the tests compare.
 */
#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/dnd.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <cctype>

#include "app/animation_view.h"
#include "app/gl_canvas.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/material_view.h"
#include "app/orvane_app.h"
#include "app/orvane_view.h"
#include "app/wx_ids.h"
#include "app/wx_services.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

// Each column becomes "title/width", so a column titled T that is 100 pixels wide gives "T/100",
// and one comparison checks both values.
std::vector<std::string> Headers(wxListCtrl& list) {
  std::vector<std::string> titles;
  for (int c = 0; c < list.GetColumnCount(); ++c) {
    wxListItem item;
    // GetColumn fills only the fields named in the mask, so both text and width must be requested.
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    list.GetColumn(c, item);
    titles.push_back(FromWx(item.GetText()) + "/" + std::to_string(item.GetWidth()));
  }
  return titles;
}

// Dereferences the app's document without a check, so tests call MainFrame before using it.
framework::Document& Document() { return *theApp.GetDocument(); }

// "FPS " and a number printed with "%f": digits, a point, six digits.
bool IsFrameRateText(const std::string& text) {
  // rfind from position 0 is a prefix test.
  if (text.rfind("FPS ", 0) != 0) return false;
  const std::string number = text.substr(4);
  const size_t point = number.find('.');
  // Example: "29.970030" has its point at 2 and size 9, and 9 - 2 - 1 = 6 passes; ".5" fails
  // because the point is at 0.
  if (point == std::string::npos || point == 0 || number.size() - point - 1 != 6) return false;
  for (size_t i = 0; i < number.size(); ++i) {
    if (i != point && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  }
  return true;
}

}  // namespace

TEST(MainWindow, StartsUntitledWithItsPanesBarsAndCaptions) {
  CMainFrame& frame = MainFrame();
  EXPECT_EQ(FromWx(frame.GetTitle()), "無題 - Tavro Orvane 0.5");

  wxStatusBar* status = frame.GetStatusBar();
  ASSERT_NE(status, nullptr);
  // Field 0 holds the message text and field 1 the frame rate.
  ASSERT_EQ(status->GetFieldsCount(), 5);
  EXPECT_EQ(FromWx(status->GetStatusText(0)), "レディ");
  const std::string fps = FromWx(status->GetStatusText(1));
  // The initial text or any computed rate is accepted, because the timer may already have updated
  // the field.
  EXPECT_TRUE(fps == "FPS 30.0000" || IsFrameRateText(fps)) << fps;

  wxToolBar* toolbar = frame.GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  // The ten tools include two separators, which the caption list shows as "|".
  ASSERT_EQ(toolbar->GetToolsCount(), 10u);
  std::vector<std::string> captions;
  for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
    captions.push_back(tool->IsSeparator() ? "|" : FromWx(tool->GetLabel()));
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"新規", "開く", "保存", "読込", "|", "切取", "ｺﾋﾟｰ", "貼付", "|", "ﾍﾙﾌﾟ"}));
  // Short help is looked up by the wx id that WxCommandId maps the command to.
  EXPECT_EQ(FromWx(toolbar->GetToolShortHelp(WxCommandId(ID_FILE_LOAD_ANIMATION))), "モーション読込");

  // The left column is 200 pixels wide, the material list a third as tall
  // as the client area was when the frame was made.
  EXPECT_EQ(frame.GetSplitter()->GetSashPosition(), 200);
  // A range is checked rather than an exact value, because the height depends on the client area
  // at creation.
  EXPECT_GT(frame.GetLeftSplitter()->GetSashPosition(), 150);
  EXPECT_LT(frame.GetLeftSplitter()->GetSashPosition(), 260);

  EXPECT_EQ(Headers(*frame.GetMaterialView()->GetListCtrl()),
            (std::vector<std::string>{"マテリアル/100", "色/40", "番号/40"}));
  EXPECT_EQ(Headers(*frame.GetAnimationView()->GetListCtrl()),
            (std::vector<std::string>{"アニメーション名/130", "最後/50"}));
}

TEST(MainWindow, TheMenusCarryTheirCaptionsAndTheEditCommandsStayDisabled) {
  CMainFrame& frame = MainFrame();
  wxMenuBar* bar = frame.GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  EXPECT_EQ(FromWx(bar->GetMenuLabel(0)), "ファイル(&F)");
  EXPECT_EQ(FromWx(bar->GetLabel(WxCommandId(ID_FILE_NEW))), "新規作成(&N)\tCtrl+N");
  wxMenuItem* recent = bar->FindItem(WxCommandId(ID_FILE_MRU_FILE1));
  ASSERT_NE(recent, nullptr);
  // The placeholder label is checked only while the recent list is empty, because an earlier open
  // in this process may have filled it.
  if (theApp.GetRecentFileList().GetEntries().empty()) {
    EXPECT_EQ(FromWx(recent->GetItemLabel()), "最近使ったファイル");
  }
  // Update-UI events are sent recursively before the enabled states are read, so the states
  // reflect the handlers.
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  bar->UpdateMenus();
  EXPECT_FALSE(bar->IsEnabled(WxCommandId(ID_EDIT_CUT)));
  EXPECT_FALSE(bar->IsEnabled(WxCommandId(ID_EDIT_UNDO)));
  EXPECT_TRUE(bar->IsEnabled(WxCommandId(ID_APP_ABOUT)));
  EXPECT_TRUE(bar->IsEnabled(WxCommandId(ID_DELETE_REGISTRY)));
  EXPECT_FALSE(frame.GetToolBar()->GetToolEnabled(WxCommandId(ID_EDIT_PASTE)));
}

TEST(MainWindow, TheViewMenuHidesAndShowsTheBars) {
  CMainFrame& frame = MainFrame();
  // RouteCommand returns whether the command was handled; each command is sent twice so the bars
  // end up shown for later tests.
  ASSERT_TRUE(theApp.RouteCommand(ID_VIEW_STATUS_BAR));
  EXPECT_FALSE(frame.GetStatusBar()->IsShown());
  theApp.RouteCommand(ID_VIEW_STATUS_BAR);
  EXPECT_TRUE(frame.GetStatusBar()->IsShown());
  theApp.RouteCommand(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(frame.GetToolBar()->IsShown());
  theApp.RouteCommand(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(frame.GetToolBar()->IsShown());
}

TEST(View3D, MouseDragsAndTheWheelMoveTheCamera) {
  CMainFrame& frame = MainFrame();
  GlCanvasWindow& canvas = *frame.GetView3D()->GetCanvas();
  // The camera is set to known values so the exact changes below can be checked.
  g_pScene->m_rotX = g_pScene->m_rotY = g_pScene->m_panX = 0.0f;
  g_pScene->m_panY = -100.0f;
  g_pScene->m_distance = -1000.0f;

  SendMouse(canvas, wxEVT_LEFT_DOWN, 10, 10);
  SendMouse(canvas, wxEVT_MOTION, 110, 60);
  SendMouse(canvas, wxEVT_LEFT_UP, 110, 60);
  // A drag of 100 pixels across and 50 down gives rotY 1.0 and rotX 0.5, so the expectations imply
  // 0.01 per pixel.
  EXPECT_FLOAT_EQ(g_pScene->m_rotY, 1.0f);
  EXPECT_FLOAT_EQ(g_pScene->m_rotX, 0.5f);
  // Releasing the left button also releases the mouse capture.
  EXPECT_FALSE(canvas.HasCapture());

  SendMouse(canvas, wxEVT_MIDDLE_DOWN, 50, 50);
  SendMouse(canvas, wxEVT_MOTION, 60, 40);
  SendMouse(canvas, wxEVT_MIDDLE_UP, 60, 40);
  // A middle drag of +10 across and -10 down moves panX from 0 to 10 and panY from -100 to -90, so
  // vertical motion is applied with its sign reversed.
  EXPECT_EQ(g_pScene->m_panX, 10.0f);
  EXPECT_EQ(g_pScene->m_panY, -90.0f);

  SendMouse(canvas, wxEVT_MOUSEWHEEL, 60, 40, -120);
  // One notch down (-120) moves the distance from -1000 to -1120.
  EXPECT_EQ(g_pScene->m_distance, -1120.0f);
  // Twenty notches up would add 2400 and reach 1280, but the distance ends at -100, so a limit
  // stops it there.
  for (int i = 0; i < 20; ++i) SendMouse(canvas, wxEVT_MOUSEWHEEL, 60, 40, 120);
  EXPECT_EQ(g_pScene->m_distance, -100.0f);
}

TEST(View3D, TheTimerStartsAtHintOneAdvancesTheClockAndShowsTheFrameRate) {
  CMainFrame& frame = MainFrame();
  COrvaneView& view = *frame.GetView3D();
  g_pScene->Reset();
  // 100000 frames keep the clock from reaching the end of the animation during the wait.
  AddAnimatedModel(*g_pScene, {"walk"}, 100000);
  g_pScene->m_fpsChoice = 1;
  view.GetTimer().Stop();
  // Hint 0 leaves the timer stopped; hint 1 below starts it.
  view.OnUpdate(nullptr, 0);
  EXPECT_FALSE(view.GetTimer().IsRunning());
  Document().UpdateAllViews(nullptr, 1);
  ASSERT_TRUE(view.GetTimer().IsRunning());
  // With m_fpsChoice 1 the interval is 15 ms; with 0, after hint 2, it is 31 ms.
  EXPECT_EQ(view.GetTimer().GetInterval(), 15);
  const auto fpsText = [&frame] { return FromWx(frame.GetStatusBar()->GetStatusText(1)); };
  // The wait lasts until the clock has passed frame 10 and the status field shows a computed rate.
  EXPECT_TRUE(WaitUntil([&] { return g_pScene->m_currentFrame > 10.0f && IsFrameRateText(fpsText()); }))
      << "frame " << g_pScene->m_currentFrame << ", " << fpsText();
  g_pScene->m_fpsChoice = 0;
  Document().UpdateAllViews(nullptr, 2);
  EXPECT_EQ(view.GetTimer().GetInterval(), 31);
  // The timer is stopped and the scene emptied so that later tests see a still, empty view.
  view.GetTimer().Stop();
  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
}

TEST(AnimationView, RowsFollowTheSceneAndThePopupCommandsActOnTheSelection) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  CAnimationView& view = *frame.GetAnimationView();
  wxListCtrl& list = *view.GetListCtrl();
  g_pScene->Reset();
  AddAnimatedModel(*g_pScene, {"a0", "a1", "a2", "a3", "a4"}, 3);
  // One material list per animation, matching the five animations.
  g_pScene->m_animationMaterials = {{0}, {1}, {2}, {3}, {4}};
  g_pScene->m_animationFiles = {"f0", "f1", "f2", "f3", "f4"};
  Document().UpdateAllViews(nullptr, 1);
  view.GetListCtrl()->GetParent()->Refresh();
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4"}));
  // Each three-frame animation shows 2 in the second column; the first-frame command below sets
  // the selected row's value to 0.
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2", "2", "2", "2", "2"}));

  list.SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list.SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // CollectSelection copies the list's selected rows into the view, so it must run after
  // SetItemState and before a command.
  view.CollectSelection();
  EXPECT_EQ(view.GetSelection(), (std::vector<int>{1, 3}));
  Document().SetModifiedFlag(false);
  // Deleting rows 1 and 3 removes the animations and their file entries at the same indices, and
  // marks the document modified.
  view.OnAnimationCommand(ID_ANIMATION_DELETE);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a0", "a2", "a4"}));
  EXPECT_EQ(g_pScene->m_animationFiles, (std::vector<std::string>{"f0", "f2", "f4"}));
  EXPECT_TRUE(Document().IsModified());

  list.SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  view.CollectSelection();
  view.OnAnimationCommand(ID_ANIMATION_FIRST_FRAME);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"0", "2", "2"}));

  // Renaming the current animation (0): another's name is refused.
  view.OnEndLabelEdit(false, "A2");
  // "A2" is refused as a clash with "a2", so names are compared without regard to case.
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"重複する名前があるので、アニメーション名を変更できません！"}));
  view.OnEndLabelEdit(false, "idle");
  EXPECT_EQ(Column(list, 0)[0], "idle");
  EXPECT_EQ(g_pScene->m_models[0].m_animations[0].name, "idle");
  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
  // After a reset, hint 0 empties the list.
  EXPECT_EQ(list.GetItemCount(), 0);
  Document().SetModifiedFlag(false);
}

TEST(MaterialView, RowsShowNamesAndNumbersAndThePopupAddsAndSetsNumbers) {
  CMainFrame& frame = MainFrame();
  CMaterialView& view = *frame.GetMaterialView();
  wxListCtrl& list = *view.GetListCtrl();
  g_pScene->Reset();
  g_pScene->m_materials.resize(2);
  g_pScene->m_materials[0].SetName("skin");
  g_pScene->m_materials[1].SetName("cloth");
  g_pScene->m_materials[1].m_color = {1.0f, 0.5f, 0.0f, 1.0f};
  // One animation with material numbers 0 and 1, which column 2 shows per material.
  g_pScene->m_animationMaterials = {{0, 1}};
  Document().UpdateAllViews(nullptr, 1);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"skin", "cloth"}));
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"0", "1"}));

  view.OnMaterialCommand(ID_MATERIAL_ADD);
  // The added material gets a generated name and the next number, 2.
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"skin", "cloth", "NoMaterial_0"}));
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"0", "1", "2"}));

  // PressRow selects row 1 and makes it the scene's selected material.
  view.PressRow(1);
  EXPECT_EQ(g_pScene->m_selectedMaterial, 1);
  // ID_MATERIAL_NUMBER_FIRST + 2 gives material 1 the number 2, so {0, 1, 2} after the add becomes
  // {0, 2, 2}.
  view.OnMaterialCommand(ID_MATERIAL_NUMBER_FIRST + 2);
  EXPECT_EQ(g_pScene->m_animationMaterials[0], (std::vector<int>{0, 2, 2}));
  EXPECT_EQ(Column(list, 2)[1], "2");
  // The selection stays on the pressed row after the update.
  EXPECT_EQ(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);

  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
  Document().SetModifiedFlag(false);
}

TEST(MainWindow, DroppedFilesOpenThroughTheFrameworkRoute) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  // The frame's drop target must be a file drop target for the drop to reach the open route.
  auto* target = dynamic_cast<wxFileDropTarget*>(frame.GetDropTarget());
  ASSERT_NE(target, nullptr);
  wxArrayString names;
  names.Add("/nonexistent-folder/model.orvane");
  // The path does not exist; the open fails after the drop returns, so the test waits for the
  // message that names the file and checks that the frame survives.
  EXPECT_TRUE(target->OnDropFiles(10, 10, names));
  ASSERT_TRUE(WaitUntil([&messages] { return !messages.Texts().empty(); }));
  EXPECT_NE(messages.Texts()[0].find("model.orvane"), std::string::npos);
  EXPECT_NE(CMainFrame::GetMainFrame(), nullptr);
}

TEST(MainWindow, AnOpenThroughTheFrameworkAppearsAsTheFirstRecentFile) {
  CMainFrame& frame = MainFrame();
  const std::string model = "/usr/share/assimp/models/FBX/box.fbx";
  ASSERT_NE(theApp.OpenDocumentFile(model), nullptr);
  wxMenuItem* first = frame.GetMenuBar()->FindItem(WxCommandId(ID_FILE_MRU_FILE1));
  ASSERT_NE(first, nullptr);
  // The recent entry is labelled with the "&1 " mnemonic prefix and the full path.
  EXPECT_EQ(FromWx(first->GetItemLabel()), "&1 " + model);
  EXPECT_TRUE(first->IsEnabled());
  // A new document brings back the untitled caption.
  theApp.NewDocument();
  EXPECT_EQ(FromWx(frame.GetTitle()), "無題 - Tavro Orvane 0.5");
}

TEST(MainWindow, DeletingTheRegistrationRemovesTheDesktopFilesAndSaysSo) {
  framework::RecordingMessageBox messages;
  MainFrame();
  // XDG_DATA_HOME comes from the private home that main sets up, so the desktop entry lives in the
  // test's own folder.
  const std::string entry = wxGetenv("XDG_DATA_HOME") + std::string("/applications/tavro-orvane.desktop");
  ASSERT_TRUE(wxFileExists(entry));  // written at the start
  ASSERT_TRUE(theApp.RouteCommand(ID_DELETE_REGISTRY));
  EXPECT_FALSE(wxFileExists(entry));
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"レジストリ情報を削除しました！"}));
}

TEST(MainWindow, TheKeysRaiseTheirCommandsThroughTheAcceleratorTable) {
  CMainFrame& frame = MainFrame();
  wxAcceleratorTable* table = frame.GetAcceleratorTable();
  ASSERT_TRUE(table != nullptr && table->IsOk());
  // F6 moves the focus to the next pane, Shift+F6 back.
  frame.GetMaterialView()->GetListCtrl()->SetFocus();
  ASSERT_TRUE(theApp.RouteCommand(ID_NEXT_PANE));
  ASSERT_TRUE(theApp.RouteCommand(ID_PREV_PANE));
  EXPECT_TRUE(theApp.CanRouteCommand(ID_NEXT_PANE));
  // Copy has no route here, while pane cycling does.
  EXPECT_FALSE(theApp.CanRouteCommand(ID_EDIT_COPY));
}

TEST(MainWindow, AMenuItemUnderThePointerShowsItsPromptAndReadyComesBack) {
  CMainFrame& frame = MainFrame();
  wxStatusBar& status = *frame.GetStatusBar();
  // Open, highlight and close are sent in the order a real menu produces them; the close brings
  // back the ready text.
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, frame.GetMenuBar()->GetMenu(0));
  frame.ProcessWindowEvent(open);
  wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, WxCommandId(ID_FILE_LOAD_ANIMATION));
  highlight.SetEventObject(&frame);
  frame.ProcessWindowEvent(highlight);
  EXPECT_EQ(FromWx(status.GetStatusText(0)), "アニメーション読み込み");
  wxMenuEvent close(wxEVT_MENU_CLOSE, 0, frame.GetMenuBar()->GetMenu(0));
  frame.ProcessWindowEvent(close);
  EXPECT_EQ(FromWx(status.GetStatusText(0)), "レディ");
}

TEST(AnimationView, LoadingThroughThePopupMarksTheDocumentEvenWhenCancelled) {
  // With no scripted answer the dialog cancels, and the request, including its filter, is
  // recorded.
  framework::ScriptedFileDialog files;  // the user cancels
  CMainFrame& frame = MainFrame();
  Document().SetModifiedFlag(false);
  frame.GetAnimationView()->OnAnimationCommand(ID_ANIMATION_LOAD);
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].filter, "FBXモーションファイル(*.fbx)|*.fbx|");
  // The document is marked modified even though the load was cancelled.
  EXPECT_TRUE(Document().IsModified());
  Document().SetModifiedFlag(false);
}

TEST(AnimationView, AnInPlaceEditRenamesTheCurrentAnimationAndTheListKeepsNoTextOfItsOwn) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  wxListCtrl& list = *frame.GetAnimationView()->GetListCtrl();
  g_pScene->Reset();
  AddAnimatedModel(*g_pScene, {"walk", "run"}, 2);
  Document().UpdateAllViews(nullptr, 1);
  // The current animation is set after the update, so editing row 0 renames animation 1.
  g_pScene->m_currentAnimation = 1;
  // Editing row 0's label renames the current animation, row 1.
  ASSERT_NE(list.EditLabel(0), nullptr);
  list.GetEditControl()->SetValue("jog");
  list.EndEditLabel(false);
  // The rename arrives through events after EndEditLabel, so the test waits for the list to show
  // it.
  WaitUntil([&list] { return Column(list, 0) == std::vector<std::string>{"walk", "jog"}; });
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"walk", "jog"}));
  EXPECT_EQ(g_pScene->m_models[0].m_animations[1].name, "jog");
  ASSERT_NE(list.EditLabel(1), nullptr);
  list.GetEditControl()->SetValue("WALK");
  list.EndEditLabel(false);
  WaitUntil([&messages] { return !messages.Texts().empty(); });
  // "WALK" clashes with "walk" when case is ignored, so the names stay as they were.
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"walk", "jog"}));
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"重複する名前があるので、アニメーション名を変更できません！"}));
  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
  Document().SetModifiedFlag(false);
}

TEST(MaterialView, DeleteRemovesNothingButAnnouncesTheChange) {
  CMainFrame& frame = MainFrame();
  g_pScene->Reset();
  g_pScene->m_materials.resize(1);
  Document().UpdateAllViews(nullptr, 1);
  Document().SetModifiedFlag(false);
  frame.GetMaterialView()->OnMaterialCommand(ID_MATERIAL_DELETE);
  // The one row remains after the delete command, yet the document is marked modified.
  EXPECT_EQ(frame.GetMaterialView()->GetListCtrl()->GetItemCount(), 1);
  EXPECT_TRUE(Document().IsModified());
  g_pScene->Reset();
  Document().UpdateAllViews(nullptr, 0);
  Document().SetModifiedFlag(false);
}

TEST(MainWindow, ADocumentOpensWithItsTitleAndMaterials) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  ASSERT_NE(theApp.OpenDocumentFile("/usr/share/assimp/models/FBX/box.fbx"), nullptr);
  const size_t materials = g_pScene->m_materials.size();
  ASSERT_GT(materials, 0u);
  char folder[] = "/tmp/orvane-doc-XXXXXX";
  // mkdtemp fills in the X characters in the local buffer, which later names the folder to remove.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/project.orvane";
  // Saves the opened model's scene as a project file, which is then reopened with a fresh scene in
  // between.
  ASSERT_TRUE(Document().OnSaveDocument(path));
  theApp.NewDocument();
  EXPECT_EQ(frame.GetMaterialView()->GetListCtrl()->GetItemCount(), 0);

  ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
  EXPECT_EQ(FromWx(frame.GetTitle()), "project.orvane - Tavro Orvane 0.5");
  // The reopened project holds as many materials as the model it was saved from.
  EXPECT_EQ(static_cast<size_t>(frame.GetMaterialView()->GetListCtrl()->GetItemCount()), materials);
  theApp.NewDocument();
  // The open made the document's folder current; leave it before it goes.
  wxSetWorkingDirectory(wxString::FromUTF8(ArtefactFolder()));
  // The file is removed before its folder, since wxRmdir removes only an empty folder.
  wxRemoveFile(path);
  wxRmdir(folder);
}
