/*
 * Tests that turn imported material and mesh records into scene materials and models. Vertex,
 * Material and Triangle build small records. MakeSceneMaterial is checked field by field: opacity,
 * texture name and text decoding. BuildSceneFromRecords fills a CVelmora3D. With its last argument
 * true, the file's materials replace the scene's list. With false, the scene's materials stay and
 * each face keeps the file's material index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbximport/model_builder.h"
#include "scene/velmora3d.h"

namespace {

// A vertex given no bone gets bone slot 0 with weight {1, 0, 0, 0}. This is why the test reads
// m_boneWeights[2].x as 1.
MeshVertex Vertex(Float3 position, Float2 uv, Float4 bone = {0, 0, 0, 0}, Float4 weight = {1, 0, 0, 0}) {
  MeshVertex vertex{};
  vertex.position = position;
  vertex.texcoord = uv;
  vertex.bone = bone;
  vertex.weight = weight;
  return vertex;
}

// The colour and lighting values are fixed, so the tests can compare them exactly. Only the name,
// alpha (colour[3]) and diffuse texture vary.
ImportedMaterial Material(const std::string& name, float alpha = 1.0f, const std::string& texture = "") {
  ImportedMaterial record;
  record.name = name;
  record.color[0] = 0.4f;
  record.color[1] = 0.32f;
  record.color[2] = 0.16f;
  record.color[3] = alpha;
  record.emissive = 0.2f;
  record.ambient = 0.3f;
  record.specular = 0.5f;
  record.power = 20.0f;
  record.diffuseTexture = texture;
  return record;
}

// One triangle over three vertices, material `material`.
ImportedMesh Triangle(const std::string& name, int material) {
  ImportedMesh mesh;
  mesh.name = name;
  // Only the first vertex is shared by bones 1 and 2, weighted 0.75 and 0.25. The face test reads
  // both values back from the model's per-vertex arrays.
  mesh.vertices = {Vertex({0, 0, 0}, {0.25f, 0.75f}, {1, 2, 0, 0}, {0.75f, 0.25f, 0, 0}),
                   Vertex({1, 0, 0}, {0.5f, 0.5f}), Vertex({0, 1, 0}, {1.0f, 0.0f})};
  mesh.indices = {0, 1, 2};
  mesh.triangleMaterials = {material};
  return mesh;
}

}  // namespace

TEST(ModelBuilder, MaterialTakesTheRecordsValuesWithDiffuseOne) {
  const CMaterial material = MakeSceneMaterial(Material("Wood", 0.5f, "C:/maps/wood.png"));
  EXPECT_EQ(material.m_name, "Wood");
  EXPECT_EQ(material.m_color.x, 0.4f);
  EXPECT_EQ(material.m_color.y, 0.32f);
  EXPECT_EQ(material.m_color.z, 0.16f);
  EXPECT_EQ(material.m_color.w, 0.5f);
  EXPECT_EQ(material.m_diffuse, 1.0f);
  EXPECT_EQ(material.m_emissive, 0.2f);
  EXPECT_EQ(material.m_ambient, 0.3f);
  EXPECT_EQ(material.m_specular, 0.5f);
  EXPECT_EQ(material.m_power, 20.0f);
  EXPECT_EQ(material.m_texturePath, "wood.png");
  EXPECT_TRUE(material.m_reservedText1.empty());
  EXPECT_EQ(material.m_pTextureView, nullptr);
}

TEST(ModelBuilder, OpacityBelowOneTenthBecomesOpaque) {
  const struct {
    float alpha;
    float expected;
  } cases[] = {{0.0f, 1.0f}, {0.09f, 1.0f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {-0.5f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(MakeSceneMaterial(Material("m", c.alpha)).m_color.w, c.expected) << c.alpha;
  }
}

TEST(ModelBuilder, TexturePathKeepsTheNameAfterTheLastSeparator) {
  const struct {
    std::string name, expected;
  } cases[] = {
      {"C:\\maps\\wood.png", "wood.png"}, {"maps/wood.png", "wood.png"}, {"wood.png", "wood.png"},
      {"", ""}, {"maps/", ""}, {"a/b\\c.png", "c.png"},
      // Code page 932 "表.png" holds the byte of "\" inside its first
      // character; it is decoded before it is cut.
      {"dir\\\x95\x5c.png", "\xe8\xa1\xa8.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeSceneMaterial(Material("m", 1, c.name)).m_texturePath, c.expected) << c.name;
}

TEST(ModelBuilder, TextsAreDecodedUpToTheirFirstNul) {
  // The explicit length 5 keeps the NUL inside the record's name. The decoded name stops there,
  // giving "ab".
  EXPECT_EQ(MakeSceneMaterial(Material(std::string("ab\0cd", 5))).m_name, "ab");
  EXPECT_EQ(MakeSceneMaterial(Material("\x83\x7d\x83\x65")).m_name, "\xe3\x83\x9e\xe3\x83\x86");  // マテ in cp932
  EXPECT_EQ(MakeSceneMaterial(Material("\xe6\x9c\xa8")).m_name, "\xe6\x9c\xa8");                  // UTF-8 stays
}

TEST(ModelBuilder, FacesReverseTheCornersAndFlipV) {
  CVelmora3D scene;
  scene.m_smoothingAngle = 45.0f;
  BuildSceneFromRecords({Material("a")}, {Triangle("Body", 0)}, scene, true);
  ASSERT_EQ(scene.m_models.size(), 1u);
  const CModel& model = scene.m_models[0];
  EXPECT_EQ(model.m_name, "Body");
  // The model takes its smoothing angle from the scene it is built into.
  EXPECT_EQ(model.m_smoothingAngle, 45.0f);
  ASSERT_EQ(model.m_faces.size(), 1u);
  const CFace& face = model.m_faces[0];
  // The corner order is reversed, so indices 0, 1, 2 become 2, 1, 0.
  EXPECT_EQ(face.m_indices, (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(face.m_uvs.size(), 3u);
  // Each uv is (u, 1 - v) in reversed corner order. Corner 0 is vertex 2: (1.0, 0.0) becomes (1,
  // 1). Corner 1 is vertex 1: (0.5, 0.5) stays. Corner 2 is vertex 0: (0.25, 0.75) becomes (0.25,
  // 0.25).
  const float expected[3][2] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.25f, 0.25f}};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(face.m_uvs[c].x, expected[c][0]);
    EXPECT_EQ(face.m_uvs[c].y, expected[c][1]);
  }
  EXPECT_EQ(face.m_material, 0);
  ASSERT_EQ(model.m_positions.size(), 3u);
  EXPECT_EQ(model.m_positions[1].x, 1.0f);
  EXPECT_EQ(model.m_boneIndices[0].y, 2.0f);
  EXPECT_EQ(model.m_boneWeights[0].x, 0.75f);
  EXPECT_EQ(model.m_boneWeights[2].x, 1.0f);
  EXPECT_EQ(model.m_nodeMatrix, Matrix4::Identity());
  EXPECT_TRUE(model.m_animations.empty());
  EXPECT_TRUE(model.m_submeshes.empty());
}

TEST(ModelBuilder, ReplacingModeMakesTheFilesMaterialsTheScenes) {
  CVelmora3D scene;
  scene.m_materials.push_back(CMaterial(7));
  scene.m_animationMaterials = {{0}};
  scene.m_materialCounter = 3;
  // The scene's one material is replaced by the file's two. m_animationMaterials and
  // m_materialCounter stay as set above.
  BuildSceneFromRecords({Material("a"), Material("b")}, {}, scene, true);
  ASSERT_EQ(scene.m_materials.size(), 2u);
  EXPECT_EQ(scene.m_materials[1].m_name, "b");
  EXPECT_TRUE(scene.m_models.empty());
  EXPECT_EQ(scene.m_animationMaterials, (std::vector<std::vector<int>>{{0}}));
  EXPECT_EQ(scene.m_materialCounter, 3);

  // A file without materials leaves the scene with none.
  BuildSceneFromRecords({}, {}, scene, true);
  EXPECT_TRUE(scene.m_materials.empty());
}

TEST(ModelBuilder, KeepingModeLeavesTheDocumentsMaterialsAndFaceSlots) {
  CVelmora3D scene;
  scene.m_materials = {CMaterial(0), CMaterial(1)};
  // Four file records against two scene materials. In keeping mode the records are not added, so
  // the count stays 2.
  BuildSceneFromRecords({Material("a"), Material("b"), Material("c"), Material("d")},
                        {Triangle("one", 3), Triangle("two", 2)}, scene, false);
  ASSERT_EQ(scene.m_materials.size(), 2u);
  // The first material keeps the name the test expects of the scene's own CMaterial(0), not the
  // record name "a".
  EXPECT_EQ(scene.m_materials[0].m_name, "NoMaterial_0");
  ASSERT_EQ(scene.m_models.size(), 2u);
  EXPECT_EQ(scene.m_models[0].m_name, "one");
  // Face materials 3 and 2 are taken from the mesh as they stand, though the scene holds only two
  // materials.
  EXPECT_EQ(scene.m_models[0].m_faces[0].m_material, 3);
  EXPECT_EQ(scene.m_models[1].m_name, "two");
  EXPECT_EQ(scene.m_models[1].m_faces[0].m_material, 2);
  EXPECT_EQ(scene.m_models[1].m_faces[0].m_indices, (std::vector<int>{2, 1, 0}));
}

TEST(ModelBuilder, MeshWithVerticesAndNoTrianglesGivesAModelWithoutFaces) {
  ImportedMesh mesh = Triangle("points", 0);
  // Clearing the indices and per-triangle materials leaves three vertices and no triangle. The
  // model keeps the vertex data but gets no faces.
  mesh.indices.clear();
  mesh.triangleMaterials.clear();
  CVelmora3D scene;
  BuildSceneFromRecords({}, {mesh}, scene, false);
  ASSERT_EQ(scene.m_models.size(), 1u);
  EXPECT_EQ(scene.m_models[0].m_positions.size(), 3u);
  EXPECT_EQ(scene.m_models[0].m_boneWeights.size(), 3u);
  EXPECT_TRUE(scene.m_models[0].m_faces.empty());
}
