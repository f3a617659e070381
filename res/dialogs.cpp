/*
 * Builds the three dialog templates as function-local statics, each filled in aggregate order: id,
 * caption, font, point size, width, height, then the controls in tab order. Each control gives its
 * id, kind, text, position and size in dialog units, and a trailing true means it starts a new
 * group. A static is built on the first call and lives until the program ends, so the returned
 * reference stays valid and every call sees the same object.
 */
#include "res/dialogs.h"

#include "res/resource.h"

namespace {
using K = DialogControlResource::Kind;
}

// About box, 186 x 97 units. The OK button ends at 129 + 50 = 179 and 76 + 14 = 90, which leaves a
// margin of 7 units on the right and at the bottom. The icon control has empty text and id -1.
const DialogResource& AboutDialogResource() {
  static const DialogResource dialog = {
      IDD_ABOUTBOX,
      "バージョン情報 Orvane",
      "MS UI Gothic",
      9,
      186,
      97,
      {
          {-1, K::Icon, "", 14, 14, 20, 20},
          {-1, K::Label, "Tavro Orvane, Version 0.5", 42, 14, 114, 8, true},
          {-1, K::Label, "FBXファイル変換ツール", 42, 26, 130, 8},
          {IDOK, K::DefaultButton, "OK", 129, 76, 50, 14, true},
      }};
  return dialog;
}

// Material dialog, laid out in two columns of slider rows. Each row is a right-aligned label, a
// trackbar and an edit box just to its right (46 + 120 = 166 with the edit at 167; 262 + 120 = 382
// with the edit at 383). Rows step 24 units (73, 97, 121) and the last step is 22. The wider
// labels at x 215 end at 258, as do the narrower ones at 223 + 35. OK ends at 388 + 50 = 438,
// leaving 7 units of the width 445. The list holds 34 controls.
const DialogResource& MaterialDialogResource() {
  static const DialogResource dialog = {IDD_MATERIAL,
                                        "マテリアう設定",
                                        "MS Shell Dlg",
                                        8,
                                        445,
                                        202,
                                        {
                                            {IDOK, K::DefaultButton, "OK", 388, 7, 50, 14},
                                            {IDCANCEL, K::Button, "キャンセル", 388, 26, 50, 14},
                                            {IDC_PREVIEW, K::Frame, "", 50, 20, 108, 24},
                                            {-1, K::RightLabel, "赤", 7, 73, 35, 13},
                                            {IDC_RED_SLIDER, K::Trackbar, "", 46, 73, 120, 13},
                                            {IDC_RED, K::Edit, "", 167, 71, 41, 16},
                                            {-1, K::RightLabel, "緑", 7, 97, 35, 13},
                                            {IDC_GREEN_SLIDER, K::Trackbar, "", 46, 97, 120, 13},
                                            {IDC_GREEN, K::Edit, "", 167, 95, 41, 16},
                                            {-1, K::RightLabel, "青", 7, 121, 35, 13},
                                            {IDC_BLUE_SLIDER, K::Trackbar, "", 46, 121, 120, 13},
                                            {IDC_BLUE, K::Edit, "", 167, 119, 41, 16},
                                            {-1, K::RightLabel, "不透明度", 7, 143, 35, 13},
                                            {IDC_OPACITY_SLIDER, K::Trackbar, "", 46, 143, 120, 13},
                                            {IDC_OPACITY, K::Edit, "", 167, 140, 41, 16},
                                            {-1, K::RightLabel, "拡散光", 223, 51, 35, 13},
                                            {IDC_DIFFUSE_SLIDER, K::Trackbar, "", 262, 51, 120, 13},
                                            {IDC_DIFFUSE, K::Edit, "", 383, 49, 41, 16},
                                            {-1, K::RightLabel, "自己照明", 223, 75, 35, 13},
                                            {IDC_EMISSIVE_SLIDER, K::Trackbar, "", 262, 75, 120, 13},
                                            {IDC_EMISSIVE, K::Edit, "", 383, 73, 41, 16},
                                            {-1, K::RightLabel, "反射光", 223, 99, 35, 13},
                                            {IDC_SPECULAR_SLIDER, K::Trackbar, "", 262, 99, 120, 13},
                                            {IDC_SPECULAR, K::Edit, "", 383, 97, 41, 16},
                                            {-1, K::RightLabel, "反射の強さ", 215, 121, 43, 13},
                                            {IDC_POWER_SLIDER, K::Trackbar, "", 262, 121, 120, 13},
                                            {IDC_POWER, K::Edit, "", 383, 118, 41, 16},
                                            {-1, K::RightLabel, "周囲光", 215, 143, 43, 13},
                                            {IDC_AMBIENT_SLIDER, K::Trackbar, "", 262, 143, 120, 13},
                                            {IDC_AMBIENT, K::Edit, "", 383, 140, 41, 16},
                                            {-1, K::RightLabel, "名前", 7, 167, 35, 13},
                                            {IDC_MATERIAL_NAME, K::Edit, "", 48, 164, 160, 16},
                                            {IDC_TEXTURE_BUTTON, K::Button, "ﾃｸｽﾁｬ", 226, 163, 35, 16},
                                            {IDC_TEXTURE_PATH, K::Edit, "", 265, 163, 159, 16},
                                        }};
  return dialog;
}

// Settings dialog. The first radio starts a group, so the 30fps and 60fps radios form one group.
// The group box at (28, 48), 115 x 54, encloses both radios: the second one ends at 79 + 17 = 96,
// above its bottom edge at 102. The box still comes last in the list, and so last in tab order.
// Cancel ends at 209 + 50 = 259, leaving 8 units of the width 267.
const DialogResource& SettingDialogResource() {
  static const DialogResource dialog = {IDD_SETTING,
                                        "設定",
                                        "MS Shell Dlg",
                                        8,
                                        267,
                                        118,
                                        {
                                            {IDOK, K::DefaultButton, "OK", 155, 97, 50, 14},
                                            {IDCANCEL, K::Button, "キャンセル", 209, 97, 50, 14},
                                            {-1, K::RightLabel, "スムージング角度", 7, 22, 77, 14, true},
                                            {IDC_SMOOTHING_ANGLE, K::Edit, "", 95, 18, 76, 17},
                                            {-1, K::Label, "度", 179, 21, 61, 16},
                                            {IDC_FPS_30, K::Radio, "30fps", 44, 62, 97, 17, true},
                                            {IDC_FPS_60, K::Radio, "60fps", 44, 79, 97, 17},
                                            {-1, K::GroupBox, "Frames Per Second", 28, 48, 115, 54},
                                        }};
  return dialog;
}
