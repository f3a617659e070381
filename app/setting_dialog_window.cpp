/*
 * Shows a framework CSettingDialog in a wx window. The dialog's DoDataExchange converts between
 * its members and plain control values in SettingDialogControls, and this window only copies those
 * values into and out of the controls. WxDialogService::DoModal builds the window for a
 * CSettingDialog under the application's top window and maps OK to IDOK; any other dialog is
 * cancelled without a window.
 */
#include "app/setting_dialog_window.h"

#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/dialog_layout.h"
#include "app/wx_services.h"
#include "res/dialogs.h"
#include "res/resource.h"

namespace {

wxRadioButton* FpsButton(wxDialog& dialog, int position) {
  // Position p is the control with id IDC_FPS_30 + p.
  return static_cast<wxRadioButton*>(FindDialogControl(dialog, IDC_FPS_30 + position));
}

}  // namespace

SettingDialogWindow::SettingDialogWindow(wxWindow* parent, CSettingDialog& dialog)
    : m_dialog(dialog) {
  CreateDialogWindow(*this, parent, SettingDialogResource());
  // A radio group always has a checked button in this toolkit; a hidden
  // third button stands for "none checked".
  m_noChoice = new wxRadioButton(this, wxID_ANY, wxEmptyString);
  m_noChoice->Hide();
  CentreOnParent();
}

bool SettingDialogWindow::TransferDataToWindow() {
  SettingDialogControls controls;
  m_dialog.DoDataExchange(controls, false);
  static_cast<wxTextCtrl*>(FindDialogControl(*this, IDC_SMOOTHING_ANGLE))->ChangeValue(ToWx(controls.angleText));
  // A position outside 0 to kButtonCount - 1, such as -1, checks the hidden button, so neither
  // visible button shows as checked.
  if (controls.checkedButton >= 0 && controls.checkedButton < CSettingDialog::kButtonCount) {
    FpsButton(*this, controls.checkedButton)->SetValue(true);
  } else {
    m_noChoice->SetValue(true);
  }
  return true;
}

SettingDialogControls SettingDialogWindow::ReadControls() const {
  // FindDialogControl takes a non-const dialog; the controls are only read.
  auto& self = const_cast<SettingDialogWindow&>(*this);
  SettingDialogControls controls;
  controls.angleText = FromWx(static_cast<wxTextCtrl*>(FindDialogControl(self, IDC_SMOOTHING_ANGLE))->GetValue());
  controls.checkedButton = -1;
  for (int i = 0; i < CSettingDialog::kButtonCount; ++i) {
    if (FpsButton(self, i)->GetValue()) controls.checkedButton = i;
  }
  return controls;
}

bool SettingDialogWindow::TransferDataFromWindow() {
  SettingDialogControls controls = ReadControls();
  // A false result from DoDataExchange keeps the dialog open with the angle text selected for
  // correction.
  if (m_dialog.DoDataExchange(controls, true)) return true;
  auto* edit = static_cast<wxTextCtrl*>(FindDialogControl(*this, IDC_SMOOTHING_ANGLE));
  edit->SetFocus();
  edit->SelectAll();
  return false;
}

int WxDialogService::DoModal(framework::Dialog& dialog) {
  wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  if (auto* settings = dynamic_cast<CSettingDialog*>(&dialog)) {
    SettingDialogWindow window(parent, *settings);
    // The wx result is mapped to the framework's IDOK or IDCANCEL.
    return window.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
  }
  return IDCANCEL;
}
