// Files that write an object's name (FBX 6) or id (FBX 7) again: every
// mesh they hold reaches the scene's models.

#include <gtest/gtest.h>

#include <string>

#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"
#include "fbximport/tests/scene_under_test.h"

namespace {

TEST(RepeatedRecords, TwoFbx6ModelsOfOneNameOpenAsTwoModels) {
  // As 3ds Max writes two models of one name: each record holds its own
  // mesh (a triangle, then a quad standing at x = 5) and is connected to the
  // scene by a line of its own.
  SceneUnderTest test;
  fbxtest::ImportChecked(std::string(FBXIMPORT_FBX_FIXTURES) + "/synthetic_same_named_models_6100_ascii.fbx", test.loader, true);
  ASSERT_EQ(test.loader.m_meshes.size(), 2u);
  const ImportedMesh& triangle = test.loader.m_meshes[0];
  const ImportedMesh& quad = test.loader.m_meshes[1];
  EXPECT_EQ(triangle.name, "Box01");
  EXPECT_EQ(quad.name, "Box01");
  EXPECT_EQ(triangle.indices.size(), 3u);
  EXPECT_EQ(quad.indices.size(), 6u);
  EXPECT_EQ(triangle.inverseRestGlobal(3, 0), 0.0f);
  EXPECT_EQ(quad.inverseRestGlobal(3, 0), -5.0f);
  EXPECT_EQ(test.scene.m_models.size(), 2u);
}

TEST(RepeatedRecords, GeometriesOfARepeatedFbx7IdAllOpen) {
  // Model 1 is written twice, each record followed by a geometry linked to
  // id 1; geometry 3 is written twice and linked once.
  fbxtest::FbxText text;
  text.Object(fbxtest::Model(1, "first", "Mesh"))
      .Object(fbxtest::Geometry(2, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}))
      .Object(fbxtest::Model(1, "second", "Mesh"))
      .Object(fbxtest::Geometry(3, "g", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, -4}))
      .Object(fbxtest::Geometry(3, "g", {0, 0, 0, 3, 0, 0, 0, 3, 0}, {0, 1, -3}));
  text.Connect(1, 0).Connect(2, 1).Connect(1, 0).Connect(3, 1);
  SceneUnderTest test;
  fbxtest::ImportChecked(fbxtest::WriteTempFile("same_id.fbx", text.Text()), test.loader, true);
  ASSERT_EQ(test.loader.m_meshes.size(), 3u);
  // Both linked geometries hang on the id's first model; the later record
  // of id 3 hangs on none.
  EXPECT_EQ(test.loader.m_meshes[0].name, "first");
  EXPECT_EQ(test.loader.m_meshes[1].name, "first");
  EXPECT_EQ(test.loader.m_meshes[1].indices.size(), 6u);
  EXPECT_EQ(test.loader.m_meshes[2].name, "");
  EXPECT_EQ(test.loader.m_meshes[2].vertices[1].position.x, 3.0f);
  EXPECT_EQ(test.scene.m_models.size(), 3u);
}

}  // namespace
