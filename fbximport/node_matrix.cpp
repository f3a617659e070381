// The node matrix of a model at a frame, for the renderer.

#include "fbximport/fbx_loader.h"
#include "fbximport/frame_time.h"

void CFbxLoader::GetNodeMatrix(int meshIndex, Matrix4& matrix, float frame) const {
  matrix = Matrix4::Identity();
  if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= m_meshes.size()) return;
  const ImportedMesh& mesh = m_meshes[meshIndex];
  // Before the first motion file no mesh has a node.
  const int32_t node = static_cast<size_t>(meshIndex) < m_animNodes.meshes.size() ? m_animNodes.meshes[meshIndex] : -1;
  if (node < 0) return;
  // Not cut to a whole frame: between stored frames the node follows the
  // animation scene's own curves.
  matrix = Multiply(mesh.inverseRestGlobal, AnimatedGlobal(node, FrameToFbxTime(frame)));
}
