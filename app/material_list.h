#pragma once
// The material list's work on the scene, without a window. Row i stands for
// material i of the scene and for material slot i.

#include <vector>

#include "app/list_rows.h"

class CMaterial;
class CVelmora3D;

// Columns "マテリアル" (100), "色" (40), "番号" (40).
const std::vector<ListColumn>& MaterialListColumns();

// Row texts longer than this many characters are cut (the row buffer held
// 512 characters with the terminator).
constexpr int kMaterialRowTextLimit = 511;

// One row per material: its name, an empty colour cell, and entry i of the
// scene's CurrentMaterialNumbers ("%d"), empty without that list or beyond
// its end.
std::vector<ListRow> MaterialListRows(const CVelmora3D& scene);

// The operations below work on g_pScene and do nothing while it is null.

// A copy of the scene's material `index` (a valid index).
CMaterial GetSceneMaterial(int index);

// Appends to every material-number list its own former length, then appends
// the material made from m_materialCounter and counts the counter up.
void AddMaterial();

// How many number items the popup appends (0, 1, ...): the length of the
// current animation's list, at most 101 (the commands end at number 100).
int MaterialMenuNumberCount(const CVelmora3D& scene);

// Commands 32778 to 32880 with the list's first selected row (-1 for none).
// Returns false when nothing is to be announced (a number without a selected
// row); otherwise the caller announces hint 1 and sets the modified flag.
// 32779 (delete) removes nothing. A number for a row beyond the current
// list's end writes nothing.
bool RunMaterialCommand(int command, int selectedRow);

// Whether `row` is a material of the scene.
bool IsSceneMaterialRow(const CVelmora3D& scene, int row);
