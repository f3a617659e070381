#pragma once
// Polygons for the tests and the benchmarks of ear clipping's budget: the
// one that ear clipping finds hardest, and an outline like real ones.

#include <cmath>
#include <vector>

#include "platform/fbx/math.h"

namespace fbx::testing {

// A thin crescent of `corners` (even) corners between two arcs of a
// parabola: each corner of the lower arc is convex, but its triangle holds
// the upper arc's corner just above it, so it is no ear. The list starts
// at the lower arc's second corner, so that every search for an ear tests
// nearly the whole lower arc before it finds one at its far end: the
// corner tests grow with the cube of the corner count.
inline std::vector<Vector2> CrescentPolygon(int corners) {
  const int half = corners / 2;
  const double step = 2.0 / (half - 1), lift = step * step / 4;
  std::vector<Vector2> arcs;
  for (int i = 0; i < half; ++i) arcs.emplace_back(-1 + step * i, (-1 + step * i) * (-1 + step * i));
  for (int i = half - 1; i >= 0; --i) arcs.emplace_back(-1 + step * i, (-1 + step * i) * (-1 + step * i) + lift);
  std::vector<Vector2> polygon;
  for (int i = 0; i < 2 * half; ++i) polygon.push_back(arcs[(i + 1) % (2 * half)]);
  return polygon;
}

// A circle of `corners` corners with every fifth pulled in halfway to the
// centre, counter-clockwise: concave like the outline of a gear, a letter
// or a logo. Ear clipping cuts it with about 0.6 n² corner tests.
inline std::vector<Vector2> GearPolygon(int corners) {
  std::vector<Vector2> polygon;
  for (int i = 0; i < corners; ++i) {
    const double angle = 6.283185307179586 * i / corners, radius = i % 5 == 0 ? 0.5 : 1.0;
    polygon.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return polygon;
}

}  // namespace fbx::testing
