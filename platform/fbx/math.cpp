#include "platform/fbx/math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace fbx {

AMatrix::AMatrix(const double values[16]) { std::memcpy(m_, values, sizeof(m_)); }

AMatrix AMatrix::operator*(const AMatrix& other) const {
  AMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m_[i][k] * other.m_[k][j];
      r.m_[i][j] = s;
    }
  return r;
}

bool AMatrix::operator==(const AMatrix& other) const { return std::memcmp(m_, other.m_, sizeof(m_)) == 0; }

AMatrix AMatrix::Inverse() const {
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m_[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (a[pivot][c] == 0.0 || !std::isfinite(a[pivot][c])) {
      AMatrix zero;
      std::memset(zero.m_, 0, sizeof(zero.m_));
      return zero;
    }
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    double inv = 1.0 / a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  AMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m_[i][j] = a[i][j + 4];
  return r;
}

AMatrix AMatrix::Transpose() const {
  AMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m_[i][j] = m_[j][i];
  return r;
}

Vector4 AMatrix::MultT(const Vector4& p) const {
  Vector4 r;
  for (int j = 0; j < 4; ++j) r[j] = p[0] * m_[0][j] + p[1] * m_[1][j] + p[2] * m_[2][j] + m_[3][j];
  return r;
}

AMatrix AMatrix::Translation(double x, double y, double z) {
  AMatrix r;
  r.m_[3][0] = x;
  r.m_[3][1] = y;
  r.m_[3][2] = z;
  return r;
}

AMatrix AMatrix::Scaling(double x, double y, double z) {
  AMatrix r;
  r.m_[0][0] = x;
  r.m_[1][1] = y;
  r.m_[2][2] = z;
  return r;
}

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Beyond this many degrees (nearly 280,000 turns) no file means an angle as
// written, and sin and cos take a path several times slower from about
// 6e9 degrees on: such an angle is taken to its turn first. Smaller ones
// are used as they are, so that what they give stays the same bit for bit.
constexpr double kLargeAngle = 1e8;

// std::fmod(degrees, 360), exactly, in a time that does not grow with the
// angle as std::fmod's does (1.4 us at 1e300 degrees). Below 2^53 the
// angle is its whole part, taken modulo 360, and its fraction; beyond, it
// is a whole m 2^k, and 2^k modulo 360 is 8 (2^(k-3) modulo 45) for k >= 3,
// where the powers of 2 modulo 45 repeat every 12.
double Turn(double degrees) {
  const double a = std::fabs(degrees);
  double turn;
  if (a < 0x1p53) {
    const double whole = std::trunc(a);
    turn = static_cast<double>(static_cast<uint64_t>(whole) % 360) + (a - whole);
  } else {
    int exponent;
    const uint64_t m = static_cast<uint64_t>(std::ldexp(std::frexp(a, &exponent), 53));
    const int k = exponent - 53;
    uint64_t power = 1;
    for (int i = k < 3 ? k : 3 + (k - 3) % 12; i > 0; --i) power = power * 2 % 360;
    turn = static_cast<double>(m % 360 * power % 360);
  }
  return std::copysign(turn, degrees);
}

// Row-vector rotation about one axis.
AMatrix AxisRotation(int axis, double degrees) {
  AMatrix r;
  if (degrees == 0.0) return r;
  if (std::fabs(degrees) > kLargeAngle && std::isfinite(degrees)) degrees = Turn(degrees);
  double c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  int a = (axis + 1) % 3, b = (axis + 2) % 3;
  r.Set(a, a, c);
  r.Set(a, b, s);
  r.Set(b, a, -s);
  r.Set(b, b, c);
  return r;
}

}  // namespace

AMatrix AMatrix::Rotation(double x, double y, double z, RotationOrder order) {
  AMatrix rx = AxisRotation(0, x), ry = AxisRotation(1, y), rz = AxisRotation(2, z);
  // With row vectors the axis applied first stands leftmost.
  switch (order) {
    case RotationOrder::kXZY: return rx * rz * ry;
    case RotationOrder::kYZX: return ry * rz * rx;
    case RotationOrder::kYXZ: return ry * rx * rz;
    case RotationOrder::kZXY: return rz * rx * ry;
    case RotationOrder::kZYX: return rz * ry * rx;
    default: return rx * ry * rz;
  }
}

}  // namespace fbx
