// Triangulation: corner order kept, fans for convex polygons, ears for
// concave ones, layer elements following their corners and polygons.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/fbx/tests/costly_polygon.h"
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

// The entries of an array as readers see them.
std::vector<int> Entries(const LayerElementArray<int>& array) {
  std::vector<int> entries;
  for (int i = 0; i < array.GetCount(); ++i) entries.push_back(array.GetAt(i));
  return entries;
}

std::vector<std::pair<double, double>> Entries(const LayerElementArray<Vector2>& array) {
  std::vector<std::pair<double, double>> entries;
  for (int i = 0; i < array.GetCount(); ++i) entries.emplace_back(array.GetAt(i)[0], array.GetAt(i)[1]);
  return entries;
}

std::vector<int> Corners(const Mesh& mesh) {
  std::vector<int> corners;
  for (int t = 0; t < mesh.GetPolygonCount(); ++t)
    for (int c = 0; c < mesh.GetPolygonSize(t); ++c) corners.push_back(mesh.GetPolygonVertex(t, c));
  return corners;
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
  EXPECT_EQ(Entries(uv->GetIndexArray()), (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 2, 4}));
  EXPECT_EQ(uv->GetDirectArray().GetCount(), 5);
  // By control point: unchanged.
  EXPECT_EQ(mesh->GetElementUV(1)->GetDirectArray().GetCount(), 5);
  // Material per polygon: repeated for each triangle.
  EXPECT_EQ(Entries(mesh->GetLayer(0)->GetMaterials()->GetIndexArray()), (std::vector<int>{1, 1, 0}));
  // Whole elements hold their entries themselves.
  EXPECT_EQ(uv->GetIndexArray().origins_, nullptr);
  EXPECT_EQ(mesh->GetLayer(0)->GetMaterials()->GetIndexArray().origins_, nullptr);
  // Triangles triangulated again stay as they are, and so do their entries.
  ASSERT_TRUE(GeometryConverter(l->manager).Triangulate(mesh));
  EXPECT_EQ(Corners(*mesh), corners);
  EXPECT_EQ(Entries(uv->GetIndexArray()), (std::vector<int>{0, 1, 2, 0, 2, 3, 3, 2, 4}));
  EXPECT_EQ(Entries(mesh->GetLayer(0)->GetMaterials()->GetIndexArray()), (std::vector<int>{1, 1, 0}));
}

// Elements that a file may repeat thousands of times: each kept its own
// copy of the corner or polygon list, however little it held.
TEST(Triangulate, layer_elements_share_one_list_of_entries_and_empty_ones_stay_empty) {
  struct ElementCase {
    const char* what;
    bool material;
    MappingMode mapping;
    ReferenceMode reference;
    std::vector<double> uv;
    std::vector<int> index;
  };
  constexpr MappingMode kByCorner = MappingMode::kByPolygonVertex, kByPolygon = MappingMode::kByPolygon;
  constexpr ReferenceMode kDirect = ReferenceMode::kDirect, kIndexed = ReferenceMode::kIndexToDirect;
  const std::vector<ElementCase> cases = {
      {"empty UVs by polygon vertex", false, kByCorner, kDirect, {}, {}},
      {"empty UV indexes by polygon", false, kByPolygon, kIndexed, {0.5, 0.5}, {}},
      {"one UV by polygon vertex", false, kByCorner, kIndexed, {0.25, 0.5}, {0}},
      {"one UV by polygon", false, kByPolygon, kDirect, {0.75, 1}, {}},
      {"empty materials by polygon", true, kByPolygon, kIndexed, {}, {}},
      {"one material by polygon", true, kByPolygon, kIndexed, {}, {2}},
  };
  constexpr int kRepeats = 50;
  // A quad and a concave pentagon over seven control points.
  const std::vector<Vector2> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {3, 2}, {2, 1}};
  const auto make = [&](Scene* scene) {
    Mesh* mesh = MakeMesh(scene, points);
    mesh->polygon_vertices_ = {0, 1, 2, 3, 1, 4, 5, 6, 2};
    mesh->polygon_starts_ = {0, 4, 9};
    return mesh;
  };
  const auto add = [](Mesh* mesh, const ElementCase& c) {
    auto set = [&](LayerElement& e, LayerElementArray<int>& index) {
      e.mapping_ = c.mapping;
      e.reference_ = c.reference;
      index.data_.assign(c.index.begin(), c.index.end());
    };
    if (c.material) {
      LayerElementMaterial& e = *mesh->material_elements_.emplace_back(std::make_unique<LayerElementMaterial>());
      set(e, e.index_);
    } else {
      LayerElementUV& e = *mesh->uv_elements_.emplace_back(std::make_unique<LayerElementUV>());
      set(e, e.index_);
      e.direct_.values_.assign(c.uv.begin(), c.uv.end());
    }
  };
  for (const ElementCase& c : cases) {
    Manager* manager = Manager::Create();
    Scene* scene = Scene::Create(manager, "");
    // The control: the element once.
    Mesh* control = make(scene);
    add(control, c);
    Mesh* mesh = make(scene);
    for (int i = 0; i < kRepeats; ++i) add(mesh, c);
    ASSERT_TRUE(GeometryConverter(manager).Triangulate(scene, true, false)) << c.what;
    EXPECT_EQ(Corners(*mesh), Corners(*control)) << c.what;
    std::set<const Buffer<int>*> lists;
    const auto check = [&](const auto& array, const auto& expected, size_t stored) {
      EXPECT_EQ(Entries(array), Entries(expected)) << c.what;
      EXPECT_EQ(static_cast<size_t>(array.Stored()), stored) << c.what;
      if (stored == 0) {
        EXPECT_EQ(array.GetCount(), 0) << c.what;
      }
      if (array.origins_) lists.insert(array.origins_.get());
    };
    for (const auto& e : mesh->uv_elements_) {
      check(e->direct_, control->uv_elements_[0]->direct_, c.uv.size() / 2);
      check(e->index_, control->uv_elements_[0]->index_, c.index.size());
    }
    for (const auto& e : mesh->material_elements_)
      check(e->index_, control->material_elements_[0]->index_, c.index.size());
    EXPECT_LE(lists.size(), 1u) << c.what;
    manager->Destroy();
  }
}

// One concave polygon that ear clipping cuts otherwise than a fan.
const std::vector<Vector2> kConcaveL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// The triangles of `mesh`, a polygon `outline` triangulated, that fold
// outside it: each triangle of a clipped polygon has the polygon's winding.
int TrianglesOutside(const Mesh& mesh, const std::vector<Vector2>& outline) {
  int outside = 0;
  for (int t = 0; t < mesh.GetPolygonCount(); ++t) {
    const Vector2 &a = outline[mesh.GetPolygonVertex(t, 0)], &b = outline[mesh.GetPolygonVertex(t, 1)],
                  &c = outline[mesh.GetPolygonVertex(t, 2)];
    outside += SignedArea(a, b, c) < 0;
  }
  return outside;
}

TEST(Triangulate, concave_outlines_are_clipped_however_many_a_scene_holds) {
  // Thousands of small ones and a hundred of a thousand corners, more than
  // the flat part of the budget clips, and a few of two thousand.
  for (auto [meshes, corners] : {std::pair{3000, 200}, std::pair{120, 1000}, std::pair{3, 2000}}) {
    const std::vector<Vector2> outline = GearPolygon(corners);
    Manager* manager = Manager::Create();
    Scene* scene = Scene::Create(manager, "");
    for (int i = 0; i < meshes; ++i) MakeMesh(scene, outline);
    GeometryConverter converter(manager);
    ASSERT_TRUE(converter.Triangulate(scene, true, false));
    int folded = 0;
    for (int i = 0; i < meshes; ++i) folded += TrianglesOutside(*scene->GetSrcObject<Mesh>(i), outline) > 0;
    EXPECT_EQ(folded, 0) << meshes << " meshes of " << corners << " corners";
    EXPECT_LT(converter.CornerTestsSpent(), GeometryConverter::CornerTestBudget(int64_t{meshes} * corners));
    manager->Destroy();
  }
}

TEST(Triangulate, a_crafted_polygon_spends_the_budget_of_its_scene_which_grows_with_its_corners) {
  constexpr int kCorners = 2048;
  // Clipped whole, the crescent would take about 1.3 billion corner tests.
  Manager* manager = Manager::Create();
  GeometryConverter converter(manager);
  std::vector<int64_t> spent;
  for (int quads : {0, 16384}) {
    Scene* scene = Scene::Create(manager, "");
    MakeMesh(scene, CrescentPolygon(kCorners));
    // Plain quads beside it, which ear clipping does not test.
    Mesh* plain = MakeMesh(scene, {});
    plain->polygon_starts_ = {0};
    for (int i = 0; i < quads; ++i) {
      plain->control_points_.insert(plain->control_points_.end(), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
      plain->polygon_vertices_.insert(plain->polygon_vertices_.end(), {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3});
      plain->polygon_starts_.push_back(4 * i + 4);
    }
    ASSERT_TRUE(converter.Triangulate(scene, true, false));
    // The tests made stop short of the budget by less than one ear's try.
    const int64_t budget = GeometryConverter::CornerTestBudget(kCorners + 4 * int64_t{quads});
    EXPECT_LE(converter.CornerTestsSpent(), budget) << quads;
    EXPECT_GT(converter.CornerTestsSpent(), budget - kCorners) << quads;
    spent.push_back(converter.CornerTestsSpent());
  }
  // Each plain corner let the crescent spend over a thousand tests more.
  EXPECT_GT(spent[1] - spent[0], 1000 * 4 * 16384);
  manager->Destroy();
}

// Of the corners 0..n-1, lowest first, those that no triangle of
// triangles[0, ears) cut off as its middle corner.
std::vector<int> CornersLeft(const std::vector<int>& triangles, size_t ears, int n) {
  std::vector<bool> cut(n);
  for (size_t t = 0; t < ears; ++t) cut[triangles[3 * t + 1]] = true;
  std::vector<int> left;
  for (int i = 0; i < n; ++i)
    if (!cut[i]) left.push_back(i);
  return left;
}

TEST(Triangulate, once_the_budget_is_spent_the_rest_of_the_polygon_and_the_later_ones_are_fanned) {
  // An outline too large for the budget of a scene of its corners, listed
  // from a corner that is an ear: the first ears cut take its first
  // corners, so the rest is fanned from a later corner.
  std::vector<Vector2> outline = GearPolygon(16384);
  std::rotate(outline.begin(), outline.begin() + 1, outline.end());
  const int n = static_cast<int>(outline.size());
  Manager* manager = Manager::Create();
  GeometryConverter converter(manager);
  Mesh* concave_alone = MakeMesh(Scene::Create(manager, ""), kConcaveL);
  ASSERT_TRUE(converter.Triangulate(concave_alone));
  const std::vector<int> fan = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
  ASSERT_NE(Corners(*concave_alone), fan);

  Scene* scene = Scene::Create(manager, "");
  Mesh* large = MakeMesh(scene, outline);
  Mesh* concave = MakeMesh(scene, kConcaveL);
  ASSERT_TRUE(converter.Triangulate(scene, true, false));
  EXPECT_EQ(Corners(*concave), fan);
  // Ears, then a fan over the corners left from the first of them.
  const std::vector<int> triangles = Corners(*large);
  ASSERT_EQ(triangles.size(), 3u * (n - 2));
  size_t ears = triangles.size() / 3;
  while (ears > 0 && triangles[3 * (ears - 1)] == triangles.end()[-3]) --ears;
  const std::vector<int> left = CornersLeft(triangles, ears, n);
  std::vector<int> rest;
  for (size_t i = 1; i + 1 < left.size(); ++i) rest.insert(rest.end(), {left[0], left[i], left[i + 1]});
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), triangles.begin() + 3 * ears, triangles.end()));
  EXPECT_EQ(triangles[1], 0);
  EXPECT_GT(left[0], 0);
  EXPECT_GT(TrianglesOutside(*large, outline), 0);
  manager->Destroy();
}

}  // namespace
}  // namespace fbx::testing
