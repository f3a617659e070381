/*
 * Tests how CModel turns its faces into per-material draw groups, uploads each group to a GPU
 * vertex buffer, and fills the bone palette of SceneConstants. Numbered and Face build models
 * whose vertices and corners carry values derived from their own indices, so each field of a built
 * MeshVertex can be traced back to its source. PlainGroups restates the grouping rules directly,
 * and a large pseudo-random model is checked against it byte for byte, both in the CPU vertices
 * and in what ReadBuffer returns from the GPU. Each test on the offscreen device ends with
 * ReleaseBuffers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gpu/device.h"
#include "scene/model.h"
#include "scene/scene_constants.h"
#include "scene/tests/offscreen_device.h"

namespace {

// Vertex v sits at (v, 10 v, 100 v), uses bone v with weight 1; corner c of
// a face has the normal (c, 0, 0) and texture coordinate (c, -c).
CModel Numbered(int vertexCount) {
  CModel model;
  for (int v = 0; v < vertexCount; ++v) {
    const float f = static_cast<float>(v);
    model.m_positions.push_back({f, 10 * f, 100 * f});
    // The bone index equals the vertex number, so a corner's bone.x names the vertex it came from,
    // and weight 1 lets a zero weight mark a corner whose vertex was out of range.
    model.m_boneIndices.push_back({f, 0, 0, 0});
    model.m_boneWeights.push_back({1, 0, 0, 0});
  }
  return model;
}

// Corner c always gets a normal but gets a texture coordinate only while c < uvCount, so a small
// uvCount leaves the tail corners without one; for example, uvCount 3 on a quad gives corner 3
// none.
CFace Face(int material, std::vector<int> indices, size_t uvCount) {
  CFace face;
  face.m_material = material;
  face.m_indices = std::move(indices);
  for (size_t c = 0; c < face.m_indices.size(); ++c) {
    face.m_cornerNormals.push_back({{static_cast<float>(c), 0, 0}, {}});
    if (c < uvCount) face.m_uvs.push_back({static_cast<float>(c), -static_cast<float>(c)});
  }
  return face;
}

// Only x is collected, and under Numbered that equals the vertex number, so the result reads as
// the sequence of source vertices.
std::vector<float> Positions(const Submesh& group) {
  std::vector<float> xs;
  for (const MeshVertex& v : group.vertices) xs.push_back(v.position.x);
  return xs;
}

std::vector<int> Materials(const CModel& model) {
  std::vector<int> materials;
  for (const Submesh& group : model.m_submeshes) materials.push_back(group.material);
  return materials;
}

// Gives each test a fresh offscreen device, which is released when the fixture is destroyed.
class DrawGroups : public ::testing::Test {
 protected:
  OffscreenDevice gpu_;
};

TEST_F(DrawGroups, GroupsFollowTheOrderInWhichMaterialsFirstOccurAndHoldTheirBuffers) {
  CModel model = Numbered(12);
  // Materials first occur in the order 2, 0, 1, so material 2's second face (vertices 6 to 8)
  // joins the first group instead of starting a fourth.
  model.m_faces = {Face(2, {0, 1, 2}, 3), Face(0, {3, 4, 5}, 3), Face(2, {6, 7, 8}, 3), Face(1, {9, 10, 11}, 3)};
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  EXPECT_EQ(Materials(model), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(Positions(model.m_submeshes[0]), (std::vector<float>{0, 1, 2, 6, 7, 8}));
  for (Submesh& group : model.m_submeshes) {
    ASSERT_NE(group.vertexBuffer, nullptr);
    // The uploaded buffer must hold 64 bytes per vertex and match the CPU copy exactly.
    const std::vector<std::byte> bytes = gpu_.device->ReadBuffer(group.vertexBuffer);
    ASSERT_EQ(bytes.size(), group.vertices.size() * 64);
    EXPECT_EQ(std::memcmp(bytes.data(), group.vertices.data(), bytes.size()), 0);
  }
  model.ReleaseBuffers();
}

TEST_F(DrawGroups, EachCornerCarriesItsPositionNormalTextureCoordinateBoneAndWeight) {
  CModel model = Numbered(4);
  // Corner 0 is vertex 3, so its y is 30 and its bone.x is 3; corner 2 carries normal.x 2 and
  // texcoord.y -2 from the face.
  model.m_faces = {Face(0, {3, 1, 2}, 3)};
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  const MeshVertex& v = model.m_submeshes[0].vertices[0];
  EXPECT_EQ(v.position.y, 30.0f);
  EXPECT_EQ(v.normal.x, 0.0f);
  EXPECT_EQ(model.m_submeshes[0].vertices[2].normal.x, 2.0f);
  EXPECT_EQ(model.m_submeshes[0].vertices[2].texcoord.y, -2.0f);
  EXPECT_EQ(v.bone.x, 3.0f);
  EXPECT_EQ(v.weight.x, 1.0f);
  model.ReleaseBuffers();
}

TEST_F(DrawGroups, QuadsSplitIntoTwoTrianglesAndMissingTextureCoordinatesAreZero) {
  CModel model = Numbered(4);
  // The quad becomes {0,1,2} and {2,3,0}; with only three coordinates, corner 3 gets u 0 as
  // missing, while the closing corner 0 has u 0 of its own.
  model.m_faces = {Face(0, {0, 1, 2, 3}, 3)};
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  const Submesh& group = model.m_submeshes[0];
  EXPECT_EQ(Positions(group), (std::vector<float>{0, 1, 2, 2, 3, 0}));
  std::vector<float> us;
  for (const MeshVertex& v : group.vertices) us.push_back(v.texcoord.x);
  EXPECT_EQ(us, (std::vector<float>{0, 1, 2, 2, 0, 0}));
  model.ReleaseBuffers();
}

TEST_F(DrawGroups, FacesOfOtherCornerCountsAddNothingAndEmptyGroupsAreErased) {
  struct Case {
    const char* what;
    std::vector<CFace> faces;
    std::vector<int> materials;
  } cases[] = {
      {"no faces", {}, {}},
      {"five and two corners alone", {Face(4, {0, 1, 2, 3, 0}, 5), Face(5, {0, 1}, 2)}, {}},
      {"a pentagon before a triangle of its material keeps the place",
       {Face(4, {0, 1, 2, 3, 0}, 5), Face(1, {0, 1, 2}, 3), Face(4, {1, 2, 3}, 3)},
       {4, 1}},
      {"an empty group between two others", {Face(1, {0, 1, 2}, 3), Face(7, {0, 1}, 2), Face(3, {0, 1, 2}, 3)}, {1, 3}},
  };
  // Faces of five or two corners still create their material's group at first sight, which fixes
  // its place, but they add no vertices; groups left empty are erased and need no buffer.
  for (const Case& c : cases) {
    CModel model = Numbered(4);
    model.m_faces = c.faces;
    EXPECT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK) << c.what;
    EXPECT_EQ(Materials(model), c.materials) << c.what;
    for (const Submesh& group : model.m_submeshes) EXPECT_NE(group.vertexBuffer, nullptr) << c.what;
    model.ReleaseBuffers();
  }
}

TEST_F(DrawGroups, BuildingAgainReleasesTheFirstBuffers) {
  // Live GPU resources are counted from here, so a rebuild is shown to replace its two buffers
  // rather than add to them.
  const int before = gpu::Resource::LiveCount();
  CModel model = Numbered(6);
  model.m_faces = {Face(0, {0, 1, 2}, 3), Face(1, {3, 4, 5}, 3)};
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  EXPECT_EQ(gpu::Resource::LiveCount(), before + 2);
  // A second build on the same faces must leave the count two above the start, so the first
  // buffers were released.
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  EXPECT_EQ(gpu::Resource::LiveCount(), before + 2);
  EXPECT_EQ(Materials(model), (std::vector<int>{0, 1}));
  model.ReleaseBuffers();
  EXPECT_EQ(gpu::Resource::LiveCount(), before);
}

TEST_F(DrawGroups, VertexIndicesOutsideTheListsGiveZeroVerticesInsteadOfReadingPastThem) {
  CModel model = Numbered(2);
  // Vertex 99 lies past the two positions and -1 before them. The second face has no coordinates
  // and, after the clear, no corner normals, so its corners are zero there too.
  model.m_faces = {Face(0, {0, 1, 99}, 3), Face(0, {-1, 1, 0}, 0)};
  model.m_faces[1].m_cornerNormals.clear();
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  const Submesh& group = model.m_submeshes[0];
  // Two triangles give six corners; stray corners are kept as zero vertices, not dropped.
  ASSERT_EQ(group.vertices.size(), 6u);
  EXPECT_EQ(group.vertices[2].position.x, 0.0f);
  EXPECT_EQ(group.vertices[2].weight.x, 0.0f);
  EXPECT_EQ(group.vertices[3].position.z, 0.0f);
  // vertices[4] is vertex 1 of the second face, and its z of 100 shows that valid corners next to
  // a stray one stay intact.
  EXPECT_EQ(group.vertices[4].position.z, 100.0f);
  model.ReleaseBuffers();
}

// The groups as the plain reading of the rules makes them: each face's
// corners appended to its material's group as the faces come, the group
// made at the material's first face, empty groups dropped.
std::vector<Submesh> PlainGroups(const CModel& model) {
  std::vector<Submesh> groups;
  for (const CFace& face : model.m_faces) {
    // A linear search keeps groups in the order of each material's first face; a face of any
    // corner count creates the group, even if it then adds no corners.
    size_t g = 0;
    while (g < groups.size() && groups[g].material != face.m_material) ++g;
    if (g == groups.size()) groups.push_back(Submesh{{}, nullptr, face.m_material});
    std::vector<int> corners;
    // Only triangles and quads produce corners, and a quad is split as {0,1,2} and {2,3,0}; any
    // other count leaves the list empty.
    if (face.m_indices.size() == 3) corners = {0, 1, 2};
    if (face.m_indices.size() == 4) corners = {0, 1, 2, 2, 3, 0};
    for (const int c : corners) {
      const int v = face.m_indices[static_cast<size_t>(c)];
      // A stray index leaves position, bone and weight at the zeros of MeshVertex{}.
      const bool inside = v >= 0 && v < static_cast<int>(model.m_positions.size());
      MeshVertex vertex{};
      if (inside) {
        vertex.position = model.m_positions[static_cast<size_t>(v)];
        vertex.bone = model.m_boneIndices[static_cast<size_t>(v)];
        vertex.weight = model.m_boneWeights[static_cast<size_t>(v)];
      }
      // Normals and coordinates come only for corners that the face's lists reach; the rest stay
      // zero.
      if (c < static_cast<int>(face.m_cornerNormals.size())) vertex.normal = face.m_cornerNormals[c].normal;
      if (c < static_cast<int>(face.m_uvs.size())) vertex.texcoord = face.m_uvs[static_cast<size_t>(c)];
      groups[g].vertices.push_back(vertex);
    }
  }
  // Empty groups are erased only after all faces are placed, so the order of the survivors still
  // follows first occurrence.
  std::erase_if(groups, [](const Submesh& group) { return group.vertices.empty(); });
  return groups;
}

TEST_F(DrawGroups, AModelOfMixedMaterialsCornerCountsAndStrayIndicesGivesThePlainGroupsByteForByte) {
  // Runs of one material and single faces of another, faces of two to five
  // corners, texture coordinates missing at the end of some faces, and
  // vertex numbers outside the lists; large enough that some groups are
  // megabytes.
  CModel model = Numbered(500);
  // A fixed seed and a linear congruential step make the model the same on every run; next drops
  // the low 8 bits, whose periods are short in such a generator, before taking the remainder.
  uint32_t seed = 2026;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % range);
  };
  int material = 3;
  for (int f = 0; f < 60000; ++f) {
    // About one face in fifty switches the running material to a value from 0 to 6.
    if (next(50) == 0) material = next(7);
    // One face in twenty gets 2 or 5 corners, which add nothing; the rest get 3 or 4.
    const int corners = next(20) == 0 ? 2 + 3 * next(2) : 3 + next(2);
    std::vector<int> indices;
    for (int c = 0; c < corners; ++c)
      indices.push_back(next(100) == 0 ? (next(2) == 0 ? -1 - next(3) : 500 + next(3)) : next(500));
    // One face in thirty takes 6 - material, usually a lone face of another material inside a run;
    // uvCount from 0 to 5 leaves some tails without coordinates.
    model.m_faces.push_back(Face(next(30) == 0 ? 6 - material : material, indices, static_cast<size_t>(next(6))));
  }
  const std::vector<Submesh> plain = PlainGroups(model);
  ASSERT_EQ(model.BuildVertexBuffers(gpu_.device), gpu::S_OK);
  // Groups are compared in order, so the material order must match as well as the contents.
  ASSERT_EQ(model.m_submeshes.size(), plain.size());
  size_t largest = 0;
  for (size_t g = 0; g < plain.size(); ++g) {
    const Submesh& group = model.m_submeshes[g];
    EXPECT_EQ(group.material, plain[g].material) << g;
    ASSERT_EQ(group.vertices.size(), plain[g].vertices.size()) << g;
    const size_t bytes = group.vertices.size() * sizeof(MeshVertex);
    // The comparison is byte for byte, so every field of every vertex must agree with the plain
    // reading.
    EXPECT_EQ(std::memcmp(group.vertices.data(), plain[g].vertices.data(), bytes), 0) << g;
    ASSERT_NE(group.vertexBuffer, nullptr) << g;
    const std::vector<std::byte> buffer = gpu_.device->ReadBuffer(group.vertexBuffer);
    ASSERT_EQ(buffer.size(), bytes) << g;
    EXPECT_EQ(std::memcmp(buffer.data(), plain[g].vertices.data(), bytes), 0) << g;
    largest = std::max(largest, bytes);
  }
  // At least one group must exceed 1 MiB, so that large uploads are exercised.
  EXPECT_GT(largest, size_t{1} << 20);
  model.ReleaseBuffers();
}

TEST(DrawGroupsWithoutDevice, AFailedBufferStopsTheBuildWithNullBuffers) {
  CModel model = Numbered(3);
  model.m_faces = {Face(0, {0, 1, 2}, 3), Face(1, {0, 1}, 2), Face(2, {0, 1, 2}, 3)};
  // With a null device the build cannot create a buffer and must return E_FAIL.
  EXPECT_EQ(model.BuildVertexBuffers(nullptr), gpu::E_FAIL);
  // The failure came at the last group: the empty one before it stays.
  EXPECT_EQ(Materials(model), (std::vector<int>{0, 1, 2}));
  for (const Submesh& group : model.m_submeshes) EXPECT_EQ(group.vertexBuffer, nullptr);
}

// The entries run start, start + 1, …, start + 15 in m order, so any misplaced or untransposed
// entry shows.
Matrix4 Numbers(float start) {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = start + static_cast<float>(i);
  return m;
}

TEST(BonePalette, WritesTheFramesMatricesTransposedAndLeavesTheRest) {
  CModel model;
  model.m_animations.push_back({"Idle", {{Matrix4::Identity()}}});
  // Frame 1 of Walk holds three bone matrices; palette (1, 1) must take exactly these.
  model.m_animations.push_back({"Walk", {{Numbers(0)}, {Numbers(100), Numbers(200), Numbers(300)}}});
  auto constants = std::make_unique<SceneConstants>();
  // The 0x7F fill marks bytes that the call must leave untouched.
  std::memset(constants.get(), 0x7F, sizeof(SceneConstants));
  model.SetBonePalette(constants.get(), 1, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(constants->bones[i], Transpose(Numbers(100.0f * (i + 1)))) << i;
  // Entry 4 of Numbers(100) is 104, and finding it at (0, 1) pins the direction of the
  // transposition.
  EXPECT_EQ(constants->bones[0](0, 1), 104.0f);
  // The remaining 125 matrices of the 128-slot palette must keep the fill.
  std::vector<unsigned char> untouched(sizeof(Matrix4) * 125, 0x7F);
  EXPECT_EQ(std::memcmp(&constants->bones[3], untouched.data(), untouched.size()), 0);
}

TEST(BonePalette, OutOfRangeAnimationsAndFramesGiveIdentities) {
  CModel model;
  model.m_animations.push_back({"Walk", {{Numbers(0)}, {Numbers(1)}}});
  const struct {
    int animation, frame;
  } cases[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 2}};
  for (const auto& c : cases) {
    auto constants = std::make_unique<SceneConstants>();
    std::memset(constants.get(), 0x7F, sizeof(SceneConstants));
    model.SetBonePalette(constants.get(), c.animation, c.frame);
    // Every slot becomes identity, not only the first few.
    for (const Matrix4& bone : constants->bones) ASSERT_EQ(bone, Matrix4::Identity());
  }
  // A model with no animations also fills identities, here without any prior fill.
  CModel empty;
  auto constants = std::make_unique<SceneConstants>();
  empty.SetBonePalette(constants.get(), 0, 0);
  EXPECT_EQ(constants->bones[127], Matrix4::Identity());
}

TEST(BonePalette, FramesWithMoreThan128BonesAreCut) {
  CModel model;
  // A single frame of 130 bones, of which only the first 128 fit.
  model.m_animations.push_back({"Many", {std::vector<Matrix4>(130, Numbers(5))}});
  auto constants = std::make_unique<SceneConstants>();
  model.SetBonePalette(constants.get(), 0, 0);
  EXPECT_EQ(constants->bones[127], Transpose(Numbers(5)));
  // lightDir was zeroed by make_unique and must still be zero, so the two extra matrices were not
  // written onto it.
  EXPECT_EQ(constants->lightDir.x, 0.0f);
}

}  // namespace
