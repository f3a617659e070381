#include <gtest/gtest.h>

#include <cmath>

#include "render/matrices.h"

namespace {

Matrix4 Rows(std::initializer_list<float> values) {
  Matrix4 m{};
  int i = 0;
  for (float v : values) m.m[i++] = v;
  return m;
}

// Entry by entry within `tolerance`: sines and cosines of a float angle
// miss the exact values by a few units in the last place.
void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "row " << r << " column " << c;
}

TEST(Matrices, RotationsAndTranslationHaveTheRowsOfRowVectorMaths) {
  // 30 degrees: cos = sqrt(3)/2, sin = 1/2; a row vector times the matrix
  // turns Y towards Z, Z towards X and X towards Y.
  const float thirty = 0.5235988f;
  const float c = 0.8660254f;
  ExpectNear(render::RotationX(thirty), Rows({1, 0, 0, 0, 0, c, 0.5f, 0, 0, -0.5f, c, 0, 0, 0, 0, 1}), 1e-7f);
  ExpectNear(render::RotationY(thirty), Rows({c, 0, -0.5f, 0, 0, 1, 0, 0, 0.5f, 0, c, 0, 0, 0, 0, 1}), 1e-7f);
  ExpectNear(render::RotationZ(thirty), Rows({c, 0.5f, 0, 0, -0.5f, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-7f);
  // 90 degrees: the axes change places.
  const float right = 1.5707964f;
  ExpectNear(render::RotationX(right), Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}), 1e-7f);
  ExpectNear(render::RotationY(right), Rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 1e-7f);
  ExpectNear(render::RotationZ(right), Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-7f);
  EXPECT_EQ(render::Translation(2, -3, 4.5f), Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -3, 4.5f, 1}));
}

TEST(Matrices, RotationZTurnsTheXAxisTowardsY) {
  const Matrix4 r = render::RotationZ(1.5707964f);
  // (1, 0, 0, 1) x R is R's first row.
  EXPECT_NEAR(r(0, 0), 0.0f, 1e-6f);
  EXPECT_EQ(r(0, 1), 1.0f);
}

TEST(Matrices, RightHandedPerspectiveMapsNearToZeroAndFarToOne) {
  const Matrix4 p = render::PerspectiveFovRH(0.5235988f, 160.0f / 120.0f, 1.0f, 10000.0f);
  const double h = 1.0 / std::tan(3.14159265358979 / 12.0);
  EXPECT_NEAR(p(1, 1), h, 1e-5);
  EXPECT_NEAR(p(0, 0), h * 0.75, 1e-5);
  EXPECT_EQ(p(2, 3), -1.0f);
  EXPECT_EQ(p(2, 2), 10000.0f / (1.0f - 10000.0f));
  EXPECT_EQ(p(3, 2), 1.0f * 10000.0f / (1.0f - 10000.0f));
  EXPECT_EQ(p(3, 3), 0.0f);
  for (const float z : {-1.0f, -10000.0f}) {
    // A point at view depth z: depth = (z p22 + p32) / (-z).
    const float depth = (z * p(2, 2) + p(3, 2)) / -z;
    EXPECT_NEAR(depth, z == -1.0f ? 0.0f : 1.0f, 1e-6f);
  }
}

TEST(Matrices, FourVectorsNormaliseOverAllFourComponents) {
  const Float4 n = render::Normalize4({3, 0, 0, 4});
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.w, 0.8f);
  const Float4 zero = render::Normalize4({0, 0, 0, 0});
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.w, 0.0f);
}

}  // namespace
