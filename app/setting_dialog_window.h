#pragma once
// The settings dialog's window (template 313) for the document's
// CSettingDialog, and the dialog service that shows the windows of the
// framework's dialogs.

#include <wx/dialog.h>

#include "document/setting_dialog.h"
#include "platform/framework/dialog.h"

class wxRadioButton;

class SettingDialogWindow : public wxDialog {
 public:
  // Edits `dialog`'s members; they change only on a successful OK.
  SettingDialogWindow(wxWindow* parent, CSettingDialog& dialog);

  // The angle and the checked button from the members.
  bool TransferDataToWindow() override;
  // The members from the controls; false (the focus on the angle, the
  // dialog kept open) when the angle is no number.
  bool TransferDataFromWindow() override;

 private:
  SettingDialogControls ReadControls() const;

  CSettingDialog& m_dialog;
  wxRadioButton* m_noChoice;  // hidden: checked when no button is
};

// Shows the window of each framework dialog by its template: 313, the
// settings dialog. Any other template is cancelled.
class WxDialogService : public framework::DialogService {
 public:
  int DoModal(framework::Dialog& dialog) override;
};
