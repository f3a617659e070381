/*
 * Checks how CFbxLoader reads FBX geometry into ImportedMesh: vertices, triangle indices,
 * per-triangle materials, bones and the inverse rest matrix. Each scene is written as FBX text
 * with FbxText, mostly through OneMesh, which hangs geometry 100 under one mesh node, and is
 * loaded with LoadText. Polygon lists use FBX's convention that the last corner of each polygon is
 * stored as -(index + 1), so -2 ends a polygon at point 1. The large-grid test instead runs the
 * whole import into a SceneUnderTest and checks the built CModel, and the last test looks into the
 * loaded fbx::Mesh to see how the triangulation stored its layer elements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"
#include "fbximport/tests/scene_under_test.h"

using fbxtest::FbxText;

namespace {

// Unit cube: 8 control points and 6 quads, each wound counter-clockwise
// seen from outside.
const std::vector<double> kCubePoints = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
// Quads in FBX polygon form: 0, 3, 2, -2 is the quad (0, 3, 2, 1), with -2 meaning point 1 closes
// the polygon.
const std::vector<double> kCubeQuads = {0, 3, 2, -2, 4, 5, 6, -8, 0, 1, 5, -5, 2, 3, 7, -7, 1, 2, 6, -6, 0, 4, 7, -4};

std::string Prop(const char* name, double x, double y, double z) {
  // Uses the property name as its type as well, which fits the node properties passed here, such
  // as "Lcl Translation".
  return std::string("\"") + name + "\", \"" + name + "\", \"\", \"A\"," + fbxtest::List({x, y, z});
}

// Uses EXPECT_TRUE because gtest's ASSERT macros need a void function; a failed load still returns
// the loader.
std::unique_ptr<CFbxLoader> LoadText(const std::string& name, const std::string& text) {
  auto loader = std::make_unique<CFbxLoader>();
  EXPECT_TRUE(fbxtest::LoadChecked(*loader, fbxtest::WriteTempFile(name, text)));
  return loader;
}

// One mesh node holding one geometry; materials `materials` (ids) connected
// to the node in order.
FbxText OneMesh(const std::string& geometry, const std::vector<std::string>& nodeProperties = {}) {
  // The geometry text must use id 100, because the node is connected to the root and id 100 is
  // connected to the node.
  FbxText text;
  text.Object(fbxtest::Model(1, "body", "Mesh", nodeProperties)).Object(geometry);
  text.Connect(1, 0).Connect(100, 1);
  return text;
}

}  // namespace

TEST(MeshReader, CubeWithoutUvsSharesItsEightCorners) {
  auto loader = LoadText("cube.fbx", OneMesh(fbxtest::Geometry(100, "cube", kCubePoints, kCubeQuads)).Text());
  ASSERT_EQ(loader->m_meshes.size(), 1u);
  const ImportedMesh& mesh = loader->m_meshes[0];
  EXPECT_EQ(mesh.name, "body");
  EXPECT_EQ(mesh.vertices.size(), 8u);
  EXPECT_EQ(mesh.indices.size(), 36u);
  // With no UV, normal or material layer, corners that use the same control point merge, so there
  // are 8 vertices, while the 6 quads give 12 triangles and 36 indices.
  EXPECT_EQ(mesh.triangleMaterials, std::vector<int32_t>(12, 0));
  // The first quad (0, 3, 2, 1) becomes (0, 3, 2) and (0, 2, 1); vertices
  // are numbered in the order of first use.
  EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 6),
            (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh.vertices[1].position.y, 1.0f);  // control point 3 = (0, 1, 0)
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_EQ(v.texcoord.x, 0.0f);
    EXPECT_EQ(v.bone.x, 0.0f);
    // Without a skin, each vertex has bone 0 with full weight 1 on its first slot.
    EXPECT_EQ(v.weight.x, 1.0f);
    EXPECT_EQ(v.weight.y, 0.0f);
    EXPECT_EQ(v.normal.x, 0.0f);
  }
  EXPECT_TRUE(mesh.boneNames.empty());
  EXPECT_TRUE(mesh.inverseBindMatrices.empty());
  EXPECT_TRUE(mesh.reservedText.empty());
}

TEST(MeshReader, CubeWithOwnUvsPerFaceHasTwentyFourVertices) {
  // Per face the corners get (0,0), (1,0), (1,1), (0,1) shifted by the face
  // number, so no two faces share a texture coordinate.
  std::vector<double> uv;
  std::vector<double> uvIndex;
  for (int face = 0; face < 6; ++face) {
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
      // Face f's corners get u = corner u + 2f and v = corner v + 0.25, and each corner has its
      // own index, 0 to 23.
      uv.push_back(c[0] + 2 * face);
      uv.push_back(c[1] + 0.25);
      uvIndex.push_back(uvIndex.size());
    }
  }
  const std::string layers = fbxtest::UVElement("ByPolygonVertex", "IndexToDirect", uv, uvIndex) + fbxtest::Layer0(true, false);
  auto loader = LoadText("uvcube.fbx", OneMesh(fbxtest::Geometry(100, "cube", kCubePoints, kCubeQuads, layers)).Text());
  const ImportedMesh& mesh = loader->m_meshes.at(0);
  // No two faces share a UV, so each of the 24 quad corners is its own vertex, while the 36
  // indices are the same as without UVs.
  EXPECT_EQ(mesh.vertices.size(), 24u);
  EXPECT_EQ(mesh.indices.size(), 36u);
  // v as stored, not flipped.
  EXPECT_EQ(mesh.vertices[0].texcoord.x, 0.0f);
  EXPECT_EQ(mesh.vertices[0].texcoord.y, 0.25f);
  // Vertex 1 is the first triangle's second corner, which is the face's second corner with UV (1,
  // 0.25); vertex 2 is the third corner, (1, 1.25).
  EXPECT_EQ(mesh.vertices[1].texcoord.x, 1.0f);
  EXPECT_EQ(mesh.vertices[2].texcoord.y, 1.25f);
}

TEST(MeshReader, CornersShareAVertexWhenEverythingButTheControlPointIsEqual) {
  // Points 0 and 3 lie at the same place; points 1 and 2 differ only in the
  // sign of a zero.
  std::string geometry = fbxtest::Geometry(100, "m", {5, 5, 5, 0, 0, 0, 9, 0, 0, 5, 5, 5}, {0, 1, -3, 3, 2, -2});
  // Turns point 2 from (9, 0, 0) into (-0.0, 0, 0), so that it differs from point 1 only in the
  // sign bit.
  geometry.replace(geometry.find("9,0,0"), 5, "-0.0,0,0");
  auto loader = LoadText("shared.fbx", OneMesh(geometry).Text());
  const ImportedMesh& mesh = loader->m_meshes.at(0);
  // The triangles are (0, 1, 2) and (3, 2, 1). Point 3 reuses vertex 0 because vertices are
  // matched by value, not by control point, while +0 and -0 stay apart because the match compares
  // bits.
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 1}));
  ASSERT_EQ(mesh.vertices.size(), 3u);
  EXPECT_FALSE(std::signbit(mesh.vertices[1].position.x));
  EXPECT_TRUE(std::signbit(mesh.vertices[2].position.x));
}

TEST(MeshReader, UvsByControlPointAreReadThroughTheirIndex) {
  const std::string layers =
      fbxtest::UVElement("ByVertice", "IndexToDirect", {0.5, 0.5, 0.25, 0.75}, {1, 0, 1}) + fbxtest::Layer0(true, false);
  auto loader = LoadText("bypoint.fbx", OneMesh(fbxtest::Geometry(100, "m", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}, layers)).Text());
  const ImportedMesh& mesh = loader->m_meshes.at(0);
  ASSERT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.vertices[0].texcoord.x, 0.25f);
  EXPECT_EQ(mesh.vertices[1].texcoord.x, 0.5f);
  EXPECT_EQ(mesh.vertices[2].texcoord.y, 0.75f);
}

TEST(MeshReader, UvsMappedOtherwiseGiveZeroAtEveryCorner) {
  // Only by-corner and by-point UV mappings are read; any other mapping leaves each vertex's
  // texcoord at (0, 0).
  for (const char* mapping : {"ByPolygon", "AllSame"}) {
    const std::string layers = fbxtest::UVElement(mapping, "Direct", {0.5, 0.5, 0.5, 0.5}) + fbxtest::Layer0(true, false);
    auto loader = LoadText("other.fbx", OneMesh(fbxtest::Geometry(100, "m", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}, layers)).Text());
    for (const MeshVertex& v : loader->m_meshes.at(0).vertices) {
      EXPECT_EQ(v.texcoord.x, 0.0f) << mapping;
      EXPECT_EQ(v.texcoord.y, 0.0f) << mapping;
    }
  }
}

TEST(MeshReader, TrianglesTakeTheirMaterialByNameFromTheNodesList) {
  // The node holds b, a2 (named "a" like the scene's first material) and c;
  // the scene's materials are a, b, a2, c.
  FbxText text = OneMesh(fbxtest::Geometry(100, "m", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0},
                                           {0, 1, -3, 1, 3, -3, 0, 2, -4, 0, 1, -4},
                                           fbxtest::MaterialElement("ByPolygon", {0, 1, 2, 7}) + fbxtest::Layer0(false, true)));
  text.Object(fbxtest::Material(10, "a", "lambert", {})).Object(fbxtest::Material(11, "b", "lambert", {}));
  text.Object(fbxtest::Material(12, "a", "lambert", {})).Object(fbxtest::Material(13, "c", "lambert", {}));
  // Material 10 (the first "a") stays off the node, so the node's list is b, a2, c, while the
  // records follow the scene order a, b, a2, c.
  text.Connect(11, 1).Connect(12, 1).Connect(13, 1);
  auto loader = LoadText("materials.fbx", text.Text());
  ASSERT_EQ(loader->m_materialRecords.size(), 4u);
  // Material number 7 names no material of the node: material 0.
  EXPECT_EQ(loader->m_meshes.at(0).triangleMaterials, (std::vector<int32_t>{1, 0, 3, 0}));
}

TEST(MeshReader, SingleMaterialEntryGivesEveryTriangleTheNodesFirstMaterial) {
  FbxText text = OneMesh(fbxtest::Geometry(100, "m", kCubePoints, kCubeQuads,
                                           fbxtest::MaterialElement("AllSame", {0}) + fbxtest::Layer0(false, true)));
  text.Object(fbxtest::Material(10, "x", "lambert", {})).Object(fbxtest::Material(11, "y", "lambert", {}));
  // Connecting 11 before 10 makes y the node's first material; its record index is 1, because
  // records follow the scene order x, y.
  text.Connect(11, 1).Connect(10, 1);
  auto loader = LoadText("allsame.fbx", text.Text());
  EXPECT_EQ(loader->m_meshes.at(0).triangleMaterials, std::vector<int32_t>(12, 1));
}

TEST(MeshReader, MeshWithoutNodeOrMaterialElementGetsMaterialZero) {
  FbxText text;
  // The geometry has no node, so no name, no material list and no global matrix: it gets material
  // 0 and the identity matrix.
  text.Object(fbxtest::Geometry(100, "loose", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
  text.Object(fbxtest::Material(10, "x", "lambert", {})).Object(fbxtest::Material(11, "y", "lambert", {}));
  auto loader = LoadText("loose.fbx", text.Text());
  ASSERT_EQ(loader->m_meshes.size(), 1u);
  const ImportedMesh& mesh = loader->m_meshes[0];
  EXPECT_EQ(mesh.name, "");
  EXPECT_EQ(mesh.triangleMaterials, std::vector<int32_t>{0});
  EXPECT_EQ(mesh.inverseRestGlobal, Matrix4::Identity());
}

TEST(MeshReader, RestMatrixIsTheInverseOfTheNodesGlobalMatrix) {
  auto loader = LoadText("rest.fbx", OneMesh(fbxtest::Geometry(100, "m", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}),
                                             {Prop("Lcl Translation", 1, 2, 3), Prop("Lcl Scaling", 2, 2, 2)})
                                         .Text());
  // Global: scale by 2, then move by (1, 2, 3); its inverse moves back and
  // halves.
  const Matrix4 expected = {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -0.5f, -1.0f, -1.5f, 1}};
  const Matrix4& actual = loader->m_meshes.at(0).inverseRestGlobal;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << i;
}

TEST(MeshReader, PolygonsAreReadInOrderAsTriangles) {
  // A pentagon and a triangle: three and one triangle, corners in the
  // polygon's own order.
  const std::vector<double> points = {0, 0, 0, 2, 0, 0, 3, 2, 0, 1, 3, 0, -1, 2, 0, 5, 5, 5};
  // The -5 closes a pentagon at point 4, and -2 closes the triangle (5, 0, 1) at point 1.
  auto loader = LoadText("fan.fbx", OneMesh(fbxtest::Geometry(100, "m", points, {0, 1, 2, 3, -5, 5, 0, -2})).Text());
  const ImportedMesh& mesh = loader->m_meshes.at(0);
  ASSERT_EQ(mesh.triangleMaterials.size(), 4u);
  std::vector<float> xs;
  for (uint32_t index : mesh.indices) xs.push_back(mesh.vertices[index].position.x);
  // The pentagon becomes a fan from its first corner, (0, 1, 2), (0, 2, 3), (0, 3, 4), followed by
  // the triangle (5, 0, 1); the list holds the x of each corner.
  EXPECT_EQ(xs, (std::vector<float>{0, 2, 3, 0, 3, 1, 0, 1, -1, 5, 0, 2}));
}

TEST(MeshReader, MeshWithoutPolygonsKeepsItsNameMatrixAndBones) {
  FbxText text = OneMesh(fbxtest::Geometry(100, "m", {0, 0, 0}, {}));
  text.Object(fbxtest::Skin(200, "skin"))
      .Object(fbxtest::Cluster(201, "c", {0}, {1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}))
      .Object(fbxtest::Model(2, "bone", "LimbNode"));
  // A skin on the geometry, with one cluster weighting point 0 by 1 to bone node 2; the bone is
  // also connected to the root.
  text.Connect(200, 100).Connect(201, 200).Connect(2, 201).Connect(2, 0);
  auto loader = LoadText("empty.fbx", text.Text());
  const ImportedMesh& mesh = loader->m_meshes.at(0);
  EXPECT_EQ(mesh.name, "body");
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
  EXPECT_TRUE(mesh.triangleMaterials.empty());
  EXPECT_EQ(mesh.boneNames, std::vector<std::string>{"bone"});
  EXPECT_EQ(mesh.inverseBindMatrices.size(), 1u);
}

TEST(MeshReader, MoreThan65536VerticesKeepEveryTriangleWhole) {
  // A grid of 261 x 261 points (68,121 vertices) and 260 x 260 quads.
  constexpr int kSide = 261;
  std::vector<double> points, polygons;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) points.insert(points.end(), {double(x), double(y), 0});
  }
  for (int y = 0; y + 1 < kSide; ++y) {
    for (int x = 0; x + 1 < kSide; ++x) {
      const int p = y * kSide + x;
      // Quad p runs p, p + 1, p + 262, p + 261, with the last corner encoded as -(p + 261) - 1.
      polygons.insert(polygons.end(), {double(p), double(p + 1), double(p + kSide + 1), double(-(p + kSide) - 1)});
    }
  }
  SceneUnderTest test;
  fbxtest::ImportChecked(fbxtest::WriteTempFile("grid.fbx", OneMesh(fbxtest::Geometry(100, "grid", points, polygons)).Text()),
                test.loader, true);
  ASSERT_EQ(test.scene.m_models.size(), 1u);
  const CModel& model = test.scene.m_models[0];
  EXPECT_EQ(model.m_positions.size(), size_t(kSide) * kSide);
  // The 260 * 260 quads give 135,200 triangles, and with no UVs the 68,121 points map to as many
  // vertices.
  ASSERT_EQ(model.m_faces.size(), size_t(2) * (kSide - 1) * (kSide - 1));
  // The last quad's second triangle (corners 0, 2, 3 of the quad), reversed:
  // its corners lie where the grid puts them, beyond index 65,535.
  const CFace& last = model.m_faces.back();
  // The last quad starts at point (259, 259), and its triangle (259, 259), (260, 260), (259, 260)
  // appears here in reverse order.
  const float expected[3][2] = {{259, 260}, {260, 260}, {259, 259}};
  for (int c = 0; c < 3; ++c) {
    ASSERT_GT(last.m_indices[c], 65535);
    EXPECT_EQ(model.m_positions[last.m_indices[c]].x, expected[c][0]) << c;
    EXPECT_EQ(model.m_positions[last.m_indices[c]].y, expected[c][1]) << c;
  }
}

// Elements repeated after the ones read, empty or of one value, as a file
// may hold thousands: the mesh is the one the file without them gives, and
// the repeats are not copied to the mesh's length.
TEST(MeshReader, RepeatedEmptyOrOneValueLayerElementsLeaveTheMeshAsWithoutThemAndStayShort) {
  std::vector<double> uvIndex;
  // All six faces share the same four UVs, with corner c of the cube taking UV c % 4.
  for (int corner = 0; corner < 24; ++corner) uvIndex.push_back(corner % 4);
  const std::string read = fbxtest::UVElement("ByPolygonVertex", "IndexToDirect", {0, 0, 1, 0, 1, 1, 0, 1}, uvIndex) +
                           fbxtest::MaterialElement("ByPolygon", {0, 1, 1, 0, 1, 0}) + fbxtest::Layer0(true, true);
  std::string repeats;
  for (int i = 0; i < 100; ++i) {
    // Each round adds two UV elements and two material elements: one empty, and one holding a
    // single value.
    repeats += fbxtest::UVElement("ByPolygonVertex", "Direct", {}) +
               fbxtest::UVElement("ByPolygonVertex", "IndexToDirect", {0.5, 0.5}, {0}) +
               fbxtest::MaterialElement("ByPolygon", {}) + fbxtest::MaterialElement("ByPolygon", {1});
  }
  const auto load = [&](const std::string& name, const std::string& layers) {
    FbxText text = OneMesh(fbxtest::Geometry(100, "cube", kCubePoints, kCubeQuads, layers));
    text.Object(fbxtest::Material(10, "x", "lambert", {})).Object(fbxtest::Material(11, "y", "lambert", {}));
    text.Connect(10, 1).Connect(11, 1);
    return LoadText(name, text.Text());
  };
  auto control = load("control.fbx", read);
  auto repeated = load("repeated.fbx", read + repeats);
  ASSERT_EQ(control->m_meshes.size(), 1u);
  ASSERT_EQ(repeated->m_meshes.size(), 1u);
  const ImportedMesh& expected = control->m_meshes[0];
  const ImportedMesh& mesh = repeated->m_meshes[0];
  // Each quad's material goes to both of its triangles, so the 6 quad values give these 12.
  EXPECT_EQ(expected.triangleMaterials, (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(mesh.triangleMaterials, expected.triangleMaterials);
  EXPECT_EQ(mesh.indices, expected.indices);
  ASSERT_EQ(mesh.vertices.size(), expected.vertices.size());
  // The vertices are compared byte for byte, so even the sign of a zero or a bit of rounding has
  // to match the mesh loaded without the repeats.
  EXPECT_EQ(std::memcmp(mesh.vertices.data(), expected.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex)), 0);
  // The triangulation kept the repeats as short as the file wrote them,
  // where it gave each a copy of the mesh's 36 corners or 12 triangles.
  const fbx::Mesh& triangulated = *repeated->m_pScene->GetSrcObject<fbx::Mesh>(0);
  // There are 201 elements of each kind: the read element plus 200 repeats.
  ASSERT_EQ(triangulated.uv_elements_.size(), 201u);
  ASSERT_EQ(triangulated.material_elements_.size(), 201u);
  size_t uvs = 0, uvIndexes = 0, materials = 0;
  for (size_t i = 1; i < 201; ++i) {
    uvs += triangulated.uv_elements_[i]->GetDirectArray().values_.size() / 2;
    uvIndexes += triangulated.uv_elements_[i]->GetIndexArray().data_.size();
    materials += triangulated.material_elements_[i]->GetIndexArray().data_.size();
  }
  // Each sum is 100, because only the 100 one-value elements hold anything and each holds a single
  // entry; copying them to the mesh's length would give 36 or 12 per element instead.
  EXPECT_EQ(uvs, 100u);
  EXPECT_EQ(uvIndexes, 100u);
  EXPECT_EQ(materials, 100u);
}
