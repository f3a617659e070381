#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/tests/fbx_text.h"

using fbxtest::FbxText;

namespace {

const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Two triangles over four control points: (0, 1, 3) and (3, 1, 2).
FbxText SkinnedQuad() {
  FbxText text;
  text.Object(fbxtest::Model(1, "body", "Mesh"));
  text.Object(fbxtest::Geometry(100, "m", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, -4, 3, 1, -3}));
  text.Object(fbxtest::Skin(200, "skin"));
  text.Connect(1, 0).Connect(100, 1).Connect(200, 100);
  return text;
}

// Cluster `id` linked to a new bone node `id + 1000` named `bone`.
void AddCluster(FbxText& text, int64_t id, const std::string& bone, const std::vector<double>& indexes,
                const std::vector<double>& weights, const std::vector<double>& link = kIdentity) {
  text.Object(fbxtest::Cluster(id, "c" + std::to_string(id), indexes, weights, link));
  text.Connect(id, 200);
  if (!bone.empty()) {
    text.Object(fbxtest::Model(id + 1000, bone, "LimbNode")).Connect(id + 1000, 0).Connect(id + 1000, id);
  }
}

const ImportedMesh& Load(CFbxLoader& loader, const std::string& name, const FbxText& text) {
  EXPECT_TRUE(loader.Load(fbxtest::WriteTempFile(name, text.Text()).c_str()));
  return loader.m_meshes.at(0);
}

// The vertex of corner `corner`; the corners name the control points 0, 1,
// 3, 3, 1, 2.
const MeshVertex& VertexOfCorner(const ImportedMesh& mesh, int corner) { return mesh.vertices[mesh.indices[corner]]; }

}  // namespace

TEST(SkinReader, FourStrongestClustersOfAControlPointBecomeItsBones) {
  FbxText text = SkinnedQuad();
  const double weights[] = {0.1, 0.3, 0.05, 0.3, 0.15, 0.1};
  for (int i = 0; i < 6; ++i) AddCluster(text, 300 + i, "b" + std::to_string(i), {0}, {weights[i]});
  CFbxLoader loader;
  const ImportedMesh& mesh = Load(loader, "strongest.fbx", text);
  EXPECT_EQ(mesh.boneNames, (std::vector<std::string>{"b0", "b1", "b2", "b3", "b4", "b5"}));
  const MeshVertex& v = VertexOfCorner(mesh, 0);
  EXPECT_EQ(v.bone.x, 1.0f);
  EXPECT_EQ(v.bone.y, 3.0f);
  EXPECT_EQ(v.bone.z, 4.0f);
  EXPECT_EQ(v.bone.w, 0.0f);
  const float sum = ((0.3f + 0.3f) + 0.15f) + 0.1f;
  EXPECT_EQ(v.weight.x, 0.3f / sum);
  EXPECT_EQ(v.weight.z, 0.15f / sum);
  EXPECT_EQ(v.weight.w, 0.1f / sum);
  // Points no cluster names look like a mesh without skin.
  const MeshVertex& free = VertexOfCorner(mesh, 1);
  EXPECT_EQ(free.bone.x, 0.0f);
  EXPECT_EQ(free.weight.x, 1.0f);
}

TEST(SkinReader, InverseBindMatrixIsTheInverseOfTheLinkMatrix) {
  FbxText text = SkinnedQuad();
  AddCluster(text, 300, "bone", {0, 1, 2, 3}, {1, 1, 1, 1}, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 5, 0, 1});
  CFbxLoader loader;
  const ImportedMesh& mesh = Load(loader, "bind.fbx", text);
  ASSERT_EQ(mesh.inverseBindMatrices.size(), 1u);
  const Matrix4 expected = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, -2.5f, 0, 1}};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mesh.inverseBindMatrices[0].m[i], expected.m[i]) << i;
}

TEST(SkinReader, LoosePartsOfASkinAreToleratedAndOnlyTheFirstSkinCounts) {
  FbxText text = SkinnedQuad();
  // A cluster without link node, numbers outside the mesh, and a second
  // skin whose cluster would make point 2 heavy on bone "late".
  AddCluster(text, 300, "", {2, 99, -1}, {0.5, 1, 1});
  AddCluster(text, 301, "right", {2, 3}, {0.5, 1});
  text.Object(fbxtest::Skin(210, "second")).Connect(210, 100);
  text.Object(fbxtest::Cluster(310, "late", {2}, {10}, kIdentity)).Connect(310, 210);
  CFbxLoader loader;
  const ImportedMesh& mesh = Load(loader, "loose.fbx", text);
  EXPECT_EQ(mesh.boneNames, (std::vector<std::string>{"", "right"}));
  const MeshVertex& point2 = VertexOfCorner(mesh, 5);
  EXPECT_EQ(point2.bone.x, 0.0f);
  EXPECT_EQ(point2.bone.y, 1.0f);
  EXPECT_EQ(point2.weight.x, 0.5f);
  EXPECT_EQ(point2.weight.y, 0.5f);
  const MeshVertex& point3 = VertexOfCorner(mesh, 2);
  EXPECT_EQ(point3.bone.x, 1.0f);
  EXPECT_EQ(point3.weight.x, 1.0f);
}

TEST(SkinReader, ClustersBeyondThePaletteKeepTheirBonesButNameNoVertex) {
  FbxText text = SkinnedQuad();
  // 130 clusters; the heaviest influence on point 0 is cluster 129.
  for (int i = 0; i < 130; ++i) {
    const double weight = i == 129 ? 0.9 : (i == 5 ? 0.1 : 0.0);
    AddCluster(text, 300 + i, "b" + std::to_string(i), {0}, {weight});
  }
  CFbxLoader loader;
  const ImportedMesh& mesh = Load(loader, "palette.fbx", text);
  EXPECT_EQ(mesh.boneNames.size(), 130u);
  EXPECT_EQ(mesh.inverseBindMatrices.size(), 130u);
  const MeshVertex& v = VertexOfCorner(mesh, 0);
  EXPECT_EQ(v.bone.x, 5.0f);
  EXPECT_EQ(v.weight.x, 1.0f);
  for (const MeshVertex& vertex : mesh.vertices) {
    EXPECT_LT(vertex.bone.x, 128.0f);
    EXPECT_LT(vertex.bone.y, 128.0f);
  }
}

TEST(SkinReader, SkinWithoutClustersGivesUnskinnedVertices) {
  CFbxLoader loader;
  const ImportedMesh& mesh = Load(loader, "noclusters.fbx", SkinnedQuad());
  EXPECT_TRUE(mesh.boneNames.empty());
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_EQ(v.bone.x, 0.0f);
    EXPECT_EQ(v.weight.x, 1.0f);
  }
}
