#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/matrix_convert.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"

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
  EXPECT_TRUE(fbxtest::LoadChecked(loader, fbxtest::WriteTempFile(name, text.Text())));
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

TEST(SkinReader, AMeshBoundAtTheOriginKeepsTheInverseOfTheLinkMatrixBitForBit) {
  // A link matrix turned 30 degrees about z and moved; the file prints the
  // inverse as "Transform" to six digits, as some writers do, so that the
  // product with the link matrix is the identity only to those digits.
  const double c = std::cos(std::acos(-1.0) / 6), s = 0.5;
  const std::vector<double> link = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 12.3456789, -5.4321, 0.5, 1};
  const fbx::AMatrix inverse = fbx::AMatrix(link.data()).Inverse();
  std::vector<double> printed(16);
  for (int i = 0; i < 16; ++i) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6g", inverse.Data()[i]);
    printed[i] = std::stod(digits);
  }
  // A second cluster binds the mesh a tenth of a millimetre away: that is
  // not the origin.
  const fbx::AMatrix near = fbx::AMatrix::Translation(0.01, 0, 0) * inverse;
  FbxText text = SkinnedQuad();
  text.Object(fbxtest::Cluster(300, "c", {0, 1, 2, 3}, {1, 1, 1, 1}, printed, link));
  text.Object(fbxtest::Cluster(301, "d", {}, {}, std::vector<double>(near.Data(), near.Data() + 16), link));
  text.Connect(300, 200).Connect(301, 200).Object(fbxtest::Model(1300, "bone", "LimbNode")).Connect(1300, 0);
  text.Connect(1300, 300).Connect(1300, 301);
  CFbxLoader loader;
  const ImportedMesh& mesh = Load(loader, "origin.fbx", text);
  ASSERT_EQ(mesh.inverseBindMatrices.size(), 2u);
  EXPECT_EQ(mesh.inverseBindMatrices[0], ToMatrix4(inverse));
  EXPECT_EQ(mesh.meshBindInverses[0], Matrix4::Identity());
  EXPECT_NEAR(mesh.meshBindInverses[1].m[12], -0.01f, 1e-6f);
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

namespace {

// (x, y, z) as a row vector through `m`.
Float3 Transform(const Matrix4& m, float x, float y, float z) {
  return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
          x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

// A bone node "bone" (id 1300) placed by the given properties, under the
// root, with a one-second take: a motion file for the skinned quad.
std::string BonePose(const std::vector<std::string>& properties) {
  FbxText text;
  text.Object(fbxtest::Model(1300, "bone", "LimbNode", properties)).Connect(1300, 0);
  text.Take(900, "take", 0, 46186158000);
  return text.Text();
}

}  // namespace

TEST(SkinReader, AMeshMovedAndGivenAGeometricTransformBeforeBindingIsSkinnedInItsOwnSpace) {
  // At bind time the mesh node stood at M = (turned 90 degrees about z, then
  // moved by (10, 0, 0)) and held its mesh scaled by 2 and raised by
  // (0, 1, 0) (its geometric transform); the bone stood at L = (10, 5, 0).
  // The file's "Transform" is M x L^-1 (row vectors). At rest the bone has
  // wandered to (0, 0, 7): only the bind matrices may count.
  const std::vector<double> meshBind = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  const std::vector<double> link = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 5, 0, 1};
  const std::vector<double> transform = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, -5, 0, 1};
  struct Variant {
    const char* what;
    bool inCluster;  // else only in the file's bind pose
  } variants[] = {{"matrices in the cluster", true}, {"matrices only in the bind pose", false}};
  for (const Variant& variant : variants) {
    SCOPED_TRACE(variant.what);
    FbxText text;
    text.Object(fbxtest::Model(1, "body", "Mesh",
                               {"\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",10,0,0",
                                "\"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",0,0,90",
                                "\"GeometricTranslation\", \"Vector3D\", \"Vector\", \"\",0,1,0",
                                "\"GeometricScaling\", \"Vector3D\", \"Vector\", \"\",2,2,2"}));
    text.Object(fbxtest::Geometry(100, "m", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, -4, 3, 1, -3}));
    text.Object(fbxtest::Skin(200, "skin"));
    text.Connect(1, 0).Connect(100, 1).Connect(200, 100);
    text.Object(fbxtest::Cluster(300, "c", {0, 1, 2, 3}, {1, 1, 1, 1}, variant.inCluster ? transform : std::vector<double>{},
                                 variant.inCluster ? link : std::vector<double>{}));
    text.Connect(300, 200);
    text.Object(fbxtest::Model(1300, "bone", "LimbNode", {"\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",0,0,7"}));
    text.Connect(1300, 0).Connect(1300, 300);
    if (!variant.inCluster) text.Object(fbxtest::BindPose(400, {{1, meshBind}, {1300, link}}));

    CFbxLoader loader;
    const ImportedMesh& mesh = Load(loader, "moved.fbx", text);
    ASSERT_EQ(mesh.boneNames, std::vector<std::string>{"bone"});

    // The bone at its bind place: the vertices stay as stored.
    ASSERT_TRUE(loader.LoadAnimation(fbxtest::WriteTempFile("bind.fbx", BonePose({
        "\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",10,5,0"})).c_str()));
    std::vector<Matrix4> palette;
    loader.GetBonePalette(0, 0.0f, palette);
    ASSERT_EQ(palette.size(), 1u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(palette[0].m[i], Matrix4::Identity().m[i], 1e-6f) << i;

    // The bone turned 90 degrees about z in place. Worked by hand: the
    // stored point (1, 0, 0) lies at (9, 2, 0) in the scene at bind time,
    // (-1, -3, 0) from the bone; turned, (3, -1, 0) from it, (13, 4, 0) in
    // the scene; back through the mesh's geometric transform and bind
    // matrix, (2, -2, 0). The link matrix alone would give (15, -4, 0).
    ASSERT_TRUE(loader.LoadAnimation(fbxtest::WriteTempFile("turned.fbx", BonePose({
        "\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",10,5,0",
        "\"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",0,0,90"})).c_str()));
    palette.clear();
    loader.GetBonePalette(0, 0.0f, palette);
    ASSERT_EQ(palette.size(), 1u);
    const struct {
      Float3 stored, expected;
    } points[] = {{{1, 0, 0}, {2, -2, 0}}, {{0, 1, 0}, {1, -3, 0}}, {{0, 0, 0}, {2, -3, 0}}};
    for (const auto& point : points) {
      const Float3 moved = Transform(palette[0], point.stored.x, point.stored.y, point.stored.z);
      EXPECT_NEAR(moved.x, point.expected.x, 1e-5f);
      EXPECT_NEAR(moved.y, point.expected.y, 1e-5f);
      EXPECT_NEAR(moved.z, point.expected.z, 1e-5f);
    }
  }
}
