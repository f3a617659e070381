// Triangulation in place. A polygon keeps its corner order: a convex one
// becomes the fan (0,1,2), (0,2,3), ...; a concave one is cut by ear
// clipping in its plane, each triangle in the polygon's own winding, so no
// triangle lies outside it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fbx/manager.h"

namespace fbx {
namespace {

// Ear clipping tests the corners left against each ear it tries: a real
// polygon of n corners (an outline of text, a logo, a section) takes 0.6 n²
// to n² corner tests, a crafted one up to n³/6. A file may spend a flat
// budget, so that any polygon that fitted in it alone still does, plus a
// share per corner it holds, enough for real polygons of up to about 2,000
// corners however many the file holds. A corner test takes about 1.5 ns,
// reading a corner of a plain file about 1 µs, so a crafted file costs
// about three times its plain meshes at most.
constexpr int64_t kBaseCornerTests = 64 << 20;
constexpr int64_t kCornerTestsPerCorner = 1536;

struct Budget {
  int64_t left;      // corner tests still allowed; none once a try was refused
  int64_t made = 0;  // corner tests made
};

struct Point2 {
  double x, y;
};

double Cross(const Point2& a, const Point2& b, const Point2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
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
  // Ear clipping's corners left, in corner order, and their coordinates.
  std::vector<int> ids;
  std::vector<double> xs, ys;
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

// True when one of the corners (xs[k], ys[k]), begin <= k < end, lies in
// the closed triangle abc: on the left of, or on, each of its edges, by
// Cross. Where SSE2 is there, two corners to an operation and eight between
// branches: the same operations on the same doubles, so the same answers.
bool AnyInside(const double* xs, const double* ys, int begin, int end, const Point2& a, const Point2& b,
               const Point2& c) {
  int k = begin;
#if defined(__SSE2__)
  const __m128d ax = _mm_set1_pd(a.x), ay = _mm_set1_pd(a.y), bx = _mm_set1_pd(b.x), by = _mm_set1_pd(b.y),
                cx = _mm_set1_pd(c.x), cy = _mm_set1_pd(c.y), zero = _mm_setzero_pd();
  const __m128d abx = _mm_set1_pd(b.x - a.x), aby = _mm_set1_pd(b.y - a.y), bcx = _mm_set1_pd(c.x - b.x),
                bcy = _mm_set1_pd(c.y - b.y), cax = _mm_set1_pd(a.x - c.x), cay = _mm_set1_pd(a.y - c.y);
  const auto inside = [&](int j) {
    const __m128d x = _mm_loadu_pd(xs + j), y = _mm_loadu_pd(ys + j);
    const __m128d left_of_ab = _mm_sub_pd(_mm_mul_pd(abx, _mm_sub_pd(y, ay)), _mm_mul_pd(aby, _mm_sub_pd(x, ax)));
    const __m128d left_of_bc = _mm_sub_pd(_mm_mul_pd(bcx, _mm_sub_pd(y, by)), _mm_mul_pd(bcy, _mm_sub_pd(x, bx)));
    const __m128d left_of_ca = _mm_sub_pd(_mm_mul_pd(cax, _mm_sub_pd(y, cy)), _mm_mul_pd(cay, _mm_sub_pd(x, cx)));
    return _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(left_of_ab, zero), _mm_cmpge_pd(left_of_bc, zero)),
                      _mm_cmpge_pd(left_of_ca, zero));
  };
  for (; k + 8 <= end; k += 8) {
    if (_mm_movemask_pd(_mm_or_pd(_mm_or_pd(inside(k), inside(k + 2)), _mm_or_pd(inside(k + 4), inside(k + 6)))))
      return true;
  }
  for (; k + 2 <= end; k += 2) {
    if (_mm_movemask_pd(inside(k))) return true;
  }
#endif
  for (; k < end; ++k) {
    const Point2 p{xs[k], ys[k]};
    if (Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0) return true;
  }
  return false;
}

// Cuts the concave polygon q[0..n-1] (counter-clockwise) by ear clipping
// and appends its triangles to `out`. Each ear is the first corner, in
// corner order, that is convex and whose triangle holds no other corner
// left. Trying an ear while m corners are left spends m of `budget`; when
// the next try would overspend it (which ends all clipping), or no ear is
// found (a self-intersecting or degenerate polygon), the corners left are
// fanned from the first of them, the lowest-numbered corner not yet cut off.
void ClipEars(const Point2* q, int n, std::vector<int>& out, Budget& budget, Scratch& scratch) {
  scratch.ids.resize(n);
  scratch.xs.resize(n);
  scratch.ys.resize(n);
  for (int i = 0; i < n; ++i) {
    scratch.ids[i] = i;
    scratch.xs[i] = q[i].x;
    scratch.ys[i] = q[i].y;
  }
  // The corners left are [first, first + m) of the lists: a cut moves
  // the shorter side of them, so the many cuts near the front move little.
  int first = 0, m = n;
  while (m > 3) {
    int* ids = scratch.ids.data() + first;
    double* xs = scratch.xs.data() + first;
    double* ys = scratch.ys.data() + first;
    int ear = -1;
    for (int i = 0; i < m && ear < 0; ++i) {
      const int before = i == 0 ? m - 1 : i - 1, after = i + 1 == m ? 0 : i + 1;
      const Point2 a{xs[before], ys[before]}, b{xs[i], ys[i]}, c{xs[after], ys[after]};
      if (Cross(a, b, c) <= 0) continue;
      if (budget.left < m) {
        budget.left = 0;
        break;
      }
      budget.left -= m;
      budget.made += m;
      // Every corner left but a, b and c.
      const bool blocked = i == 0       ? AnyInside(xs, ys, 2, m - 1, a, b, c)
                           : i == m - 1 ? AnyInside(xs, ys, 1, m - 2, a, b, c)
                                        : AnyInside(xs, ys, 0, i - 1, a, b, c) || AnyInside(xs, ys, i + 2, m, a, b, c);
      if (!blocked) ear = i;
    }
    if (ear < 0) break;
    const int before = ear == 0 ? m - 1 : ear - 1, after = ear + 1 == m ? 0 : ear + 1;
    out.insert(out.end(), {ids[before], ids[ear], ids[after]});
    if (ear < m / 2) {
      std::copy_backward(ids, ids + ear, ids + ear + 1);
      std::copy_backward(xs, xs + ear, xs + ear + 1);
      std::copy_backward(ys, ys + ear, ys + ear + 1);
      ++first;
    } else {
      std::copy(ids + ear + 1, ids + m, ids + ear);
      std::copy(xs + ear + 1, xs + m, xs + ear);
      std::copy(ys + ear + 1, ys + m, ys + ear);
    }
    --m;
  }
  const int* ids = scratch.ids.data() + first;
  for (int i = 1; i + 1 < m; ++i) out.insert(out.end(), {ids[0], ids[i], ids[i + 1]});
}

// Triangles of one polygon as corner numbers 0..n-1, appended to `out`.
void TriangulatePolygon(const Mesh& mesh, const int* corners, int n, std::vector<int>& out, Budget& budget,
                        Scratch& scratch) {
  if (n == 3 || budget.left == 0) {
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
  ClipEars(q, n, out, budget, scratch);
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

bool TriangulateMesh(Mesh* mesh, Budget& budget) {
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

int64_t GeometryConverter::CornerTestBudget(int64_t corners) {
  return kBaseCornerTests + kCornerTestsPerCorner * corners;
}

bool GeometryConverter::Triangulate(Mesh* mesh) {
  if (!mesh) return false;
  Budget budget{CornerTestBudget(static_cast<int64_t>(mesh->polygon_vertices_.size()))};
  const bool complete = TriangulateMesh(mesh, budget);
  corner_tests_spent_ = budget.made;
  return complete;
}

bool GeometryConverter::Triangulate(Scene* scene, bool, bool) {
  if (!scene) return false;
  int64_t corners = 0;
  for (int i = 0; Mesh* mesh = scene->GetSrcObject<Mesh>(i); ++i)
    corners += static_cast<int64_t>(mesh->polygon_vertices_.size());
  Budget budget{CornerTestBudget(corners)};
  bool complete = true;
  for (int i = 0; Mesh* mesh = scene->GetSrcObject<Mesh>(i); ++i) complete &= TriangulateMesh(mesh, budget);
  corner_tests_spent_ = budget.made;
  return complete;
}

}  // namespace fbx
