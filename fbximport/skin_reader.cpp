// Reading a mesh's first skin: per-control-point skin records and each
// bone's bind matrices.

#include <algorithm>
#include <cmath>

#include "fbximport/matrix_convert.h"
#include "fbximport/skin.h"
#include "platform/fbx/scene.h"
#include "scene/populate.h"

namespace {

// The node's geometric transform (scaling, then rotation in XYZ order,
// then translation): it places the mesh within its node and, unlike the
// node's own transform, is not inherited.
fbx::AMatrix GeometricTransform(const fbx::Node* node) {
  if (!node) return fbx::AMatrix();
  const fbx::Double3 t = node->FindProperty("GeometricTranslation").Get<fbx::Double3>();
  const fbx::Double3 r = node->FindProperty("GeometricRotation").Get<fbx::Double3>();
  const fbx::Double3 s = node->FindProperty("GeometricScaling").Get<fbx::Double3>();
  return fbx::AMatrix::Scaling(s[0], s[1], s[2]) * fbx::AMatrix::Rotation(r[0], r[1], r[2]) *
         fbx::AMatrix::Translation(t[0], t[1], t[2]);
}

// Files write a mesh bound at the origin with a "Transform" that is the
// inverse of the link matrix only to the digits they print, so the mesh's
// bind matrix is the identity only to about as many digits: within 1e-5
// in its rotation and scale, and within 1e-5 of the link's farthest
// coordinate (1 at least) in its translation.
bool BoundAtOrigin(const fbx::AMatrix& meshBind, const fbx::AMatrix& link) {
  double reach = 1;
  for (int c = 0; c < 3; ++c) reach = std::max(reach, std::fabs(link.Get(3, c)));
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double tolerance = r == 3 && c < 3 ? 1e-5 * reach : 1e-5;
      if (!(std::fabs(meshBind.Get(r, c) - (r == c ? 1.0 : 0.0)) <= tolerance)) return false;
    }
  }
  return true;
}

// Appends bone b's two bind matrices. With row vectors, M the mesh's global
// matrix at bind, Geo its geometric transform and L the bone's matrix at
// bind, the bone's palette matrix at time t is
//   (Geo M L^-1) x G_b(t) x (Geo M)^-1,
// so that a vertex at the bind pose stays where the file has it and the
// movement is expressed in the mesh's own space. A mesh bound at the origin
// needs L^-1 alone.
void AppendBindMatrices(const fbx::Cluster& cluster, const fbx::AMatrix& geometric, ImportedMesh& record) {
  fbx::AMatrix link, meshBind;
  cluster.GetTransformLinkMatrix(link);
  cluster.GetTransformMatrix(meshBind);
  const fbx::AMatrix bind = geometric * meshBind;
  if (BoundAtOrigin(bind, link)) {
    record.inverseBindMatrices.push_back(ToMatrix4(link.Inverse()));
    record.meshBindInverses.push_back(Matrix4::Identity());
  } else {
    record.inverseBindMatrices.push_back(ToMatrix4(bind * link.Inverse()));
    record.meshBindInverses.push_back(ToMatrix4(bind.Inverse()));
  }
}

}  // namespace

std::vector<SkinVertex> ReadSkin(const fbx::Mesh& mesh, ImportedMesh& record) {
  std::vector<SkinVertex> perPoint;
  if (mesh.GetDeformerCount(fbx::DeformerType::kSkin) == 0) return perPoint;
  const fbx::Skin* first = fbx::Cast<fbx::Skin>(mesh.GetDeformer(0, fbx::DeformerType::kSkin));
  if (!first) return perPoint;

  const int pointCount = mesh.GetControlPointsCount();
  const int clusterCount = first->GetClusterCount();
  const fbx::AMatrix geometric = GeometricTransform(mesh.GetNode(0));

  // Influences of clusters beyond the palette would be dropped when the
  // four strongest are chosen; they are not gathered at all.
  const int gathered = clusterCount < kBonePaletteSize ? clusterCount : kBonePaletteSize;
  ReservePopulated(perPoint, pointCount);
  perPoint.assign(pointCount, StartGathering());
  for (int i = 0; i < clusterCount; ++i) {
    const fbx::Cluster& cluster = *first->GetCluster(i);
    const fbx::Node* link = cluster.GetLink();
    record.boneNames.push_back(link ? link->GetName() : "");
    if (i < gathered) {
      const int* points = cluster.GetControlPointIndices();
      const double* weights = cluster.GetControlPointWeights();
      for (int j = 0; j < cluster.GetControlPointIndicesCount(); ++j) {
        if (points[j] < 0 || points[j] >= pointCount) continue;
        Gather(perPoint[points[j]], {i, static_cast<float>(weights[j])});
      }
    }
    AppendBindMatrices(cluster, geometric, record);
  }
  for (SkinVertex& skin : perPoint) FinishGathering(skin);
  return perPoint;
}
