#pragma once
// Cones for the smoothing tests and benchmarks: every face at an apex has a
// normal of its own.

#include <cmath>

#include "scene/model.h"

// `count` cones of `triangles` triangles {apex, i, i + 1} each, around a
// unit circle with the apex at height 1 above its centre; the first apex is
// vertex 0.
inline CModel Cones(int count, int triangles, float angle) {
  CModel model;
  model.m_smoothingAngle = angle;
  for (int c = 0; c < count; ++c) {
    const int apex = static_cast<int>(model.m_positions.size());
    model.m_positions.push_back({0.0f, 0.0f, 1.0f});
    for (int k = 0; k < triangles; ++k) {
      const double a = 6.283185307179586 * k / triangles;
      model.m_positions.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f});
    }
    for (int k = 0; k < triangles; ++k) {
      CFace face;
      face.m_indices = {apex, apex + 1 + k, apex + 1 + (k + 1) % triangles};
      model.m_faces.push_back(face);
    }
  }
  return model;
}
