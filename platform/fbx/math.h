#pragma once
// Double-precision vectors and 4x4 matrices in the FBX SDK's layout: a
// matrix is 16 doubles stored row by row for row vectors (a point p becomes
// p x M; the translation is row 3), which is also the order in which files
// store matrices.

#include <cstdint>

namespace fbx {

struct Vector2 {
  double data[2] = {0, 0};
  Vector2() = default;
  Vector2(double x, double y) : data{x, y} {}
  double operator[](int i) const { return data[i]; }
  double& operator[](int i) { return data[i]; }
};

struct Vector4 {
  double data[4] = {0, 0, 0, 0};
  Vector4() = default;
  Vector4(double x, double y, double z, double w = 0) : data{x, y, z, w} {}
  double operator[](int i) const { return data[i]; }
  double& operator[](int i) { return data[i]; }
};

// Three doubles, as colour and vector properties are read.
struct Double3 {
  double data[3] = {0, 0, 0};
  double operator[](int i) const { return data[i]; }
  double& operator[](int i) { return data[i]; }
};

// Euler rotation orders: the letters name the order in which the axes
// apply, first letter first (XYZ rotates about X first).
enum class RotationOrder { kXYZ = 0, kXZY, kYZX, kYXZ, kZXY, kZYX, kSphericXYZ };

class AMatrix {
 public:
  AMatrix() : m_{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}  // identity
  explicit AMatrix(const double values[16]);

  double Get(int row, int column) const { return m_[row][column]; }
  void Set(int row, int column, double value) { m_[row][column] = value; }
  const double* operator[](int row) const { return m_[row]; }
  // The 16 doubles in memory order.
  const double* Data() const { return &m_[0][0]; }

  // Row-vector product: (a * b) applies a first, then b. Element (i, j) is
  // the sum over k of a(i, k) b(k, j), added in order k = 0..3.
  AMatrix operator*(const AMatrix& other) const;
  bool operator==(const AMatrix& other) const;

  // Inverse by Gauss-Jordan elimination with partial pivoting in double
  // precision; a singular matrix gives the zero matrix.
  AMatrix Inverse() const;
  AMatrix Transpose() const;

  // Transforms the point (x, y, z, 1).
  Vector4 MultT(const Vector4& point) const;

  static AMatrix Translation(double x, double y, double z);
  static AMatrix Scaling(double x, double y, double z);
  // Rotation from Euler angles in degrees applied in `order`.
  static AMatrix Rotation(double x, double y, double z, RotationOrder order = RotationOrder::kXYZ);

 private:
  double m_[4][4];
};

}  // namespace fbx
