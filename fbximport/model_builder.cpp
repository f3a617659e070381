#include "fbximport/model_builder.h"

#include <string_view>

#include "fbximport/fbx_loader.h"
#include "platform/framework/text.h"
#include "scene/populate.h"
#include "scene/velmora3d.h"

namespace {

// Text from a record: the bytes up to the first NUL, decoded.
std::string DecodeRecordText(const std::string& bytes) {
  const std::string_view text(bytes.c_str());
  return framework::DecodeEightBitText(text);
}

}  // namespace

CMaterial MakeSceneMaterial(const ImportedMaterial& record) {
  CMaterial material;
  material.m_name = DecodeRecordText(record.name);
  material.m_color = {record.color[0], record.color[1], record.color[2], record.color[3]};
  if (static_cast<double>(record.color[3]) < 0.1) material.m_color.w = 1.0f;
  material.m_diffuse = 1.0f;
  material.m_ambient = record.ambient;
  material.m_emissive = record.emissive;
  material.m_specular = record.specular;
  material.m_power = record.power;
  // Cut after decoding: in code page 932 the byte of "\" can be the second
  // byte of a double-byte character.
  const std::string texture = DecodeRecordText(record.diffuseTexture);
  const size_t separator = texture.find_last_of("\\/");
  material.m_texturePath = separator == std::string::npos ? texture : texture.substr(separator + 1);
  return material;
}

void FillSceneModel(const ImportedMesh& record, float smoothingAngle, CModel& model) {
  model.m_name = DecodeRecordText(record.name);
  model.m_smoothingAngle = smoothingAngle;
  const size_t vertexCount = record.vertices.size();
  ReservePopulated(model.m_positions, vertexCount);
  ReservePopulated(model.m_boneIndices, vertexCount);
  ReservePopulated(model.m_boneWeights, vertexCount);
  for (const MeshVertex& vertex : record.vertices) {
    model.m_positions.push_back(vertex.position);
    model.m_boneIndices.push_back(vertex.bone);
    model.m_boneWeights.push_back(vertex.weight);
  }

  const size_t triangles = record.triangleMaterials.size();
  // Each face is made once, in place, with its data.
  ReservePopulated(model.m_faces, triangles);
  const auto uvOf = [&](uint32_t index) {
    const Float2 uv = record.vertices[index].texcoord;
    return Float2{uv.x, 1.0f - uv.y};
  };
  for (size_t t = 0; t < triangles; ++t) {
    // Reversed: the renderer culls the other winding than the file's.
    const uint32_t* corners = &record.indices[3 * t];
    CFace& face = model.m_faces.emplace_back();
    face.m_material = record.triangleMaterials[t];
    face.m_indices = {static_cast<int>(corners[2]), static_cast<int>(corners[1]), static_cast<int>(corners[0])};
    face.m_uvs = {uvOf(corners[2]), uvOf(corners[1]), uvOf(corners[0])};
  }
}

void BuildSceneFromRecords(const std::vector<ImportedMaterial>& materials, const std::vector<ImportedMesh>& meshes,
                           CVelmora3D& scene, bool replaceMaterials) {
  if (replaceMaterials) {
    scene.m_materials.clear();
    scene.m_materials.reserve(materials.size());
    for (const ImportedMaterial& record : materials) scene.m_materials.push_back(MakeSceneMaterial(record));
  }
  scene.m_models.reserve(scene.m_models.size() + meshes.size());
  // Built in place: a model has no move, and copying a large one costs as
  // much as building it.
  for (const ImportedMesh& record : meshes) {
    FillSceneModel(record, scene.m_smoothingAngle, scene.m_models.emplace_back());
  }
}

void ImportFbxFile(const std::string& path, CFbxLoader& loader, bool replaceMaterials) {
  loader.Load(path.c_str());
  BuildSceneFromRecords(loader.m_materialRecords, loader.m_meshes, *g_pScene, replaceMaterials);
}
