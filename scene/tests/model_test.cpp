/*
 * Checks the empty state of a default CModel, that copies share the GPU vertex buffers while only
 * ReleaseBuffers destroys them, and that a face copy keeps lists of differing lengths.
 */
#include <gtest/gtest.h>

#include "scene/model.h"
#include "scene/tests/counted_objects.h"

TEST(Model, ADefaultModelIsEmptyWithTheIdentityNodeMatrix) {
  CModel model;
  EXPECT_EQ(model.m_nodeMatrix, Matrix4::Identity());
  EXPECT_TRUE(model.m_positions.empty());
  EXPECT_TRUE(model.m_faces.empty());
  EXPECT_TRUE(model.m_animations.empty());
  EXPECT_TRUE(model.m_submeshes.empty());
  EXPECT_TRUE(model.GetName().empty());
}

TEST(Model, CopiesShareVertexBuffersAndOnlyReleaseBuffersFreesThem) {
  int destroyed = 0;
  CModel model;
  model.m_name = "Body";
  model.m_positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  model.m_submeshes.resize(1);
  model.m_submeshes[0].material = 2;
  model.m_submeshes[0].vertices.resize(3);
  // CountedBuffer raises destroyed when it is deleted, so the count shows which call frees the
  // buffer.
  model.m_submeshes[0].vertexBuffer = new CountedBuffer(destroyed);
  BoneAnimation animation{"Walk", {{Matrix4::Identity()}}};
  model.m_animations = {animation};
  {
    CModel copy(model);
    EXPECT_EQ(copy.m_name, "Body");
    EXPECT_EQ(copy.m_positions.size(), 3u);
    ASSERT_EQ(copy.m_submeshes.size(), 1u);
    EXPECT_EQ(copy.m_submeshes[0].vertexBuffer, model.m_submeshes[0].vertexBuffer);
    EXPECT_EQ(copy.m_submeshes[0].vertices.size(), 3u);
    EXPECT_EQ(copy.m_submeshes[0].material, 2);
    EXPECT_EQ(copy.m_animations[0].name, "Walk");
    EXPECT_EQ(copy.m_animations[0].frames.size(), 1u);
  }
  EXPECT_EQ(destroyed, 0);
  model.ReleaseBuffers();
  EXPECT_EQ(destroyed, 1);
  // Releasing nulls the pointer but keeps the CPU vertices, and a second ReleaseBuffers finds
  // nothing left to free.
  EXPECT_EQ(model.m_submeshes[0].vertexBuffer, nullptr);
  EXPECT_EQ(model.m_submeshes[0].vertices.size(), 3u);
  model.ReleaseBuffers();
  EXPECT_EQ(destroyed, 1);
}

TEST(Model, AFaceCopyKeepsItsCornersAndShorterUvList) {
  CFace face;
  face.m_material = 1;
  face.m_indices = {4, 5, 6};
  // Two texture coordinates for three corners: the copy must neither pad nor trim the shorter
  // list.
  face.m_uvs = {{0.5f, 0.25f}, {1.0f, 0.0f}};
  face.m_normal = {0, 0, 1};
  const CFace copy(face);
  EXPECT_EQ(copy.m_material, 1);
  EXPECT_EQ(copy.m_indices, (std::vector<int>{4, 5, 6}));
  ASSERT_EQ(copy.m_uvs.size(), 2u);
  EXPECT_EQ(copy.m_uvs[1].x, 1.0f);
  EXPECT_EQ(copy.m_normal.z, 1.0f);
}
