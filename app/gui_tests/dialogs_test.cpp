/*
 * GUI tests for the material, setting and about dialogs, run against the application's main frame.
 * Modal dialogs are answered by a polling timer that is installed before the call that opens them.
 * Recording and scripted doubles capture the message boxes and file dialogs, so their texts and
 * requests can be checked.
 */
#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/about_dlg.h"
#include "app/dialog_layout.h"
#include "app/dlg_material.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/material_view.h"
#include "app/orvane_app.h"
#include "app/setting_dialog_window.h"
#include "app/wx_services.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/message_box.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

std::string Text(CDlgMaterial& dialog, int id) { return FromWx(dialog.Edit(id)->GetValue()); }

// Answers the next modal dialog of type T once it is shown.
template <class T>
void AnswerNextDialog(std::function<void(T&)> answer) {
  // The timer is created on the heap because it must outlive this function while the modal loop
  // runs; it deletes itself after answering.
  auto* timer = new wxTimer;
  timer->Bind(wxEVT_TIMER, [timer, answer](wxTimerEvent&) {
    for (wxWindow* window : wxTopLevelWindows) {
      // Only a dialog that is shown modally counts, so an instance that is merely constructed is
      // ignored.
      if (T* dialog = dynamic_cast<T*>(window); dialog != nullptr && dialog->IsModal()) {
        timer->Stop();
        answer(*dialog);
        // Deletion is deferred because the timer is still inside its own handler.
        timer->CallAfter([timer] { delete timer; });
        return;
      }
    }
  });
  // The timer polls every 20 ms until a matching dialog appears.
  timer->Start(20);
}

}  // namespace

TEST(MaterialDialog, ShowsTheMaterialAndTrackbarsAndEditsFollowEachOther) {
  framework::RecordingMessageBox messages;
  CMaterial material;
  material.m_color = {0.57f, 0.125f, 1.0f, 1.0f};
  material.SetName("skin");
  CDlgMaterial dialog(&MainFrame(), material);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "マテリアう設定");
  dialog.TransferDataToWindow();
  // The edits take the short number form (0.57, 0.125), and the trackbars take whole hundredths:
  // 0.125 gives 12.
  EXPECT_EQ(Text(dialog, IDC_RED), "0.57");
  EXPECT_EQ(Text(dialog, IDC_GREEN), "0.125");
  EXPECT_EQ(dialog.Slider(IDC_RED_SLIDER)->GetValue(), 57);
  EXPECT_EQ(dialog.Slider(IDC_GREEN_SLIDER)->GetValue(), 12);
  EXPECT_EQ(Text(dialog, IDC_MATERIAL_NAME), "skin");

  // A trackbar move rewrites every edit from its trackbar.
  dialog.Slider(IDC_BLUE_SLIDER)->SetValue(40);
  dialog.OnHScroll();
  EXPECT_EQ(Text(dialog, IDC_RED), "0.570000");
  EXPECT_EQ(Text(dialog, IDC_GREEN), "0.120000");
  EXPECT_EQ(Text(dialog, IDC_POWER), "5.000000");
  EXPECT_EQ(dialog.m_blue, 1.0f);  // read before the edits were rewritten

  // Leaving an edit moves its trackbar, held in 0 to 100.
  dialog.Edit(IDC_RED)->ChangeValue("2.5");
  dialog.OnKillFocusValue(IDC_RED);
  // 2.5 lies beyond the trackbar's range, so the trackbar clamps to 100 while the member keeps
  // 2.5.
  EXPECT_EQ(dialog.Slider(IDC_RED_SLIDER)->GetValue(), 100);
  EXPECT_EQ(dialog.m_red, 2.5f);
  dialog.Edit(IDC_POWER)->ChangeValue("5.9");
  dialog.OnKillFocusValue(IDC_POWER);
  // The power position drops the fraction: 5.9 gives 5, while m_power keeps 5.9, as checked after
  // the later read.
  EXPECT_EQ(dialog.Slider(IDC_POWER_SLIDER)->GetValue(), 5);

  // An edit without a number keeps the dialog open with the message.
  dialog.Edit(IDC_OPACITY)->ChangeValue("abc");
  EXPECT_FALSE(dialog.TransferDataFromWindow());
  // The failed read shows the dialog's number prompt as a message.
  EXPECT_EQ(messages.Texts().back(), "数字を入力してください。");
  dialog.Edit(IDC_OPACITY)->ChangeValue("1");
  EXPECT_TRUE(dialog.TransferDataFromWindow());
  EXPECT_EQ(dialog.m_power, 5.9f);
}

TEST(MaterialDialog, TheTextureButtonStoresAPathRelativeToTheCurrentFolder) {
  CMaterial material;
  CDlgMaterial dialog(&MainFrame(), material);
  framework::ScriptedFileDialog files;
  ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(ArtefactFolder())));
  const std::string folder = ArtefactFolder();
  files.answers.push_back(framework::ScriptedFileDialog::Choose(folder + "/tex/a.png"));
  dialog.OnTextureButton();
  // A file chosen under the working folder is stored as a path relative to that folder.
  EXPECT_EQ(Text(dialog, IDC_TEXTURE_PATH), "tex/a.png");
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].filter, "全ての形式(*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|");
  EXPECT_EQ(files.requests[0].defaultExtension, "bmp");
}

TEST(MaterialDialog, ADoubleClickRunsItAndOkWritesBackKeepingATakenName) {
  framework::RecordingMessageBox messages;
  CMainFrame& frame = MainFrame();
  CMaterialView& view = *frame.GetMaterialView();
  // The shared scene is reset and given two named materials, and the views are refreshed so the
  // material list shows them.
  g_pScene->Reset();
  g_pScene->m_materials.resize(2);
  g_pScene->m_materials[0].SetName("Skin");
  g_pScene->m_materials[1].SetName("Cloth");
  theApp.GetDocument()->UpdateAllViews(nullptr, 1);
  theApp.GetDocument()->SetModifiedFlag(false);
  // Pressing row 1 selects the second material, which the dialog then edits.
  view.PressRow(1);
  AnswerNextDialog<CDlgMaterial>([](CDlgMaterial& dialog) {
    dialog.Edit(IDC_RED)->ChangeValue("0.25");
    // "SKIN" clashes with "Skin" without regard to case. The write-back therefore keeps "Cloth"
    // but still applies the red value and shows one message.
    dialog.Edit(IDC_MATERIAL_NAME)->ChangeValue("SKIN");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    // Sending the OK button's click runs the dialog's validation and closes it with wxID_OK.
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  });
  view.OpenMaterialDialog();
  EXPECT_EQ(g_pScene->m_materials[1].m_name, "Cloth");
  EXPECT_EQ(g_pScene->m_materials[1].m_color.x, 0.25f);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"マテリアル名が重複しています！"}));
  EXPECT_TRUE(theApp.GetDocument()->IsModified());

  theApp.GetDocument()->SetModifiedFlag(false);
  AnswerNextDialog<CDlgMaterial>([](CDlgMaterial& dialog) {
    dialog.Edit(IDC_RED)->ChangeValue("0.75");
    // Cancel must leave both the material and the modified flag untouched.
    dialog.EndModal(wxID_CANCEL);
  });
  view.OpenMaterialDialog();
  EXPECT_EQ(g_pScene->m_materials[1].m_color.x, 0.25f);
  EXPECT_FALSE(theApp.GetDocument()->IsModified());
  // The shared scene is cleared so later tests start empty.
  g_pScene->Reset();
  theApp.GetDocument()->UpdateAllViews(nullptr, 0);
}

TEST(SettingDialog, ShowsTheAngleAndChoiceAndReadsThemBack) {
  framework::RecordingMessageBox messages;
  CSettingDialog settings;
  settings.m_smoothingAngle = 89.5f;
  settings.m_fpsChoice = 1;
  SettingDialogWindow dialog(&MainFrame(), settings);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "設定");
  auto* edit = static_cast<wxTextCtrl*>(FindDialogControl(dialog, IDC_SMOOTHING_ANGLE));
  auto* fps30 = static_cast<wxRadioButton*>(FindDialogControl(dialog, IDC_FPS_30));
  auto* fps60 = static_cast<wxRadioButton*>(FindDialogControl(dialog, IDC_FPS_60));
  dialog.TransferDataToWindow();
  EXPECT_EQ(FromWx(edit->GetValue()), "89.5");
  EXPECT_TRUE(fps60->GetValue());
  EXPECT_FALSE(fps30->GetValue());

  // A stored choice of 5: no button checked, confirmed as -1.
  settings.m_fpsChoice = 5;
  dialog.TransferDataToWindow();
  EXPECT_FALSE(fps30->GetValue());
  EXPECT_FALSE(fps60->GetValue());
  edit->ChangeValue("45");
  ASSERT_TRUE(dialog.TransferDataFromWindow());
  EXPECT_EQ(settings.m_smoothingAngle, 45.0f);
  EXPECT_EQ(settings.m_fpsChoice, -1);

  edit->ChangeValue("x");
  // A failed read leaves the stored angle at its last good value.
  EXPECT_FALSE(dialog.TransferDataFromWindow());
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"数字を入力してください。"}));
  EXPECT_EQ(settings.m_smoothingAngle, 45.0f);
}

TEST(SettingDialog, TheSettingsCommandRunsTheWindowAndAppliesTheChoice) {
  MainFrame();
  g_pScene->m_fpsChoice = 0;
  AnswerNextDialog<SettingDialogWindow>([](SettingDialogWindow& dialog) {
    // Checking the 60 button and pressing OK is expected to set choice 1 on the scene.
    static_cast<wxRadioButton*>(FindDialogControl(dialog, IDC_FPS_60))->SetValue(true);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  });
  // RouteCommand returns only after the modal dialog has closed, so the choice is already applied
  // when it is checked.
  ASSERT_TRUE(theApp.RouteCommand(ID_SETTINGS));
  EXPECT_EQ(g_pScene->m_fpsChoice, 1);
  g_pScene->m_fpsChoice = 0;
}

TEST(AboutBox, ShowsTheVersionAndClosesWithOk) {
  // The timer closes the about box as soon as the command shows it modally.
  AnswerNextDialog<CAboutDlg>([](CAboutDlg& dialog) { dialog.EndModal(wxID_OK); });
  theApp.RouteCommand(ID_APP_ABOUT);
  // A second instance, not shown modally, is built directly to check its title and its OK button.
  CAboutDlg dialog(&MainFrame());
  EXPECT_EQ(FromWx(dialog.GetTitle()), "バージョン情報 Orvane");
  EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
}
