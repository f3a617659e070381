#pragma once
// CSettingDialog: the data of the settings dialog (template 313) and its
// exchange with the dialog's controls, without any window. The window that
// the dialog service shows for template 313 fills SettingDialogControls
// from its controls and calls DoDataExchange: once with saveAndValidate
// false before it is shown, and with true when the user presses OK.

#include <string>

#include "platform/framework/dialog.h"

// The controls' state as texts and positions.
struct SettingDialogControls {
  std::string angleText;   // edit 1000
  int checkedButton = -1;  // position of the checked button of the group 1001-1002; -1: none
};

class CSettingDialog : public framework::Dialog {
 public:
  static constexpr int kTemplateId = 313;   // IDD_SETTING
  static constexpr int kAngleEdit = 1000;   // the control that takes the focus when its text is no number
  static constexpr int kFirstFpsButton = 1001;
  static constexpr int kButtonCount = 2;

  CSettingDialog() : framework::Dialog(kTemplateId) {}

  // Showing (saveAndValidate false): the angle with "%.*g" at precision 6,
  // and the button at position m_fpsChoice checked (none for another value).
  // Always true.
  // Saving (true): the edit's leading number (after blanks) becomes
  // m_smoothingAngle, and the checked button's position (0, 1, or -1 when
  // none is checked) m_fpsChoice. A text that does not start with a number,
  // or a number no float can hold, shows "数字を入力してください。", changes
  // no member and gives false: the window then puts the focus on kAngleEdit
  // and stays open.
  bool DoDataExchange(SettingDialogControls& controls, bool saveAndValidate);

  float m_smoothingAngle = 0.0f;  // degrees, any value
  int m_fpsChoice = 0;            // 0 = 30 frames per second, 1 = 60; -1 from a dialog with none checked
};
