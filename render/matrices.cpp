/*
 * Builds the camera's rotation, translation and perspective matrices by listing all sixteen
 * entries row by row, so entry i is row i / 4, column i % 4. It also normalises 4-vectors over all
 * four components.
 */
#include "render/matrices.h"

#include <cmath>

namespace render {

Matrix4 RotationX(float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}};
}

Matrix4 RotationY(float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}};
}

Matrix4 RotationZ(float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix4 Translation(float x, float y, float z) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}}; }

Matrix4 PerspectiveFovRH(float fovY, float aspect, float zn, float zf) {
  const float h = 1.0f / std::tan(fovY / 2.0f);
  const float w = h / aspect;
  const float depth = zn - zf;
  // After the divide by −z, view depth −zn gives 0 and −zf gives 1.
  return {{w, 0, 0, 0, 0, h, 0, 0, 0, 0, zf / depth, -1, 0, 0, zn * zf / depth, 0}};
}

Float4 Normalize4(Float4 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length, v.w / length};
}

}  // namespace render
