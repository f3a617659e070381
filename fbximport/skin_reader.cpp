// Reading a mesh's first skin: per-control-point skin records and each
// bone's bind matrices.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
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
  // The finished skin record of every control point that a gathered
  // cluster names, by rising control-point number.
  std::vector<std::pair<int32_t, SkinVertex>> points;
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
  }

  // Influences of clusters beyond the palette would be dropped when the
  // four strongest are chosen; they are not gathered at all.
  const size_t gathered = std::min<size_t>(record.clusters.size(), kBonePaletteSize);
  std::unordered_map<int32_t, SkinVertex> byPoint;
  std::unordered_map<const fbx::Cluster*, int> times;
  for (size_t i = 0; i < gathered; ++i) {
    const fbx::Cluster& cluster = *record.clusters[i];
    if (++times[&cluster] > 4) continue;
    const int* points = cluster.GetControlPointIndices();
    const double* weights = cluster.GetControlPointWeights();
    const int count = cluster.GetControlPointIndicesCount();
    for (int j = 0; j < count; ++j) {
      if (points[j] < 0) continue;
      const auto [it, added] = byPoint.try_emplace(points[j]);
      if (added) it->second = StartGathering();
      Gather(it->second, {static_cast<int32_t>(i), static_cast<float>(weights[j])});
    }
    gathered_ += static_cast<size_t>(count);
  }
  record.points.reserve(byPoint.size());
  for (auto& [point, skin] : byPoint) {
    FinishGathering(skin);
    record.points.emplace_back(point, skin);
  }
  std::sort(record.points.begin(), record.points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return record;
}

SkinReader::SkinRecord* SkinReader::FirstSkin(const fbx::Mesh& mesh) {
  if (mesh.GetDeformerCount(fbx::DeformerType::kSkin) == 0) return nullptr;
  const fbx::Skin* first = fbx::Cast<fbx::Skin>(mesh.GetDeformer(0, fbx::DeformerType::kSkin));
  return first ? &Record(*first) : nullptr;
}

size_t SkinReader::RecordBytes(const fbx::Mesh& mesh) {
  const SkinRecord* skin = FirstSkin(mesh);
  return skin ? skin->recordBytes : 0;
}

std::vector<SkinVertex> SkinReader::Read(const fbx::Mesh& mesh, ImportedMesh& record) {
  std::vector<SkinVertex> perPoint;
  SkinRecord* found = FirstSkin(mesh);
  if (!found) return perPoint;
  SkinRecord& skin = *found;

  const fbx::AMatrix geometric = GeometricTransform(mesh.GetNode(0));
  const size_t clusterCount = skin.clusters.size();
  if (!skin.hasMatrices || std::memcmp(skin.geometric.Data(), geometric.Data(), 16 * sizeof(double)) != 0) {
    skin.inverseBindMatrices.resize(clusterCount);
    skin.meshBindInverses.resize(clusterCount);
    // A cluster linked again has the matrices of its first link.
    std::unordered_map<const fbx::Cluster*, size_t> firstLink;
    for (size_t i = 0; i < clusterCount; ++i) {
      const auto [it, added] = firstLink.try_emplace(skin.clusters[i], i);
      if (added) {
        BindMatrices(*skin.clusters[i], geometric, skin.inverseBindMatrices[i], skin.meshBindInverses[i]);
      } else {
        skin.inverseBindMatrices[i] = skin.inverseBindMatrices[it->second];
        skin.meshBindInverses[i] = skin.meshBindInverses[it->second];
      }
    }
    skin.geometric = geometric;
    skin.hasMatrices = true;
  }
  record.boneNames.insert(record.boneNames.end(), skin.boneNames.begin(), skin.boneNames.end());
  record.inverseBindMatrices.insert(record.inverseBindMatrices.end(), skin.inverseBindMatrices.begin(),
                                    skin.inverseBindMatrices.end());
  record.meshBindInverses.insert(record.meshBindInverses.end(), skin.meshBindInverses.begin(),
                                 skin.meshBindInverses.end());

  // A control point that no cluster names is unskinned.
  const int pointCount = mesh.GetControlPointsCount();
  ReservePopulated(perPoint, pointCount);
  perPoint.assign(pointCount, SkinVertex());
  for (const auto& [point, vertex] : skin.points) {
    if (point >= pointCount) break;
    perPoint[point] = vertex;
  }
  return perPoint;
}
