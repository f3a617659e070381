// Draw groups, their vertex buffers and the bone palette.

#include <unordered_map>
#include <vector>

#include "platform/gpu/device.h"
#include "scene/model.h"
#include "scene/model_indices.h"
#include "scene/populate.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

namespace {

// The draw group of each material, in order of first use. Faces come in runs
// of one material, so the group found last is tried first; the index keeps
// a model whose faces cycle through thousands of materials from scanning
// them all at every face.
class GroupIndex {
 public:
  explicit GroupIndex(std::vector<Submesh>& groups) : groups_(groups) {}

  // The group of `material`, made at the end of the list when it has none.
  size_t Of(int material) {
    if (last_ < groups_.size() && groups_[last_].material == material) return last_;
    const auto [at, made] = index_.try_emplace(material, groups_.size());
    if (made) groups_.push_back(Submesh{{}, nullptr, material});
    last_ = at->second;
    return last_;
  }

 private:
  std::vector<Submesh>& groups_;
  std::unordered_map<int, size_t> index_;
  size_t last_ = 0;
};

}  // namespace

gpu::HRESULT CModel::BuildVertexBuffers(gpu::Device* device) {
  ReleaseBuffers();
  m_submeshes.clear();

  // The groups and their sizes first, so that each vertex list is allocated
  // once, its pages backed at once, and written in place: a model of a
  // million triangles would otherwise copy its lists again and again as
  // they grow.
  std::vector<size_t> counts;
  GroupIndex groups(m_submeshes);
  for (const CFace& face : m_faces) {
    const size_t group = groups.Of(face.m_material);
    if (group == counts.size()) counts.push_back(0);
    counts[group] += TriangleCorners(face.m_indices.size()).size();
  }
  for (size_t g = 0; g < m_submeshes.size(); ++g) ReservePopulated(m_submeshes[g].vertices, counts[g]);

  for (const CFace& face : m_faces) {
    std::vector<MeshVertex>& vertices = m_submeshes[groups.Of(face.m_material)].vertices;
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

  // Buffers are made from the last group to the first, and groups without
  // vertices dropped; the groups kept so far gather at the end of the list,
  // so that dropping costs one move per group, not a shift of all behind it.
  const auto at = [this](size_t i) { return m_submeshes.begin() + static_cast<std::ptrdiff_t>(i); };
  size_t kept = m_submeshes.size();  // [kept, size) holds the groups done
  for (size_t i = m_submeshes.size(); i-- > 0;) {
    Submesh& group = m_submeshes[i];
    if (group.vertices.empty()) continue;
    gpu::BufferDesc desc;
    desc.byteWidth = sizeof(MeshVertex) * group.vertices.size();
    desc.usage = gpu::Usage::Default;
    desc.bind = gpu::BindFlag::VertexBuffer;
    desc.cpuWrite = false;
    if (device == nullptr || !device->CreateBuffer(desc, group.vertices.data(), &group.vertexBuffer)) {
      // This group and those before it stay as they are, empty ones too.
      group.vertexBuffer = nullptr;
      m_submeshes.erase(at(i + 1), at(kept));
      return gpu::E_FAIL;
    }
    if (--kept != i) m_submeshes[kept] = std::move(group);
  }
  m_submeshes.erase(at(0), at(kept));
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
