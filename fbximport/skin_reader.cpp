// Reading a mesh's first skin: per-control-point skin records and each
// bone's bind matrices.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

// Bone b's two bind matrices. With row vectors, M the mesh's global matrix
// at bind, Geo its geometric transform and L the bone's matrix at bind, the
// bone's palette matrix at time t is
//   (Geo M L^-1) x G_b(t) x (Geo M)^-1,
// so that a vertex at the bind pose stays where the file has it and the
// movement is expressed in the mesh's own space. A mesh bound at the origin
// needs L^-1 alone.
void BindMatrices(const fbx::Cluster& cluster, const fbx::AMatrix& geometric, Matrix4& inverseBind,
                  Matrix4& meshBindInverse) {
  fbx::AMatrix link, meshBind;
  cluster.GetTransformLinkMatrix(link);
  cluster.GetTransformMatrix(meshBind);
  const fbx::AMatrix bind = geometric * meshBind;
  if (BoundAtOrigin(bind, link)) {
    inverseBind = ToMatrix4(link.Inverse());
    meshBindInverse = Matrix4::Identity();
  } else {
    inverseBind = ToMatrix4(bind * link.Inverse());
    meshBindInverse = ToMatrix4(bind.Inverse());
  }
}

}  // namespace

// What a skin gives every mesh it deforms.
struct SkinReader::SkinRecord {
  // Per cluster, in cluster order: the cluster and its bone's name.
  std::vector<const fbx::Cluster*> clusters;
  std::vector<const char*> boneNames;
  // What a mesh's record holds of the skin: the names and the matrices.
  size_t recordBytes = 0;
  // The control-point numbers of the clusters within the palette.
  size_t influences = 0;
  // The control points of the largest mesh met that the skin deforms, and
  // once gathered for them, the finished skin record of each (of fewer
  // when no cluster names the last ones, which are unskinned).
  int pointCount = 0;
  bool gathered = false;
  std::vector<SkinVertex> byPoint;
  // Meshes counted by Count and not read yet: the last one read takes
  // byPoint rather than a copy.
  int unread = 0;
  // The bind matrices per cluster for the geometric transform read last.
  bool hasMatrices = false;
  fbx::AMatrix geometric;
  std::vector<Matrix4> inverseBindMatrices;
  std::vector<Matrix4> meshBindInverses;
};

SkinReader::SkinReader() = default;
SkinReader::~SkinReader() = default;

SkinReader::SkinRecord& SkinReader::Record(const fbx::Skin& skin) {
  std::unique_ptr<SkinRecord>& slot = skins_[&skin];
  if (slot) return *slot;
  slot = std::make_unique<SkinRecord>();
  SkinRecord& record = *slot;
  for (int i = 0; const fbx::Cluster* cluster = skin.GetCluster(i); ++i) {
    const fbx::Node* link = cluster->GetLink();
    record.clusters.push_back(cluster);
    record.boneNames.push_back(link ? link->GetName() : "");
    record.recordBytes += std::strlen(record.boneNames.back()) + 2 * sizeof(Matrix4);
    if (i < kBonePaletteSize) record.influences += static_cast<size_t>(cluster->GetControlPointIndicesCount());
  }
  return record;
}

void SkinReader::GatherInfluences(SkinRecord& record) {
  // Influences of clusters beyond the palette would be dropped when the
  // four strongest are chosen; they are not gathered at all.
  const size_t gathered = std::min<size_t>(record.clusters.size(), kBonePaletteSize);
  int highest = -1;
  for (size_t i = 0; i < gathered; ++i) {
    const fbx::Cluster& cluster = *record.clusters[i];
    const int* points = cluster.GetControlPointIndices();
    for (int j = 0; j < cluster.GetControlPointIndicesCount(); ++j) {
      if (points[j] < record.pointCount) highest = std::max(highest, points[j]);
    }
  }

  // Room for the largest mesh's points, which the last mesh read may take.
  record.byPoint = {};
  ReservePopulated(record.byPoint, static_cast<size_t>(record.pointCount));
  record.byPoint.assign(static_cast<size_t>(highest + 1), StartGathering());
  for (size_t i = 0; i < gathered; ++i) {
    const fbx::Cluster& cluster = *record.clusters[i];
    const int* points = cluster.GetControlPointIndices();
    const double* weights = cluster.GetControlPointWeights();
    const int count = cluster.GetControlPointIndicesCount();
    for (int j = 0; j < count; ++j) {
      if (points[j] < 0 || points[j] > highest) continue;
      Gather(record.byPoint[points[j]], {static_cast<int32_t>(i), static_cast<float>(weights[j])});
    }
    gathered_ += static_cast<size_t>(count);
  }
  for (SkinVertex& skin : record.byPoint) FinishGathering(skin);
  record.gathered = true;
}

SkinReader::SkinRecord* SkinReader::FirstSkin(const fbx::Mesh& mesh) {
  if (mesh.GetDeformerCount(fbx::DeformerType::kSkin) == 0) return nullptr;
  const fbx::Skin* first = fbx::Cast<fbx::Skin>(mesh.GetDeformer(0, fbx::DeformerType::kSkin));
  if (!first) return nullptr;
  SkinRecord& record = Record(*first);
  if (mesh.GetControlPointsCount() > record.pointCount) {
    record.pointCount = mesh.GetControlPointsCount();
    record.gathered = false;
  }
  return &record;
}

SkinReader::Cost SkinReader::Count(const fbx::Mesh& mesh) {
  SkinRecord* skin = FirstSkin(mesh);
  if (!skin) return {};
  return {skin->recordBytes, ++skin->unread == 1 ? skin->influences : 0};
}

std::vector<SkinVertex> SkinReader::Read(const fbx::Mesh& mesh, ImportedMesh& record) {
  std::vector<SkinVertex> perPoint;
  SkinRecord* found = FirstSkin(mesh);
  if (!found) return perPoint;
  SkinRecord& skin = *found;
  if (!skin.gathered) GatherInfluences(skin);

  const fbx::AMatrix geometric = GeometricTransform(mesh.GetNode(0));
  const size_t clusterCount = skin.clusters.size();
  if (!skin.hasMatrices || std::memcmp(skin.geometric.Data(), geometric.Data(), 16 * sizeof(double)) != 0) {
    skin.inverseBindMatrices.resize(clusterCount);
    skin.meshBindInverses.resize(clusterCount);
    for (size_t i = 0; i < clusterCount; ++i) {
      BindMatrices(*skin.clusters[i], geometric, skin.inverseBindMatrices[i], skin.meshBindInverses[i]);
    }
    skin.geometric = geometric;
    skin.hasMatrices = true;
  }
  record.boneNames.insert(record.boneNames.end(), skin.boneNames.begin(), skin.boneNames.end());
  record.inverseBindMatrices.insert(record.inverseBindMatrices.end(), skin.inverseBindMatrices.begin(),
                                    skin.inverseBindMatrices.end());
  record.meshBindInverses.insert(record.meshBindInverses.end(), skin.meshBindInverses.begin(),
                                 skin.meshBindInverses.end());

  // A control point that no cluster names is unskinned (SkinVertex's
  // default).
  const size_t pointCount = static_cast<size_t>(mesh.GetControlPointsCount());
  if (--skin.unread == 0) {
    perPoint = std::move(skin.byPoint);
    skin.gathered = false;
  } else {
    ReservePopulated(perPoint, pointCount);
    perPoint.assign(skin.byPoint.begin(), skin.byPoint.begin() + std::min(pointCount, skin.byPoint.size()));
  }
  perPoint.resize(pointCount);
  return perPoint;
}
