/*
 * Single-precision matrix and vector helpers over 16 floats stored row by row, where element (i,
 * j) sits at i * 4 + j.
 */
#include "scene/math.h"

#include <cmath>

Matrix4 Matrix4::Identity() {
  return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

bool operator==(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 16; ++i) {
    if (a.m[i] != b.m[i]) return false;
  }
  return true;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    }
  }
  return r;
}

Matrix4 Transpose(const Matrix4& a) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r(i, j) = a(j, i);
  }
  return r;
}

Float3 Normalize(Float3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Checked before dividing, so a zero vector gives zeros instead of NaN from 0 / 0.
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}
