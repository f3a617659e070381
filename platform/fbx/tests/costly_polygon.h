#pragma once
// The polygon that ear clipping finds hardest, for the tests and the
// benchmarks of its budget.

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

}  // namespace fbx::testing
