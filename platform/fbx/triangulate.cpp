// Triangulation in place. A polygon keeps its corner order: a convex one
// becomes the fan (0,1,2), (0,2,3), ...; a concave one is cut by ear
// clipping in its plane, each triangle in the polygon's own winding, so no
// triangle lies outside it.

#include <cmath>
#include <memory>
#include <utility>

#include "platform/fbx/manager.h"

namespace fbx {
namespace {

// Ear clipping is cubic at worst: larger polygons (never seen in real
// files) are fanned, and so is everything left once the triangulation of
// a mesh, or of a whole scene, has spent its budget of corner tests, so
// that a hostile file cannot stall the import, however many meshes it has.
constexpr int kMaxClippedCorners = 1024;
constexpr int64_t kCornerTestBudget = 64 << 20;

struct Point2 {
  double x, y;
};

double Cross(const Point2& a, const Point2& b, const Point2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InsideTriangle(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

void Fan(int n, std::vector<int>& out) {
  for (int i = 1; i + 1 < n; ++i) {
    out.push_back(0);
    out.push_back(i);
    out.push_back(i + 1);
  }
}

struct Point3 {
  double x[3];
};

// Working lists of one polygon: on the stack for small ones, else kept
// from one polygon to the next, so that no polygon costs an allocation.
struct Scratch {
  static constexpr int kSmall = 8;
  Point3 small_p[kSmall];
  Point2 small_q[kSmall];
  std::vector<Point3> p;
  std::vector<Point2> q;
  std::vector<int> remaining;
};

// True when a fan triangulates the polygon p[0..n-1]: it is convex, or
// degenerate. Otherwise `q` holds its corners projected to its plane,
// counter-clockwise. `kFixed` is the corner count when known when compiling
// (quads), 0 otherwise.
template <int kFixed>
bool Classify(const Point3* p, int count, Point2* q) {
  const int n = kFixed ? kFixed : count;
  // The polygon's normal by Newell's method, then a 2-D projection along
  // its largest component that keeps the winding counter-clockwise.
  double normal[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const double* a = p[i].x;
    const double* b = p[i + 1 == n ? 0 : i + 1].x;
    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
  if (!(std::fabs(normal[axis]) > 0)) return true;
  int u = (axis + 1) % 3, v = (axis + 2) % 3;
  bool flip = normal[axis] < 0;
  for (int i = 0; i < n; ++i) q[i] = {p[i].x[u], flip ? -p[i].x[v] : p[i].x[v]};
  for (int i = 0; i < n; ++i)
    if (Cross(q[i == 0 ? n - 1 : i - 1], q[i], q[i + 1 == n ? 0 : i + 1]) < 0) return false;
  return true;
}

// Triangles of one polygon as corner numbers 0..n-1, appended to `out`.
void TriangulatePolygon(const Mesh& mesh, const int* corners, int n, std::vector<int>& out, int64_t& budget,
                        Scratch& scratch) {
  if (n == 3 || n > kMaxClippedCorners || budget <= 0) {
    Fan(n, out);
    return;
  }
  Point3* p = scratch.small_p;
  Point2* q = scratch.small_q;
  if (n > Scratch::kSmall) {
    scratch.p.resize(n);
    scratch.q.resize(n);
    p = scratch.p.data();
    q = scratch.q.data();
  }
  // A corner outside the control points reads as the origin.
  const int points = mesh.GetControlPointsCount();
  const double* control_points = mesh.control_points_.data();
  for (int i = 0; i < n; ++i) {
    int c = corners[i];
    for (int k = 0; k < 3; ++k) p[i].x[k] = c >= 0 && c < points ? control_points[3 * static_cast<size_t>(c) + k] : 0.0;
  }
  if (n == 4 ? Classify<4>(p, n, q) : Classify<0>(p, n, q)) {
    Fan(n, out);
    return;
  }
  std::vector<int>& remaining = scratch.remaining;
  remaining.resize(n);
  for (int i = 0; i < n; ++i) remaining[i] = i;
  // Start the search at corner 0 so a polygon keeps corner 0 in its first
  // triangle where it can.
  size_t guard = 0;
  while (remaining.size() > 3) {
    int m = static_cast<int>(remaining.size());
    bool cut = false;
    for (int i = 0; i < m; ++i) {
      int a = remaining[(i + m - 1) % m], b = remaining[i], c = remaining[(i + 1) % m];
      if (Cross(q[a], q[b], q[c]) <= 0) continue;
      bool empty = true;
      budget -= m;
      for (int k = 0; k < m && empty; ++k) {
        int r = remaining[k];
        if (r == a || r == b || r == c) continue;
        if (InsideTriangle(q[r], q[a], q[b], q[c])) empty = false;
      }
      if (!empty) continue;
      out.push_back(a);
      out.push_back(b);
      out.push_back(c);
      remaining.erase(remaining.begin() + i);
      cut = true;
      break;
    }
    if (!cut || ++guard > static_cast<size_t>(n) || budget <= 0) {
      // Self-intersecting or degenerate: fan what is left.
      for (size_t i = 1; i + 1 < remaining.size(); ++i) {
        out.push_back(remaining[0]);
        out.push_back(remaining[i]);
        out.push_back(remaining[i + 1]);
      }
      return;
    }
  }
  out.push_back(remaining[0]);
  out.push_back(remaining[1]);
  out.push_back(remaining[2]);
}

// Gives the arrays that hold an entry per corner (or per polygon) an entry
// per triangle corner (or triangle): the entry each one repeats. An array
// whose copy is at most three times as long as it is copied: so is every
// whole per-corner array, as a polygon of n corners gives 3n - 6 triangle
// corners, and the per-polygon ones of meshes of polygons up to five
// corners. Any other reads through the triangles' list, which all such
// arrays of the mesh share, so that repeated elements cost nothing each.
// An array read through such a list already (its mesh triangulated
// before) reads through the two composed, made once for each list it had.
// An empty array stays empty: it reads zero either way.
class Remapper {
 public:
  explicit Remapper(std::shared_ptr<const Buffer<int>> map) : map_(std::move(map)) {}

  template <class Array>
  void Apply(Array& array) {
    const size_t stored = static_cast<size_t>(array.Stored());
    if (stored == 0) return;
    if (!array.origins_) {
      array.origins_ = map_;
      if (map_->size() <= 3 * stored) array.Flatten();
      return;
    }
    for (const auto& [before, after] : composed_) {
      if (before == array.origins_) {
        array.origins_ = after;
        return;
      }
    }
    const Buffer<int>& before = *array.origins_;
    auto after = std::make_shared<Buffer<int>>(map_->size());
    for (size_t i = 0; i < map_->size(); ++i) {
      size_t entry = static_cast<size_t>((*map_)[i]);
      (*after)[i] = entry < before.size() ? before[entry] : -1;
    }
    composed_.emplace_back(array.origins_, after);
    array.origins_ = std::move(after);
  }

 private:
  std::shared_ptr<const Buffer<int>> map_;
  std::vector<std::pair<std::shared_ptr<const Buffer<int>>, std::shared_ptr<const Buffer<int>>>> composed_;
};

// The array of an element that holds one entry per mapped item: the index
// array when the element is indexed, else the direct array.
void RemapUV(LayerElementUV& e, Remapper& corners, Remapper& polygons) {
  Remapper* remapper = e.mapping_ == MappingMode::kByPolygonVertex ? &corners
                       : e.mapping_ == MappingMode::kByPolygon     ? &polygons
                                                                   : nullptr;
  if (!remapper) return;
  if (e.reference_ == ReferenceMode::kDirect) {
    remapper->Apply(e.direct_);
  } else {
    remapper->Apply(e.index_);
  }
}

bool TriangulateMesh(Mesh* mesh, int64_t& budget) {
  if (!mesh) return false;
  int polygons = mesh->GetPolygonCount();
  // Every polygon of n >= 3 corners gives n - 2 triangles.
  size_t triangle_count = 0;
  for (int poly = 0; poly < polygons; ++poly) {
    int n = mesh->GetPolygonSize(poly);
    if (n >= 3) triangle_count += static_cast<size_t>(n - 2);
  }
  Buffer<int> vertices, starts;
  auto corner_map = std::make_shared<Buffer<int>>();
  auto polygon_map = std::make_shared<Buffer<int>>();
  vertices.reserve(3 * triangle_count);
  corner_map->reserve(3 * triangle_count);
  starts.reserve(triangle_count + 1);
  polygon_map->reserve(triangle_count);
  starts.push_back(0);
  std::vector<int> triangles;
  Scratch scratch;
  bool complete = true;
  for (int poly = 0; poly < polygons; ++poly) {
    int first = mesh->polygon_starts_[poly];
    int n = mesh->GetPolygonSize(poly);
    if (n < 3) {
      complete = false;
      continue;
    }
    triangles.clear();
    TriangulatePolygon(*mesh, &mesh->polygon_vertices_[first], n, triangles, budget, scratch);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      for (int c = 0; c < 3; ++c) {
        vertices.push_back(mesh->polygon_vertices_[first + triangles[t + c]]);
        corner_map->push_back(first + triangles[t + c]);
      }
      starts.push_back(static_cast<int>(vertices.size()));
      polygon_map->push_back(poly);
    }
  }
  Remapper corners(std::move(corner_map)), by_polygon(std::move(polygon_map));
  for (auto& e : mesh->uv_elements_) RemapUV(*e, corners, by_polygon);
  for (auto& e : mesh->material_elements_)
    if (e->mapping_ == MappingMode::kByPolygon) by_polygon.Apply(e->index_);
  mesh->polygon_vertices_ = std::move(vertices);
  if (starts.size() == 1) starts.clear();
  mesh->polygon_starts_ = std::move(starts);
  return complete;
}

}  // namespace

bool GeometryConverter::Triangulate(Mesh* mesh) {
  int64_t budget = kCornerTestBudget;
  return TriangulateMesh(mesh, budget);
}

bool GeometryConverter::Triangulate(Scene* scene, bool, bool) {
  if (!scene) return false;
  int64_t budget = kCornerTestBudget;
  bool complete = true;
  for (int i = 0; Mesh* mesh = scene->GetSrcObject<Mesh>(i); ++i) complete &= TriangulateMesh(mesh, budget);
  return complete;
}

}  // namespace fbx
