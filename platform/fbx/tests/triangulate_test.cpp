// Triangulation: corner order kept, fans for convex polygons, ears for
// concave ones, layer elements following their corners and polygons.

#include <gtest/gtest.h>

#include "platform/fbx/tests/scenes.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

struct PolygonCase {
  const char* what;
  std::vector<Vector2> corners;  // in the XY plane
  std::vector<int> expected;     // corner numbers, three per triangle; empty: check area only
};

double SignedArea(const Vector2& a, const Vector2& b, const Vector2& c) {
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

Mesh* MakeMesh(Scene* scene, const std::vector<Vector2>& corners) {
  Mesh* mesh = scene->Add<Mesh>(ClassKind::kMesh);
  for (size_t i = 0; i < corners.size(); ++i) {
    mesh->control_points_.insert(mesh->control_points_.end(), {corners[i][0], corners[i][1], 0.0});
    mesh->polygon_vertices_.push_back(static_cast<int>(i));
  }
  mesh->polygon_starts_ = {0, static_cast<int>(corners.size())};
  return mesh;
}

TEST(Triangulate, polygons_become_triangles_in_their_own_winding) {
  std::vector<PolygonCase> cases = {
      {"triangle stays", {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}},
      {"quad fans from corner 0", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3}},
      {"convex pentagon fans", {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"clockwise quad fans too", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 0, 2, 3}},
      {"concave dart", {{0, 0}, {2, 1}, {4, 0}, {2, 3}}, {}},
      {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {}},
      {"concave comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {}},
  };
  for (const PolygonCase& c : cases) {
    Manager* manager = Manager::Create();
    Scene* scene = Scene::Create(manager, "");
    Mesh* mesh = MakeMesh(scene, c.corners);
    EXPECT_TRUE(GeometryConverter(manager).Triangulate(mesh)) << c.what;
    int n = static_cast<int>(c.corners.size());
    ASSERT_EQ(mesh->GetPolygonCount(), n - 2) << c.what;
    std::vector<int> got;
    double polygon_area = 0, area = 0;
    for (int i = 0; i < n; ++i) polygon_area += SignedArea({0, 0}, c.corners[i], c.corners[(i + 1) % n]);
    for (int t = 0; t < mesh->GetPolygonCount(); ++t) {
      ASSERT_EQ(mesh->GetPolygonSize(t), 3);
      int a = mesh->GetPolygonVertex(t, 0), b = mesh->GetPolygonVertex(t, 1), d = mesh->GetPolygonVertex(t, 2);
      got.insert(got.end(), {a, b, d});
      double part = SignedArea(c.corners[a], c.corners[b], c.corners[d]);
      // Same orientation as the polygon, so no triangle folds outside it.
      EXPECT_GE(part * polygon_area, 0) << c.what << " triangle " << t;
      area += part;
    }
    EXPECT_NEAR(area, polygon_area, 1e-12) << c.what;
    if (!c.expected.empty()) {
      EXPECT_EQ(got, c.expected) << c.what;
    }
    manager->Destroy();
  }
}

TEST(Triangulate, polygons_with_fewer_than_three_corners_are_dropped) {
  Manager* manager = Manager::Create();
  Scene* scene = Scene::Create(manager, "");
  Mesh* mesh = MakeMesh(scene, {{0, 0}, {1, 0}, {1, 1}});
  mesh->polygon_starts_ = {0, 2, 3};
  EXPECT_FALSE(GeometryConverter(manager).Triangulate(mesh));
  EXPECT_EQ(mesh->GetPolygonCount(), 0);
  manager->Destroy();
}

TEST(Triangulate, layer_elements_follow_corners_and_polygons) {
  auto l = LoadText(kSyntheticScene74);
  ASSERT_TRUE(GeometryConverter(l->manager).Triangulate(l->scene, true, false));
  Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetPolygonCount(), 3);
  std::vector<int> corners;
  for (int t = 0; t < 3; ++t)
    for (int c = 0; c < 3; ++c) corners.push_back(mesh->GetPolygonVertex(t, c));
  EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 2, 4}));
  // By polygon vertex: the index array follows the corners.
  LayerElementUV* uv = mesh->GetElementUV(0);
  EXPECT_EQ(uv->GetIndexArray().data_, (Buffer<int>{0, 1, 2, 0, 2, 3, 3, 2, 4}));
  EXPECT_EQ(uv->GetDirectArray().GetCount(), 5);
  // By control point: unchanged.
  EXPECT_EQ(mesh->GetElementUV(1)->GetDirectArray().GetCount(), 5);
  // Material per polygon: repeated for each triangle.
  EXPECT_EQ(mesh->GetLayer(0)->GetMaterials()->GetIndexArray().data_, (Buffer<int>{1, 1, 0}));
}

}  // namespace
}  // namespace fbx::testing
