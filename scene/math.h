#pragma once
// Vectors and 4x4 matrices in single precision. A matrix is 16 floats stored
// row by row for row vectors: a point p is transformed as p x M, with the
// translation in the fourth row.

struct Float2 {
  float x, y;
};

struct Float3 {
  float x, y, z;
};

struct Float4 {
  float x, y, z, w;
};

struct Matrix4 {
  float m[16];

  float& operator()(int row, int column) { return m[row * 4 + column]; }
  float operator()(int row, int column) const { return m[row * 4 + column]; }

  static Matrix4 Identity();
};

bool operator==(const Matrix4& a, const Matrix4& b);

// a x b; every element summed left to right in single precision.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

Matrix4 Transpose(const Matrix4& a);

// v divided by its length; a vector of length zero gives (0, 0, 0).
Float3 Normalize(Float3 v);
