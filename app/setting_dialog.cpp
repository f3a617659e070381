/*
 * Moves the smoothing angle and the frame-rate choice between the dialog's members and its
 * controls, which are built from the dialog resource. The two frame-rate buttons are found by the
 * ids in kFpsButtons, and a button's position there is its value of m_fpsChoice.
 */
#include "app/setting_dialog.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/dialog_layout.h"
#include "app/dialog_numbers.h"
#include "app/wx_services.h"
#include "platform/framework/message_box.h"
#include "res/dialogs.h"
#include "res/resource.h"

namespace {
constexpr int kFpsButtons[] = {IDC_FPS_30, IDC_FPS_60};
}

CSettingDialog::CSettingDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, wxEmptyString) {
  CreateDialogControls(*this, SettingDialogResource());
  // A radio group always has a checked button in this toolkit; a hidden
  // third button stands for "none checked".
  m_noChoice = new wxRadioButton(this, wxID_ANY, wxEmptyString);
  m_noChoice->Hide();
  CentreOnParent();
}

bool CSettingDialog::TransferDataToWindow() {
  static_cast<wxTextCtrl*>(FindDialogControl(*this, IDC_SMOOTHING_ANGLE))
      ->ChangeValue(ToWx(FormatDialogFloat(m_smoothingAngle)));
  for (int i = 0; i < 2; ++i) {
    if (i == m_fpsChoice) static_cast<wxRadioButton*>(FindDialogControl(*this, kFpsButtons[i]))->SetValue(true);
  }
  // Any other value, such as -1, checks the hidden button, so neither visible button shows as
  // checked.
  if (m_fpsChoice != 0 && m_fpsChoice != 1) m_noChoice->SetValue(true);
  return true;
}

bool CSettingDialog::TransferDataFromWindow() {
  auto* edit = static_cast<wxTextCtrl*>(FindDialogControl(*this, IDC_SMOOTHING_ANGLE));
  float angle = 0.0f;
  // On an angle that is no number, both members keep their values.
  if (!ParseDialogFloat(FromWx(edit->GetValue()), angle)) {
    framework::ShowMessageBox(kEnterNumberText, framework::MessageButtons::Ok, framework::MessageIcon::Warning);
    edit->SetFocus();
    edit->SelectAll();
    return false;
  }
  m_smoothingAngle = angle;
  // The value stays -1 when neither visible button is checked, for example when the hidden one
  // was.
  m_fpsChoice = -1;
  for (int i = 0; i < 2; ++i) {
    if (static_cast<wxRadioButton*>(FindDialogControl(*this, kFpsButtons[i]))->GetValue()) m_fpsChoice = i;
  }
  return true;
}
