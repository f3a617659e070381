// The bind matrices of skin clusters, in the form the SDK presents them.

#include <unordered_map>

#include "platform/fbx/scene_builder.h"

namespace fbx {
namespace {

// Where the clusters that lack a matrix find it: each node's entry in the
// first bind pose that holds it, else its global matrix at rest. Indexed
// once, on first need, so that many clusters cost no search each.
class BindMatrices {
 public:
  explicit BindMatrices(const Scene& scene) : scene_(scene) {}

  AMatrix Of(const Node* node) {
    if (!node) return AMatrix();
    if (!indexed_) Index();
    if (const auto it = posed_.find(node); it != posed_.end()) return *it->second;
    return node->EvaluateGlobalTransform();
  }

 private:
  void Index() {
    for (int i = 0; i < scene_.GetPoseCount(); ++i) {
      const Pose& pose = *scene_.GetPose(i);
      if (!pose.IsBindPose()) continue;
      for (int k = 0; k < pose.GetCount(); ++k) posed_.emplace(pose.GetNode(k), &pose.GetMatrix(k));
    }
    indexed_ = true;
  }

  const Scene& scene_;
  bool indexed_ = false;
  std::unordered_map<const Node*, const AMatrix*> posed_;
};

// The node that holds the mesh a cluster's skin deforms, or null: the first
// skin of the cluster's that deforms a mesh decides. Each skin is asked
// once, however many clusters and links lead to it.
class MeshNodes {
 public:
  const Node* Of(const Cluster& cluster) {
    for (int i = 0; const Skin* skin = cluster.GetDstObject<Skin>(i); ++i) {
      const auto [it, added] = by_skin_.try_emplace(skin, nullptr);
      if (added) it->second = skin->GetDstObject<Mesh>(0);
      if (it->second) return it->second->GetNode(0);
    }
    return nullptr;
  }

 private:
  std::unordered_map<const Skin*, const Mesh*> by_skin_;
};

}  // namespace

void CompleteClusterMatrices(Scene& scene) {
  BindMatrices bind(scene);
  MeshNodes mesh_nodes;
  for (const Object::Link& link : scene.sources_) {
    Cluster* cluster = Cast<Cluster>(link.object);
    if (!cluster) continue;
    if (!cluster->has_transform_link_) cluster->transform_link_ = bind.Of(cluster->GetLink());
    if (cluster->has_transform_) {
      cluster->transform_ = cluster->transform_ * cluster->transform_link_;
    } else {
      cluster->transform_ = bind.Of(mesh_nodes.Of(*cluster));
    }
  }
}

}  // namespace fbx
