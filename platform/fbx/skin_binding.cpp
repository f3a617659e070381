// The bind matrices of skin clusters, in the form the SDK presents them.

#include "platform/fbx/scene_builder.h"

namespace fbx {
namespace {

// The node's matrix in the first bind pose that holds it, else its global
// matrix at rest.
AMatrix BindMatrixOf(const Scene& scene, const Node* node) {
  if (!node) return AMatrix();
  for (int i = 0; i < scene.GetPoseCount(); ++i) {
    const Pose& pose = *scene.GetPose(i);
    const int at = pose.IsBindPose() ? pose.Find(node) : -1;
    if (at >= 0) return pose.GetMatrix(at);
  }
  return node->EvaluateGlobalTransform();
}

// The node that holds the mesh the cluster's skin deforms, or null.
const Node* MeshNodeOf(const Cluster& cluster) {
  for (int i = 0; const Skin* skin = cluster.GetDstObject<Skin>(i); ++i) {
    if (const Mesh* mesh = skin->GetDstObject<Mesh>(0)) return mesh->GetNode(0);
  }
  return nullptr;
}

}  // namespace

void CompleteClusterMatrices(Scene& scene) {
  for (const Object::Link& link : scene.sources_) {
    Cluster* cluster = Cast<Cluster>(link.object);
    if (!cluster) continue;
    if (!cluster->has_transform_link_) cluster->transform_link_ = BindMatrixOf(scene, cluster->GetLink());
    if (cluster->has_transform_) {
      cluster->transform_ = cluster->transform_ * cluster->transform_link_;
    } else {
      cluster->transform_ = BindMatrixOf(scene, MeshNodeOf(*cluster));
    }
  }
}

}  // namespace fbx
