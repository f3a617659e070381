/*
 * Copying starts from a default model, whose node matrix is the identity, then assigns every field
 * of the other, so draw groups arrive with the same buffer pointers. ReleaseBuffers nulls each
 * pointer it releases, so calling it twice releases nothing twice.
 */
#include "scene/model.h"

#include "platform/gpu/objects.h"

CModel::CModel() : m_nodeMatrix(Matrix4::Identity()) {}

CModel::CModel(const CModel& other) : CModel() { *this = other; }

CModel& CModel::operator=(const CModel& other) {
  m_name = other.m_name;
  m_smoothingAngle = other.m_smoothingAngle;
  m_positions = other.m_positions;
  m_vertexFaces = other.m_vertexFaces;
  m_faces = other.m_faces;
  m_submeshes = other.m_submeshes;
  m_boneIndices = other.m_boneIndices;
  m_boneWeights = other.m_boneWeights;
  m_nodeMatrix = other.m_nodeMatrix;
  m_animations = other.m_animations;
  return *this;
}

CModel::~CModel() = default;

std::string CModel::GetName() const { return m_name; }

void CModel::ReleaseBuffers() {
  for (Submesh& group : m_submeshes) {
    if (group.vertexBuffer != nullptr) {
      group.vertexBuffer->Release();
      group.vertexBuffer = nullptr;
    }
  }
}
