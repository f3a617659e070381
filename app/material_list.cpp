/*
 * Builds the material list's text rows from a scene and runs the list's commands on the global
 * scene. A row's index is its material's index and is also the row's data. The number column shows
 * the current animation's material numbers when the scene has any.
 */
#include "app/material_list.h"

#include "platform/framework/text.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

bool IsIndexOf(int index, size_t size) { return index >= 0 && index < static_cast<int>(size); }

// At most `limit` characters (code points), never cutting one in two.
std::string CutToCharacters(const std::string& text, int limit) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counts only lead bytes, skipping UTF-8 continuation bytes of the form 10xxxxxx. For example,
    // with a limit of 2, "aéb" is cut before 'b' and gives "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

}  // namespace

const std::vector<ListColumn>& MaterialListColumns() {
  static const std::vector<ListColumn> columns = {{"マテリアル", 100}, {"色", 40}, {"番号", 40}};
  return columns;
}

std::vector<ListRow> MaterialListRows(const CVelmora3D& scene) {
  std::vector<ListRow> rows;
  // The list may be null or shorter than the materials; those rows get an empty number cell. The
  // colour cell is always empty text.
  const std::vector<int>* numbers = scene.CurrentMaterialNumbers();
  for (size_t i = 0; i < scene.m_materials.size(); ++i) {
    std::string number;
    if (numbers != nullptr && i < numbers->size()) number = framework::Format("%d", (*numbers)[i]);
    rows.push_back({static_cast<long>(i),
                    {CutToCharacters(scene.m_materials[i].m_name, kMaterialRowTextLimit), "", number}});
  }
  return rows;
}

// Needs a non-null scene. at() throws for an index outside the list.
CMaterial GetSceneMaterial(int index) { return g_pScene->m_materials.at(index); }

void AddMaterial() {
  if (g_pScene == nullptr) return;
  // Every animation's number list gains one entry before the material is added, and that entry
  // equals the list's old size.
  for (std::vector<int>& numbers : g_pScene->m_animationMaterials) {
    numbers.push_back(static_cast<int>(numbers.size()));
  }
  // The counter is given to the new material and then advanced, so the next material gets a
  // different value.
  g_pScene->m_materials.push_back(CMaterial(g_pScene->m_materialCounter));
  ++g_pScene->m_materialCounter;
}

int MaterialMenuNumberCount(const CVelmora3D& scene) {
  const std::vector<int>* numbers = scene.CurrentMaterialNumbers();
  if (numbers == nullptr) return 0;
  const int last = ID_MATERIAL_NUMBER_LAST - ID_MATERIAL_NUMBER_FIRST + 1;
  // The smaller of the list's size and the span of number command ids.
  return static_cast<int>(numbers->size()) < last ? static_cast<int>(numbers->size()) : last;
}

bool RunMaterialCommand(int command, int selectedRow) {
  // Gives false only when there is no scene, or when a number command comes with no selected row.
  // A row outside the list changes nothing but still gives true, and so does any other command id.
  if (g_pScene == nullptr) return false;
  if (command == ID_MATERIAL_ADD) {
    AddMaterial();
  } else if (command >= ID_MATERIAL_NUMBER_FIRST && command <= ID_MATERIAL_NUMBER_LAST) {
    if (selectedRow == -1) return false;
    std::vector<int>* numbers = g_pScene->CurrentMaterialNumbers();
    if (numbers != nullptr && IsIndexOf(selectedRow, numbers->size())) {
      (*numbers)[selectedRow] = command - ID_MATERIAL_NUMBER_FIRST;
    }
  }
  return true;
}

bool IsSceneMaterialRow(const CVelmora3D& scene, int row) { return IsIndexOf(row, scene.m_materials.size()); }
