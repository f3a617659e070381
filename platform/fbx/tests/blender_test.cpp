// Files exported by Blender (made by data/make_blender_fixtures.py) against
// Blender's own evaluation of the same scenes, written beside them: world
// matrices of objects and bones at frames, mesh sizes, skin weights.
//
// Blender's exporter turns its Z-up metres into Y-up centimetres at the
// root: FBX global = G x Blender world (column vectors), with
// G = 100 x [[1,0,0],[0,0,1],[0,-1,0]]. Frame f lies at f / 24 s.
// Blender writes every rotation as XYZ Euler angles and writes no pivots,
// so the objects turned in ZYX and YXZ order check the converted result;
// the other orders and the pivots are checked by hand in transform_test.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

const std::string kData = std::string(FBX_TEST_DATA) + "/";

struct Expected {
  std::string kind, name;
  int frame = 0;
  double matrix[4][4] = {};
  int vertices = 0;
  std::vector<int> sizes;
};

std::vector<Expected> ReadExpected(const std::string& path) {
  std::vector<Expected> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    Expected e;
    ls >> e.kind >> e.name;
    if (e.kind == "mesh") {
      std::string sizes;
      ls >> e.vertices >> sizes;
      std::istringstream ss(sizes);
      for (std::string part; std::getline(ss, part, ',');) e.sizes.push_back(std::stoi(part));
    } else {
      ls >> e.frame;
      for (auto& row : e.matrix)
        for (double& v : row) ls >> v;
    }
    out.push_back(e);
  }
  return out;
}

// Blender's world matrix in FBX space, in our row-vector layout.
AMatrix ToFbx(const double w[4][4]) {
  const double g[4][4] = {{100, 0, 0, 0}, {0, 0, 100, 0}, {0, -100, 0, 0}, {0, 0, 0, 1}};
  double m[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += g[r][k] * w[k][c];
      m[c * 4 + r] = s;  // transposed
    }
  return AMatrix(m);
}

double MaxDifference(const AMatrix& a, const AMatrix& b) {
  double d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::max(d, std::fabs(a.Get(r, c) - b.Get(r, c)));
  return d;
}

Time AtFrame(int frame) {
  return Time(static_cast<int64_t>(std::llround(frame / 24.0 * static_cast<double>(Time::kUnitsPerSecond))));
}

class BlenderFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(BlenderFiles, world_matrices_match_blenders_at_every_sampled_frame) {
  auto l = LoadPath(kData + GetParam() + ".fbx");
  ASSERT_TRUE(l->imported);
  int compared = 0;
  for (const Expected& e : ReadExpected(kData + GetParam() + ".txt")) {
    if (e.kind == "mesh") continue;
    Node* node = FindNode(l->scene, e.name);
    ASSERT_NE(node, nullptr) << e.name;
    // Keys are floats in the file: about 1e-7 relative, on values of a few
    // hundred centimetres.
    EXPECT_LT(MaxDifference(node->EvaluateGlobalTransform(AtFrame(e.frame)), ToFbx(e.matrix)), 1e-4)
        << e.kind << " " << e.name << " frame " << e.frame;
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

TEST_P(BlenderFiles, meshes_keep_blenders_polygons_and_triangulate_without_losing_area) {
  auto l = LoadPath(kData + GetParam() + ".fbx");
  ASSERT_TRUE(l->imported);
  for (const Expected& e : ReadExpected(kData + GetParam() + ".txt")) {
    if (e.kind != "mesh") continue;
    Mesh* mesh = FindNode(l->scene, e.name)->GetMesh();
    ASSERT_NE(mesh, nullptr) << e.name;
    EXPECT_EQ(mesh->GetControlPointsCount(), e.vertices) << e.name;
    ASSERT_EQ(mesh->GetPolygonCount(), static_cast<int>(e.sizes.size())) << e.name;
    std::vector<double> areas;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
      EXPECT_EQ(mesh->GetPolygonSize(p), e.sizes[p]) << e.name << " polygon " << p;
      double n[3] = {0, 0, 0};
      int size = mesh->GetPolygonSize(p);
      for (int c = 0; c < size; ++c) {
        Vector4 a = mesh->GetControlPointAt(mesh->GetPolygonVertex(p, c));
        Vector4 b = mesh->GetControlPointAt(mesh->GetPolygonVertex(p, (c + 1) % size));
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
      }
      areas.push_back(0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    }
    GeometryConverter(l->manager).Triangulate(mesh);
    size_t t = 0;
    for (size_t p = 0; p < e.sizes.size(); ++p) {
      double sum = 0;
      for (int k = 0; k < e.sizes[p] - 2; ++k, ++t) {
        Vector4 a = mesh->GetControlPointAt(mesh->GetPolygonVertex(static_cast<int>(t), 0));
        Vector4 b = mesh->GetControlPointAt(mesh->GetPolygonVertex(static_cast<int>(t), 1));
        Vector4 c = mesh->GetControlPointAt(mesh->GetPolygonVertex(static_cast<int>(t), 2));
        double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
        sum += 0.5 * std::sqrt(x * x + y * y + z * z);
      }
      EXPECT_NEAR(sum, areas[p], 1e-9) << e.name << " polygon " << p;
    }
    EXPECT_EQ(static_cast<int>(t), mesh->GetPolygonCount());
  }
}

INSTANTIATE_TEST_SUITE_P(Blender, BlenderFiles,
                         ::testing::Values("blender_polygons_7400_binary", "blender_chain_7400_binary"));

TEST(BlenderChain, skin_weights_and_bind_matrices_are_blenders) {
  auto l = LoadPath(kData + "blender_chain_7400_binary.fbx");
  ASSERT_TRUE(l->imported);
  Mesh* mesh = FindNode(l->scene, "body")->GetMesh();
  ASSERT_EQ(mesh->GetDeformerCount(DeformerType::kSkin), 1);
  Skin* skin = static_cast<Skin*>(mesh->GetDeformer(0, DeformerType::kSkin));
  ASSERT_EQ(skin->GetClusterCount(), 3);
  std::vector<Expected> expected = ReadExpected(kData + "blender_chain_7400_binary.txt");
  for (int i = 0; i < 3; ++i) {
    Cluster* cluster = skin->GetCluster(i);
    std::string bone = cluster->GetLink()->GetName();
    int slot = bone == "root" ? 0 : bone == "middle" ? 1 : 2;
    // The script weighs a vertex at height z by 1 - |z - (slot + 0.5)|.
    ASSERT_GT(cluster->GetControlPointIndicesCount(), 0) << bone;
    for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
      double z = mesh->GetControlPointAt(cluster->GetControlPointIndices()[k])[2];
      EXPECT_NEAR(cluster->GetControlPointWeights()[k], 1 - std::fabs(z - (slot + 0.5)), 1e-6) << bone;
    }
    // The bind pose is frame 1's pose.
    AMatrix link;
    cluster->GetTransformLinkMatrix(link);
    for (const Expected& e : expected) {
      if (e.kind == "bone" && e.name == bone && e.frame == 1) {
        EXPECT_LT(MaxDifference(link, ToFbx(e.matrix)), 1e-4);
      }
    }
  }
  TakeInfo* take = l->importer->GetTakeInfo(0);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->local_time_span.GetStart().Get(), AtFrame(1).Get());
  EXPECT_EQ(take->local_time_span.GetStop().Get(), AtFrame(20).Get());
}

}  // namespace
}  // namespace fbx::testing
