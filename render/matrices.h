#pragma once
// The camera's matrices in the row-vector convention of scene/math.h (a
// point p is transformed as p x M). Single precision throughout; angles in
// radians.

#include "scene/math.h"

namespace render {

// Rows (1 0 0 0), (0 c s 0), (0 -s c 0), (0 0 0 1) with c = cos a, s = sin a.
Matrix4 RotationX(float a);
// Rows (c 0 -s 0), (0 1 0 0), (s 0 c 0), (0 0 0 1).
Matrix4 RotationY(float a);
// Rows (c s 0 0), (-s c 0 0), (0 0 1 0), (0 0 0 1).
Matrix4 RotationZ(float a);
// The identity with (x, y, z, 1) as the fourth row.
Matrix4 Translation(float x, float y, float z);
// Right-handed perspective, depth 0 at the near plane and 1 at the far one:
// rows (w 0 0 0), (0 h 0 0), (0 0 zf/(zn-zf) -1), (0 0 zn zf/(zn-zf) 0) with
// h = cot(fovY / 2) and w = h / aspect.
Matrix4 PerspectiveFovRH(float fovY, float aspect, float zn, float zf);
// v divided by its length as a 4-vector; a zero vector stays zero.
Float4 Normalize4(Float4 v);

}  // namespace render
