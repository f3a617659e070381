#pragma once
// The material dialog's values and rules, without a window: what it shows
// for a material, how its trackbars and edits follow each other, how a
// texture path is made relative, and what OK writes back.

#include <functional>
#include <string>
#include <vector>

class CMaterial;
class CVelmora3D;

struct MaterialDialogData {
  std::string m_name;
  float m_red = 0.0f;
  float m_green = 0.0f;
  float m_blue = 0.0f;
  float m_opacity = 0.0f;
  float m_diffuse = 0.0f;
  float m_emissive = 0.0f;
  float m_specular = 0.0f;
  float m_power = 0.0f;
  float m_ambient = 0.0f;
  std::string m_texturePath;
  int m_redPos = 0;
  int m_greenPos = 0;
  int m_bluePos = 0;
  int m_opacityPos = 0;
  int m_ambientPos = 0;
  int m_diffusePos = 0;
  int m_emissivePos = 0;
  int m_specularPos = 0;
  int m_powerPos = 0;
};

// One value's trackbar and edit.
struct MaterialValuePair {
  int slider;
  int edit;
  float MaterialDialogData::* value;
  int MaterialDialogData::* position;
  bool isPower;          // scale 1 and whole numbers; the others scale 100
  bool repaintsPreview;  // red, green and blue
};

// The nine pairs in the order of the edits' data exchange: red, green, blue,
// opacity, diffuse, emissive, specular, power, ambient.
const std::vector<MaterialValuePair>& MaterialValuePairs();

// The dialog's values for `material`: each position its value x 100 in single
// precision cut toward zero (power: the value itself cut).
MaterialDialogData MaterialDialogDataFrom(const CMaterial& material);

// Trackbars hold 0 to 100.
constexpr int kSliderMin = 0;
constexpr int kSliderMax = 100;

// The edit's text after a trackbar move: "%f" of position / 100 in single
// precision (power: of the position).
std::string SliderEditText(int position, bool isPower);

// The trackbar position for an edit's text when the edit is left: the
// leading number x 100 in double precision cut toward zero (power: the
// leading whole number), held in 0 to 100 as the trackbar holds it.
int SliderPositionFromEditText(const std::string& text, bool isPower);

// Reads the controls into `data` in the data-exchange order: the nine float
// edits (via `editText`), the name and texture edits, the nine trackbars (via
// `sliderPosition`). An edit without a number shows "数字を入力してください。"
// and stops the exchange there; its id is returned (0 on success) so the
// caller can give that edit the focus.
int ExchangeMaterialDialogFromControls(MaterialDialogData& data, const std::function<std::string(int)>& editText,
                                       const std::function<int(int)>& sliderPosition);

// `path` relative to `currentDirectory` when it lies inside it: the
// directory's text followed by a folder separator at the start of the path
// (a directory ending in a separator counts as that boundary). Otherwise
// the path stays whole.
std::string MakeTexturePathRelative(const std::string& path, const std::string& currentDirectory);

// Writes the dialog's values into scene material `index` in order: colour,
// texture path, ambient, diffuse, emissive, name (kept, with the message
// "マテリアル名が重複しています！", when another material than the selected one
// has it), power, specular. The caller then reloads the texture, announces
// hint 1 and sets the modified flag. An index outside the list writes
// nothing and gives false.
bool WriteBackMaterialDialog(CVelmora3D& scene, int index, const MaterialDialogData& data);

inline constexpr const char* kMaterialNameTakenText = "マテリアル名が重複しています！";

// Text of the texture chooser's filter.
inline constexpr const char* kTextureFilter = "全ての形式(*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|";
