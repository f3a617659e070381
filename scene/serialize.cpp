// The document body: the scene's stored fields and its materials, written
// and read through one archive in both directions.

#include "platform/framework/archive.h"
#include "scene/document_version.h"
#include "scene/material.h"
#include "scene/paths.h"
#include "scene/velmora3d.h"

float g_documentVersion = 0.51f;

namespace {

// Smallest record sizes in the archive, so that a count can be checked
// against the rest of the file before its entries are allocated: a string
// takes at least its length byte, a material four strings and nine floats.
constexpr size_t kMinimumStringSize = 1;
constexpr size_t kMinimumListSize = 4;
constexpr size_t kMinimumNumberSize = 4;
constexpr size_t kMinimumMaterialSize = 4 * kMinimumStringSize + 9 * 4;

// A file name stored in a document names a file in the document's folder;
// only its file-name part is taken, so that a document cannot reach files
// elsewhere.
std::string FileNameOnly(const std::string& name) {
  std::string part;
  GetFileNamePart(part, name);
  return part;
}

}  // namespace

void CMaterial::Serialize(framework::Archive& archive) {
  if (archive.IsStoring()) {
    archive << m_name << m_color.x << m_color.y << m_color.z << m_color.w << m_diffuse << m_ambient << m_emissive
            << m_specular << m_power << m_texturePath << m_reservedText1 << m_reservedText2;
  } else {
    archive >> m_name >> m_color.x >> m_color.y >> m_color.z >> m_color.w >> m_diffuse >> m_ambient >> m_emissive >>
        m_specular >> m_power >> m_texturePath >> m_reservedText1 >> m_reservedText2;
  }
}

void CVelmora3D::Serialize(framework::Archive& archive) {
  if (archive.IsStoring()) {
    archive << static_cast<int32_t>(m_materials.size());
    archive << m_panX << m_panY << m_distance << m_rotX << m_rotY << m_rotZ;
    archive << m_fbxFileName;
    archive << static_cast<int32_t>(m_animationFiles.size());
    for (const std::string& name : m_animationFiles) archive << name;
    archive << static_cast<int32_t>(m_animationMaterials.size());
    for (const std::vector<int>& numbers : m_animationMaterials) {
      archive << static_cast<int32_t>(numbers.size());
      for (int number : numbers) archive << static_cast<int32_t>(number);
    }
    archive << m_smoothingAngle;
    archive << static_cast<int32_t>(m_fpsChoice);
    for (CMaterial& material : m_materials) material.Serialize(archive);
    return;
  }

  m_materials.resize(archive.ReadCount(kMinimumMaterialSize));
  archive >> m_panX >> m_panY >> m_distance >> m_rotX >> m_rotY >> m_rotZ;
  archive >> m_fbxFileName;
  m_fbxFileName = FileNameOnly(m_fbxFileName);
  m_animationFiles.resize(archive.ReadCount(kMinimumStringSize));
  for (std::string& name : m_animationFiles) {
    archive >> name;
    name = FileNameOnly(name);
  }
  m_animationMaterials.resize(archive.ReadCount(kMinimumListSize));
  for (std::vector<int>& numbers : m_animationMaterials) {
    numbers.resize(archive.ReadCount(kMinimumNumberSize));
    for (int& number : numbers) {
      int32_t value;
      archive >> value;
      number = value;
    }
  }
  if (g_documentVersion >= 0.4f) archive >> m_smoothingAngle;
  if (g_documentVersion >= 0.51f) {
    int32_t choice;
    archive >> choice;
    m_fpsChoice = choice;
  }
  for (CMaterial& material : m_materials) material.Serialize(archive);
}
