#pragma once
// CSettingDialog: the settings dialog (template 313): the smoothing angle in
// degrees and the frame-rate choice (0 = 30 frames per second, 1 = 60).

#include <wx/dialog.h>

class wxRadioButton;

class CSettingDialog : public wxDialog {
 public:
  explicit CSettingDialog(wxWindow* parent = nullptr);

  // Shows the angle with 6 significant digits and checks the radio button
  // at position m_fpsChoice (none for another value).
  bool TransferDataToWindow() override;
  // Reads the angle (an edit without a number shows "数字を入力してください。",
  // takes the focus and keeps the dialog open) and the checked button's
  // position, -1 when none is checked.
  bool TransferDataFromWindow() override;

  float m_smoothingAngle = 0.0f;
  int m_fpsChoice = 0;

 private:
  wxRadioButton* m_noChoice;
};
