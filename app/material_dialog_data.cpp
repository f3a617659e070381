/*
 * Maps a scene material to the dialog's float values and 0-to-100 trackbar positions, turns
 * positions into edit text and edit text back into positions, reads the controls back, and writes
 * the values into the scene. MaterialValuePairs is the one table that the conversion and exchange
 * functions walk. Its member pointers tie each float to its position, so adding a value to the
 * dialog means adding a row there. Reading from the controls stops at the first edit that fails to
 * parse.
 */
#include "app/material_dialog_data.h"

#include "platform/framework/data_exchange.h"
#include "platform/framework/message_box.h"
#include "platform/framework/number_format.h"
#include "platform/framework/text.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

// Holds a scaled edit value in the trackbar range. The negated test sends NaN to the minimum,
// since NaN fails every comparison. For example, 45.7 gives 45 and 150 gives 100.
int HoldInSliderRange(double position) {
  if (!(position >= kSliderMin)) return kSliderMin;  // NaN too
  if (position > kSliderMax) return kSliderMax;
  return static_cast<int>(position);
}

}  // namespace

const std::vector<MaterialValuePair>& MaterialValuePairs() {
  using D = MaterialDialogData;
  // Built once, on the first call. The row order is the exchange order, so it decides which bad
  // edit is reported when several are bad.
  static const std::vector<MaterialValuePair> pairs = {
      {IDC_RED_SLIDER, IDC_RED, &D::m_red, &D::m_redPos, false, true},
      {IDC_GREEN_SLIDER, IDC_GREEN, &D::m_green, &D::m_greenPos, false, true},
      {IDC_BLUE_SLIDER, IDC_BLUE, &D::m_blue, &D::m_bluePos, false, true},
      {IDC_OPACITY_SLIDER, IDC_OPACITY, &D::m_opacity, &D::m_opacityPos, false, false},
      {IDC_DIFFUSE_SLIDER, IDC_DIFFUSE, &D::m_diffuse, &D::m_diffusePos, false, false},
      {IDC_EMISSIVE_SLIDER, IDC_EMISSIVE, &D::m_emissive, &D::m_emissivePos, false, false},
      {IDC_SPECULAR_SLIDER, IDC_SPECULAR, &D::m_specular, &D::m_specularPos, false, false},
      {IDC_POWER_SLIDER, IDC_POWER, &D::m_power, &D::m_powerPos, true, false},
      {IDC_AMBIENT_SLIDER, IDC_AMBIENT, &D::m_ambient, &D::m_ambientPos, false, false},
  };
  return pairs;
}

MaterialDialogData MaterialDialogDataFrom(const CMaterial& material) {
  MaterialDialogData data;
  data.m_name = material.GetName();
  data.m_red = material.m_color.x;
  data.m_green = material.m_color.y;
  data.m_blue = material.m_color.z;
  data.m_opacity = material.m_color.w;
  data.m_diffuse = material.m_diffuse;
  data.m_emissive = material.m_emissive;
  data.m_specular = material.m_specular;
  data.m_power = material.m_power;
  data.m_ambient = material.m_ambient;
  data.m_texturePath = material.GetTexturePath();
  // Positions are derived only after every value is set. For example, a diffuse of 0.25 gives 25,
  // and a power of 12.7 gives 12.
  for (const MaterialValuePair& pair : MaterialValuePairs()) {
    const float value = data.*pair.value;
    const float scaled = pair.isPower ? value : value * 100.0f;
    data.*pair.position = framework::TruncateToInt(scaled);
  }
  return data;
}

std::string SliderEditText(int position, bool isPower) {
  // Power shows the position itself, so 30 gives "30.000000".
  if (isPower) return framework::Format("%f", static_cast<double>(position));
  // The quotient is computed in float and widened for printing, so 45 gives 0.45f, printed as
  // "0.450000".
  const float quotient = static_cast<float>(position) / 100.0f;
  return framework::Format("%f", static_cast<double>(quotient));
}

int SliderPositionFromEditText(const std::string& text, bool isPower) {
  if (isPower) {
    // Power is clamped as a whole number with no scaling, so a leading 250 gives 100 and a
    // negative number gives 0.
    const long whole = framework::LeadingWholeNumber(text);
    return whole < kSliderMin ? kSliderMin : whole > kSliderMax ? kSliderMax : static_cast<int>(whole);
  }
  // The scaling is done in double, so "0.456" gives 45.6, which is cut to 45.
  return HoldInSliderRange(framework::LeadingNumber(text) * 100.0);
}

int ExchangeMaterialDialogFromControls(MaterialDialogData& data, const std::function<std::string(int)>& editText,
                                       const std::function<int(int)>& sliderPosition) {
  for (const MaterialValuePair& pair : MaterialValuePairs()) {
    float value = 0.0f;
    if (!framework::ParseDialogFloat(editText(pair.edit), value)) {
      framework::ShowMessageBox(framework::kEnterNumberText, framework::MessageButtons::Ok,
                                framework::MessageIcon::Warning);
      // Values parsed before this edit stay written in `data`, while the name, the texture path
      // and the positions are left unchanged.
      return pair.edit;
    }
    data.*pair.value = value;
  }
  data.m_name = editText(IDC_MATERIAL_NAME);
  data.m_texturePath = editText(IDC_TEXTURE_PATH);
  // On success the positions come from the trackbars themselves and are not recomputed from the
  // parsed values.
  for (const MaterialValuePair& pair : MaterialValuePairs()) data.*pair.position = sliderPosition(pair.slider);
  return 0;
}

std::string MakeTexturePathRelative(const std::string& path, const std::string& currentDirectory) {
  // A path no longer than the directory, or an empty directory, stays whole. The prefix test is
  // case-sensitive.
  if (currentDirectory.empty() || path.size() <= currentDirectory.size()) return path;
  if (path.compare(0, currentDirectory.size(), currentDirectory) != 0) return path;
  const char last = currentDirectory.back();
  // With "/work/te/" as the directory, "/work/te/a.png" gives "a.png".
  if (last == '/' || last == '\\') return path.substr(currentDirectory.size());
  const char next = path[currentDirectory.size()];
  if (next != '/' && next != '\\') return path;  // "/work/tex" is not inside "/work/te"
  // With "/work/te" as the directory, "/work/te/a.png" skips the separator and also gives "a.png".
  return path.substr(currentDirectory.size() + 1);
}

bool WriteBackMaterialDialog(CVelmora3D& scene, int index, const MaterialDialogData& data) {
  if (index < 0 || index >= static_cast<int>(scene.m_materials.size())) return false;
  CMaterial& material = scene.m_materials[index];
  material.m_color = Float4{data.m_red, data.m_green, data.m_blue, data.m_opacity};
  material.m_texturePath = data.m_texturePath;
  material.m_ambient = data.m_ambient;
  material.m_diffuse = data.m_diffuse;
  material.m_emissive = data.m_emissive;
  // When the name is taken, the old name stays and a warning shows. Every other field is still
  // written, and the result is still true.
  if (scene.IsMaterialNameTaken(data.m_name)) {
    framework::ShowMessageBox(kMaterialNameTakenText, framework::MessageButtons::Ok, framework::MessageIcon::Warning);
  } else {
    material.SetName(data.m_name);
  }
  material.m_power = data.m_power;
  material.m_specular = data.m_specular;
  return true;
}
