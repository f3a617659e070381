// Reading a mesh's first skin into per-corner skin records.

#include "fbximport/matrix_convert.h"
#include "fbximport/skin.h"
#include "fbximport/sources.h"
#include "platform/fbx/scene.h"

std::vector<SkinVertex> ReadControlPointSkin(const fbx::Mesh& mesh, std::vector<std::string>& boneNames,
                                             std::vector<Matrix4>& inverseBindMatrices) {
  std::vector<SkinVertex> perPoint;
  if (mesh.GetDeformerCount(fbx::DeformerType::kSkin) == 0) return perPoint;
  const fbx::Skin* first = fbx::Cast<fbx::Skin>(mesh.GetDeformer(0, fbx::DeformerType::kSkin));
  if (!first) return perPoint;

  const int pointCount = mesh.GetControlPointsCount();
  const std::vector<fbx::Cluster*> clusters = SourcesOf<fbx::Cluster>(*first);
  const int clusterCount = static_cast<int>(clusters.size());

  // Influences of clusters beyond the palette would be dropped when the
  // four strongest are chosen; they are not gathered at all.
  const int gathered = clusterCount < kBonePaletteSize ? clusterCount : kBonePaletteSize;
  std::vector<uint32_t> counts(pointCount, 0);
  for (int i = 0; i < gathered; ++i) {
    const int* points = clusters[i]->GetControlPointIndices();
    for (int j = 0; j < clusters[i]->GetControlPointIndicesCount(); ++j) {
      if (points[j] >= 0 && points[j] < pointCount) ++counts[points[j]];
    }
  }
  InfluenceTable table(counts);

  for (int i = 0; i < clusterCount; ++i) {
    const fbx::Cluster& cluster = *clusters[i];
    const fbx::Node* link = cluster.GetLink();
    boneNames.push_back(link ? link->GetName() : "");
    if (i < gathered) {
      const int* points = cluster.GetControlPointIndices();
      const double* weights = cluster.GetControlPointWeights();
      for (int j = 0; j < cluster.GetControlPointIndicesCount(); ++j) {
        if (points[j] < 0 || points[j] >= pointCount) continue;
        table.Add(points[j], {i, static_cast<float>(weights[j])});
      }
    }
    fbx::AMatrix linkMatrix;
    cluster.GetTransformLinkMatrix(linkMatrix);
    inverseBindMatrices.push_back(ToMatrix4(linkMatrix.Inverse()));
  }

  perPoint.resize(pointCount);
  for (int p = 0; p < pointCount; ++p) perPoint[p] = MakeSkinVertex(table.Of(p));
  return perPoint;
}

void ReadSkin(const fbx::Mesh& mesh, std::span<const int32_t> corners, std::vector<SkinVertex>& skin,
              std::vector<std::string>& boneNames, std::vector<Matrix4>& inverseBindMatrices) {
  if (mesh.GetDeformerCount(fbx::DeformerType::kSkin) == 0) return;
  const std::vector<SkinVertex> perPoint = ReadControlPointSkin(mesh, boneNames, inverseBindMatrices);
  const int pointCount = static_cast<int>(perPoint.size());
  skin.reserve(skin.size() + corners.size());
  for (int32_t corner : corners) {
    skin.push_back(corner >= 0 && corner < pointCount ? perPoint[corner] : SkinVertex{});
  }
}
