// Draw groups, their vertex buffers and the bone palette.

#include "platform/gpu/device.h"
#include "scene/model.h"
#include "scene/model_indices.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

gpu::HRESULT CModel::BuildVertexBuffers(gpu::Device* device) {
  ReleaseBuffers();
  m_submeshes.clear();

  for (const CFace& face : m_faces) {
    Submesh* group = nullptr;
    for (Submesh& candidate : m_submeshes) {
      if (candidate.material == face.m_material) {
        group = &candidate;
        break;
      }
    }
    if (group == nullptr) {
      m_submeshes.push_back(Submesh{{}, nullptr, face.m_material});
      group = &m_submeshes.back();
    }

    for (const int c : TriangleCorners(face.m_indices.size())) {
      const int v = face.m_indices[static_cast<size_t>(c)];
      MeshVertex vertex{};
      vertex.position = EntryOrZero(m_positions, v);
      if (c < static_cast<int>(face.m_cornerNormals.size())) vertex.normal = face.m_cornerNormals[c].normal;
      if (c < static_cast<int>(face.m_uvs.size())) vertex.texcoord = face.m_uvs[static_cast<size_t>(c)];
      vertex.bone = EntryOrZero(m_boneIndices, v);
      vertex.weight = EntryOrZero(m_boneWeights, v);
      group->vertices.push_back(vertex);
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
