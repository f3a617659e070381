#pragma once
// FBX double matrices into the scene's float matrices.

#include "platform/fbx/math.h"
#include "scene/math.h"

// The 16 doubles in memory order, each rounded to the nearest float; no
// transposition (both are row by row for row vectors).
inline Matrix4 ToMatrix4(const fbx::AMatrix& matrix) {
  Matrix4 result;
  const double* values = matrix.Data();
  for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(values[i]);
  return result;
}
