#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "fbximport/tests/colliding_vertices.h"
#include "fbximport/vertex_dedup.h"

namespace {

MeshVertex Vertex(float x, float y, float z, float u = 0, float v = 0) {
  MeshVertex vertex{};
  vertex.position = {x, y, z};
  vertex.texcoord = {u, v};
  vertex.weight = {1, 0, 0, 0};
  return vertex;
}

// The plain search: a scan of the unique vertices from the start for every
// corner, comparing all 64 bytes.
void LinearScan(const std::vector<MeshVertex>& corners, std::vector<MeshVertex>& vertices,
                std::vector<uint32_t>& indices) {
  for (const MeshVertex& corner : corners) {
    size_t j = 0;
    while (j < vertices.size() && std::memcmp(&vertices[j], &corner, sizeof(MeshVertex)) != 0) ++j;
    if (j == vertices.size()) vertices.push_back(corner);
    indices.push_back(static_cast<uint32_t>(j));
  }
}

}  // namespace

TEST(VertexDedup, CornersShareAVertexExactlyWhenAllTheirBytesAreEqual) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<MeshVertex> corners = {
      Vertex(1, 2, 3), Vertex(4, 5, 6), Vertex(1, 2, 3),        // equal: shared
      Vertex(0.0f, 0, 0), Vertex(-0.0f, 0, 0),                   // 0.0 and -0.0 differ
      Vertex(nan, 0, 0), Vertex(nan, 0, 0),                      // equal NaN patterns match
      Vertex(1, 2, 3, 0.5f, 0), Vertex(4, 5, 6),                 // another texcoord differs
  };
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  RemoveDuplicateVertices(corners, vertices, indices);
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 0, 2, 3, 4, 4, 5, 1}));
  ASSERT_EQ(vertices.size(), 6u);
  EXPECT_EQ(std::memcmp(&vertices[3], &corners[4], sizeof(MeshVertex)), 0);
}

TEST(VertexDedup, HashedSearchGivesTheLinearScansResult) {
  // Many repeats, values from a small set so that collisions are common.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 40);
  std::vector<MeshVertex> corners;
  for (int i = 0; i < 20000; ++i) {
    MeshVertex vertex = Vertex(float(pick(random) % 5), float(pick(random) % 3), 0, float(pick(random) % 4) * 0.25f);
    vertex.bone.x = float(pick(random) % 2);
    corners.push_back(vertex);
  }
  std::vector<MeshVertex> expectedVertices, vertices;
  std::vector<uint32_t> expectedIndices, indices;
  LinearScan(corners, expectedVertices, expectedIndices);
  RemoveDuplicateVertices(corners, vertices, indices);
  EXPECT_EQ(indices, expectedIndices);
  ASSERT_EQ(vertices.size(), expectedVertices.size());
  EXPECT_EQ(std::memcmp(vertices.data(), expectedVertices.data(), vertices.size() * sizeof(MeshVertex)), 0);
}

TEST(VertexDedup, MoreThan65536DistinctVerticesKeepTheirOwnIndices) {
  std::vector<MeshVertex> corners;
  for (int i = 0; i < 70000; ++i) corners.push_back(Vertex(float(i), 0, 0));
  corners.push_back(Vertex(69999.0f, 0, 0));
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  RemoveDuplicateVertices(corners, vertices, indices);
  EXPECT_EQ(vertices.size(), 70000u);
  EXPECT_EQ(indices[65536], 65536u);
  EXPECT_EQ(indices.back(), 69999u);
}

// Vertices that the former fixed hash sent to one slot: the keyed hash
// spreads them, and the result is the one the same corners of ordinary
// vertices give.
TEST(VertexDedup, VerticesCraftedToCollideAreSpreadAndGiveTheResultOfTheirControl) {
  constexpr size_t kDistinct = 3000;
  const std::vector<MeshVertex> colliding = CollidingVertices(Vertex(0, 0, 0), kDistinct);
  ASSERT_EQ(colliding.size(), kDistinct);
  std::vector<MeshVertex> control = colliding;
  for (size_t i = 0; i < kDistinct; ++i) control[i].texcoord = {0.25f, float(i % 7)};
  // Each vertex used twice, the second time in shuffled order.
  std::vector<size_t> order(2 * kDistinct);
  for (size_t i = 0; i < order.size(); ++i) order[i] = i % kDistinct;
  std::shuffle(order.begin() + kDistinct, order.end(), std::mt19937(11));
  const auto corners = [&](const std::vector<MeshVertex>& distinct) {
    std::vector<MeshVertex> list;
    for (size_t i : order) list.push_back(distinct[i]);
    return list;
  };
  std::vector<MeshVertex> vertices, controlVertices, expectedVertices;
  std::vector<uint32_t> indices, controlIndices, expectedIndices;
  RemoveDuplicateVertices(corners(colliding), vertices, indices);
  RemoveDuplicateVertices(corners(control), controlVertices, controlIndices);
  LinearScan(corners(colliding), expectedVertices, expectedIndices);
  EXPECT_EQ(indices, controlIndices);
  EXPECT_EQ(indices, expectedIndices);
  ASSERT_EQ(vertices.size(), kDistinct);
  EXPECT_EQ(std::memcmp(vertices.data(), colliding.data(), kDistinct * sizeof(MeshVertex)), 0);
  // Each search passes a few slots, where under the former hash it passed
  // every vertex added before it.
  std::vector<MeshVertex> searched;
  VertexDeduplicator deduplicator(searched);
  for (const MeshVertex& corner : corners(colliding)) deduplicator.Add(corner);
  EXPECT_LT(deduplicator.Probes(), 3 * order.size());
}
