// Draw groups, their vertex buffers and the bone palette.

#include <vector>

#include "platform/gpu/device.h"
#include "scene/model.h"
#include "scene/model_indices.h"
#include "scene/populate.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

namespace {

// The group of `material` in `groups` (the first, as materials are unique
// there), or null. Faces come in runs of one material, so the group found
// last is tried first.
Submesh* FindGroup(std::vector<Submesh>& groups, int material, size_t& last) {
  if (last < groups.size() && groups[last].material == material) return &groups[last];
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].material == material) {
      last = g;
      return &groups[g];
    }
  }
  return nullptr;
}

}  // namespace

gpu::HRESULT CModel::BuildVertexBuffers(gpu::Device* device) {
  ReleaseBuffers();
  m_submeshes.clear();

  // The groups and their sizes first, so that each vertex list is allocated
  // once, its pages backed at once, and written in place: a model of a
  // million triangles would otherwise copy its lists again and again as
  // they grow.
  std::vector<size_t> counts;
  size_t last = 0;
  for (const CFace& face : m_faces) {
    if (FindGroup(m_submeshes, face.m_material, last) == nullptr) {
      m_submeshes.push_back(Submesh{{}, nullptr, face.m_material});
      counts.push_back(0);
      last = m_submeshes.size() - 1;
    }
    counts[last] += TriangleCorners(face.m_indices.size()).size();
  }
  for (size_t g = 0; g < m_submeshes.size(); ++g) ReservePopulated(m_submeshes[g].vertices, counts[g]);

  for (const CFace& face : m_faces) {
    std::vector<MeshVertex>& vertices = FindGroup(m_submeshes, face.m_material, last)->vertices;
    for (const int c : TriangleCorners(face.m_indices.size())) {
      const int v = face.m_indices[static_cast<size_t>(c)];
      MeshVertex& vertex = vertices.emplace_back();
      vertex.position = EntryOrZero(m_positions, v);
      if (c < static_cast<int>(face.m_cornerNormals.size())) vertex.normal = face.m_cornerNormals[c].normal;
      if (c < static_cast<int>(face.m_uvs.size())) vertex.texcoord = face.m_uvs[static_cast<size_t>(c)];
      vertex.bone = EntryOrZero(m_boneIndices, v);
      vertex.weight = EntryOrZero(m_boneWeights, v);
    }
  }

  for (size_t i = m_submeshes.size(); i-- > 0;) {
    Submesh& group = m_submeshes[i];
    if (group.vertices.empty()) {
      m_submeshes.erase(m_submeshes.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    gpu::BufferDesc desc;
    desc.byteWidth = sizeof(MeshVertex) * group.vertices.size();
    desc.usage = gpu::Usage::Default;
    desc.bind = gpu::BindFlag::VertexBuffer;
    desc.cpuWrite = false;
    if (device == nullptr || !device->CreateBuffer(desc, group.vertices.data(), &group.vertexBuffer)) {
      group.vertexBuffer = nullptr;
      return gpu::E_FAIL;
    }
  }
  return gpu::S_OK;
}

void CModel::SetBonePalette(SceneConstants* constants, int animation, int frame) const {
  if (constants == nullptr) return;
  constexpr int kPaletteSize = 128;
  if (animation < 0 || animation >= static_cast<int>(m_animations.size()) || frame < 0 ||
      frame >= static_cast<int>(m_animations[static_cast<size_t>(animation)].frames.size())) {
    for (Matrix4& bone : constants->bones) bone = Matrix4::Identity();
    return;
  }
  const std::vector<Matrix4>& matrices = m_animations[static_cast<size_t>(animation)].frames[static_cast<size_t>(frame)];
  for (int i = 0; i < kPaletteSize && i < static_cast<int>(matrices.size()); ++i) {
    constants->bones[i] = Transpose(matrices[static_cast<size_t>(i)]);
  }
}

void CVelmora3D::BuildAllBuffers() {
  for (CModel& model : m_models) model.BuildVertexBuffers(m_pDevice);
}
