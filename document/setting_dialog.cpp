// The settings dialog's data exchange and the settings command.

#include "document/setting_dialog.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "document/orvane_doc.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/message_box.h"
#include "platform/framework/text.h"
#include "scene/velmora3d.h"

namespace {

// The number at the start of `text` after blanks: sign, digits, point,
// exponent, whatever follows. False when there is none or when no float can
// hold it; numbers too small for a float become zero.
bool ParseLeadingFloat(std::string_view text, float& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // from_chars would also take "inf" and "nan", which are no numbers here.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return false;
  // long double, so that a double's overflow and underflow can be told apart.
  long double number = 0.0L;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc()) return false;
  if (!(std::fabs(number) <= static_cast<long double>(std::numeric_limits<float>::max()))) return false;
  value = static_cast<float>(negative ? -number : number);
  return true;
}

}  // namespace

bool CSettingDialog::DoDataExchange(SettingDialogControls& controls, bool saveAndValidate) {
  if (!saveAndValidate) {
    controls.angleText = framework::Format("%.*g", 6, static_cast<double>(m_smoothingAngle));
    controls.checkedButton = m_fpsChoice >= 0 && m_fpsChoice < kButtonCount ? m_fpsChoice : -1;
    return true;
  }
  float angle = 0.0f;
  if (!ParseLeadingFloat(controls.angleText, angle)) {
    framework::ShowMessageBox(kEnterNumberMessage, framework::MessageButtons::Ok, framework::MessageIcon::Warning);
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
  for (CModel& model : scene.m_models) {
    model.m_smoothingAngle = scene.m_smoothingAngle;
    model.SmoothNormals();
    model.BuildVertexBuffers(scene.m_pDevice);  // a buffer that cannot be made is not reported
  }
  UpdateAllViews(nullptr, kHintContentChanged);
}
