// The settings dialog's data exchange and the settings command.

#include "document/setting_dialog.h"

#include "document/orvane_doc.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

bool CSettingDialog::DoDataExchange(SettingDialogControls& controls, bool saveAndValidate) {
  if (!saveAndValidate) {
    controls.angleText = framework::FormatDialogFloat(m_smoothingAngle);
    controls.checkedButton = m_fpsChoice >= 0 && m_fpsChoice < kButtonCount ? m_fpsChoice : -1;
    return true;
  }
  float angle = 0.0f;
  if (!framework::ParseDialogFloat(controls.angleText, angle)) {
    framework::ShowMessageBox(framework::kEnterNumberText, framework::MessageButtons::Ok, framework::MessageIcon::Warning);
    return false;
  }
  m_smoothingAngle = angle;
  m_fpsChoice = controls.checkedButton >= 0 && controls.checkedButton < kButtonCount ? controls.checkedButton : -1;
  return true;
}

void COrvaneDoc::OnSettings() {
  CVelmora3D& scene = *g_pScene;
  CSettingDialog dialog;
  dialog.m_smoothingAngle = scene.m_smoothingAngle;
  dialog.m_fpsChoice = scene.m_fpsChoice;
  if (dialog.DoModal() != framework::IDOK) return;

  scene.m_smoothingAngle = dialog.m_smoothingAngle;
  scene.m_fpsChoice = dialog.m_fpsChoice;
  // Smoothed together, so that the models share one scene's work as when
  // the file was opened.
  for (CModel& model : scene.m_models) model.m_smoothingAngle = scene.m_smoothingAngle;
  scene.SmoothAllModels();
  for (CModel& model : scene.m_models) {
    model.BuildVertexBuffers(scene.m_pDevice);  // a buffer that cannot be made is not reported
  }
  ContentChanged(*this, ModifiedFlag::Keep);
}
