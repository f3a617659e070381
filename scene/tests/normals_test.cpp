/*
 * Tests face normals and smoothed corner normals of CModel. ComputeFaceNormals takes a face's
 * normal from its first three corners. SmoothNormals fills m_vertexFaces, the faces using each
 * vertex, and gives each corner the list of faces joined to it and their averaged normal. Two
 * faces join only when the angle between their normals, in float radians, lies strictly below the
 * smoothing angle; the hinge test pins this down to single float steps. The cube, hinge and
 * slanted-triangle models probe sharp edges, exact thresholds, NaN from rounding and stray vertex
 * indices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene/model.h"
#include "scene/velmora3d.h"

namespace {

CFace Face(std::vector<int> indices) {
  CFace face;
  face.m_indices = std::move(indices);
  return face;
}

// A unit cube of 8 shared vertices and 12 triangles, counter-clockwise seen
// from outside.
CModel Cube(float angle) {
  // Each quad splits along its q[0]–q[2] diagonal into two coplanar triangles, so each side gives
  // two faces with identical normals.
  CModel model;
  model.m_smoothingAngle = angle;
  model.m_positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  for (const auto& q : quads) {
    model.m_faces.push_back(Face({q[0], q[1], q[2]}));
    model.m_faces.push_back(Face({q[0], q[2], q[3]}));
  }
  return model;
}

// The comparison is exact: these tests expect bit-equal floats, not near ones.
void ExpectEqual(Float3 a, Float3 b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

}  // namespace

TEST(Normals, FaceNormalPointsToWhereTheCornersRunCounterClockwise) {
  CModel model;
  // (2,0,0) cross (0,3,0) is (0,0,6), which normalises to (0,0,1); swapping corners 1 and 2 flips
  // it.
  model.m_positions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {5, 5, 5}};
  model.m_faces = {Face({0, 1, 2}), Face({0, 2, 1}), Face({0, 1, 2, 3}), Face({0, 1}), Face({0, 0, 1})};
  model.m_faces[3].m_normal = {7, 7, 7};
  model.ComputeFaceNormals();
  ExpectEqual(model.m_faces[0].m_normal, {0, 0, 1});
  ExpectEqual(model.m_faces[1].m_normal, {0, 0, -1});
  ExpectEqual(model.m_faces[2].m_normal, {0, 0, 1});  // the fourth corner takes no part
  ExpectEqual(model.m_faces[3].m_normal, {7, 7, 7});  // fewer than three corners: kept
  ExpectEqual(model.m_faces[4].m_normal, {0, 0, 0});  // degenerate: zero vector
}

TEST(Normals, BoxEdgesStaySharpAtTheDefaultAngleAndSmoothAboveNinetyDegrees) {
  // Cube sides meet at 90 degrees, so these angles join no two sides; the two triangles of a side
  // share one normal, so each corner keeps its face normal exactly. At 0 even coplanar triangles
  // stay apart, because the angle must lie strictly below.
  for (float angle : {89.5f, 0.0f, -10.0f}) {
    CModel cube = Cube(angle);
    cube.SmoothNormals();
    for (const CFace& face : cube.m_faces) {
      ASSERT_EQ(face.m_cornerNormals.size(), 3u);
      for (const NormalRecord& corner : face.m_cornerNormals) ExpectEqual(corner.normal, face.m_normal);
    }
  }
  CModel cube = Cube(90.5f);
  cube.SmoothNormals();
  const NormalRecord& corner = cube.m_faces[0].m_cornerNormals[0];  // vertex 0: three sides meet
  // At 90.5 degrees every face around vertex 0 joins its corner.
  EXPECT_EQ(corner.faces.size(), cube.m_vertexFaces[0].faces.size());
  // Two triangles of each of the three sides touch vertex 0; their normals
  // (0, 0, -1), (0, -1, 0), (-1, 0, 0) twice each sum to (-2, -2, -2), which
  // normalises to -1/sqrt(3) on every axis.
  EXPECT_EQ(corner.faces.size(), 6u);
  const float third = -0.57735026919f;
  EXPECT_NEAR(corner.normal.x, third, 1e-7);
  EXPECT_NEAR(corner.normal.y, third, 1e-7);
  EXPECT_NEAR(corner.normal.z, third, 1e-7);
  EXPECT_LT(corner.normal.x, 0.0f);
  EXPECT_LT(corner.normal.y, 0.0f);
  EXPECT_LT(corner.normal.z, 0.0f);
  EXPECT_NEAR(std::sqrt(corner.normal.x * corner.normal.x + corner.normal.y * corner.normal.y +
                        corner.normal.z * corner.normal.z),
              1.0, 1e-6);
}

TEST(Normals, VertexFaceListsNameEveryCornerUseInFaceOrder) {
  CModel model;
  model.m_smoothingAngle = 89.5f;
  model.m_positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}};
  // Face 1 uses vertex 0 at two corners; vertex 4 is used by no face.
  model.m_faces = {Face({0, 1, 2}), Face({0, 1, 3, 0}), Face({1, 3, 2})};
  model.SmoothNormals();
  EXPECT_EQ(model.m_vertexFaces.size(), 5u);
  EXPECT_EQ(model.m_vertexFaces[0].faces, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(model.m_vertexFaces[1].faces, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(model.m_vertexFaces[4].faces.empty());
  // Corner 0 of face 0 holds itself once and face 1 twice (coplanar, joined).
  EXPECT_EQ(model.m_faces[0].m_cornerNormals[0].faces, (std::vector<int>{0, 1, 1}));
  ASSERT_EQ(model.m_faces[1].m_cornerNormals.size(), 4u);
  // The fourth corner of face 1 is vertex 0 again, and it gets the same list as corner 0 of face
  // 0.
  EXPECT_EQ(model.m_faces[1].m_cornerNormals[3].faces, (std::vector<int>{0, 1, 1}));
}

TEST(Normals, OppositeFacesAreNotJoinedEvenAtOneHundredEightyDegrees) {
  CModel model;
  // The normals (0,0,1) and (0,0,-1) are 180 degrees apart; at a smoothing angle of exactly 180
  // the strict comparison keeps them apart, so the corner normal is not cancelled to zero.
  model.m_smoothingAngle = 180.0f;
  model.m_positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  model.m_faces = {Face({0, 1, 2}), Face({0, 2, 1})};
  model.SmoothNormals();
  for (size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(model.m_faces[0].m_cornerNormals[c].faces, (std::vector<int>{0}));
    ExpectEqual(model.m_faces[0].m_cornerNormals[c].normal, {0, 0, 1});
  }
}

TEST(Normals, FacesJoinExactlyWhenTheirAngleRoundsBelowTheSmoothingAngle) {
  // Two triangles hinged on the x axis at many angles; for each, smoothing
  // angles whose radians lie a few steps of a float either side of the
  // hinge's angle, and either side of 2^-16 of it away.
  CModel model;
  for (int h = 1; h < 60; ++h) {
    // The height of the fourth vertex sets the hinge angle, and h steps it through 59 values.
    const float slope = std::tan(static_cast<float>(h) * 0.0523f) * 1.7f;
    model.m_positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.37f, -1, slope}};
    model.m_faces = {Face({0, 1, 2}), Face({1, 0, 3})};
    model.ComputeFaceNormals();
    const Float3 a = model.m_faces[0].m_normal, b = model.m_faces[1].m_normal;
    // The dot product is summed in this grouping in float, and its arc cosine is taken in double
    // and rounded to float; theta is the value that the rule's comparison is checked against.
    const float d = (a.x * b.x + a.y * b.y) + a.z * b.z;
    const float theta = static_cast<float>(std::acos(static_cast<double>(d)));
    const float degrees = static_cast<float>(theta / 0.017453292519943295);
    for (double scale : {1.0, 1.0 - 1.0 / 65536, 1.0 + 1.0 / 65536}) {
      float angle = static_cast<float>(degrees * scale);
      // The sweep starts four float steps below the target and walks nine steps up, so it crosses
      // the threshold from both sides.
      for (int step = 0; step < 4; ++step) angle = std::nextafter(angle, 0.0f);
      for (int step = 0; step < 9; ++step, angle = std::nextafter(angle, 360.0f)) {
        model.m_smoothingAngle = angle;
        model.SmoothNormals();
        // Face 1 must appear once in the list of face 0's corner 0, which is vertex 0 on the
        // hinge, exactly when the smoothing angle in float radians exceeds theta.
        const float radians = static_cast<float>(static_cast<double>(angle) * 0.017453292519943295);
        const FaceList& corner = model.m_faces[0].m_cornerNormals[0].faces;
        EXPECT_EQ(std::count(corner.begin(), corner.end(), 1) == 1, radians > theta) << h << " " << angle;
      }
    }
  }
}

TEST(Normals, CoplanarFacesWhoseDotProductRoundsAboveOneAreNotJoined) {
  // Find a slanted triangle whose unit normal has a single-precision dot
  // product with itself above 1: its arc cosine is NaN.
  CModel model;
  model.m_smoothingAngle = 89.5f;
  bool found = false;
  // Small integer slants are searched until both triangles get bit-equal normals whose float
  // self-dot exceeds 1.
  for (int y = 1; y < 40 && !found; ++y) {
    for (int z = 1; z < 40 && !found; ++z) {
      model.m_positions = {{0, 0, 0}, {3, 0, 0}, {0, float(y), float(z)}, {3, float(y), float(z)}};
      model.m_faces = {Face({0, 1, 2}), Face({1, 3, 2})};
      model.ComputeFaceNormals();
      const Float3 n = model.m_faces[0].m_normal;
      const Float3 m = model.m_faces[1].m_normal;
      found = n.x == m.x && n.y == m.y && n.z == m.z && (n.x * n.x + n.y * n.y) + n.z * n.z > 1.0f;
    }
  }
  ASSERT_TRUE(found);
  model.SmoothNormals();
  // Corners 1 and 2 are the vertices the faces share; the NaN angle fails the comparison, so each
  // lists only face 0 even though the faces are coplanar.
  EXPECT_EQ(model.m_faces[0].m_cornerNormals[1].faces, (std::vector<int>{0}));
  EXPECT_EQ(model.m_faces[0].m_cornerNormals[2].faces, (std::vector<int>{0}));
}

TEST(Normals, SmoothingTwiceGivesTheSameListsAndNormals) {
  CModel model = Cube(120.0f);
  model.SmoothNormals();
  // This snapshot is taken after the first pass; a second pass must rebuild the lists rather than
  // append to them, leaving every list and normal bit-equal.
  const CModel first = model;
  model.SmoothNormals();
  ASSERT_EQ(model.m_faces.size(), first.m_faces.size());
  for (size_t f = 0; f < model.m_faces.size(); ++f) {
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(model.m_faces[f].m_cornerNormals[c].faces, first.m_faces[f].m_cornerNormals[c].faces);
      ExpectEqual(model.m_faces[f].m_cornerNormals[c].normal, first.m_faces[f].m_cornerNormals[c].normal);
    }
  }
  for (size_t v = 0; v < model.m_vertexFaces.size(); ++v) {
    EXPECT_EQ(model.m_vertexFaces[v].faces, first.m_vertexFaces[v].faces);
  }
}

TEST(Normals, CornersWithVertexIndicesOutsideThePositionsAreSkipped) {
  CModel model;
  model.m_smoothingAngle = 89.5f;
  model.m_positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Face 1 holds vertex 99, past the three positions; face 2 has five corners, among them -1, 7
  // and 8.
  model.m_faces = {Face({0, 1, 2}), Face({0, 2, 99}), Face({-1, 1, 2, 7, 8})};
  model.m_faces[1].m_normal = {1, 0, 0};
  model.SmoothNormals();
  ExpectEqual(model.m_faces[1].m_normal, {1, 0, 0});  // kept: corner 2 is not a vertex
  ASSERT_EQ(model.m_faces[1].m_cornerNormals.size(), 3u);
  // The stray corner keeps its place with an empty list and a zero normal.
  EXPECT_TRUE(model.m_faces[1].m_cornerNormals[2].faces.empty());
  ExpectEqual(model.m_faces[1].m_cornerNormals[2].normal, {0, 0, 0});
  ASSERT_EQ(model.m_faces[2].m_cornerNormals.size(), 5u);
  EXPECT_TRUE(model.m_faces[2].m_cornerNormals[0].faces.empty());
  // Vertex 0 lists faces 0 and 1 only.
  EXPECT_EQ(model.m_vertexFaces[0].faces, (std::vector<int>{0, 1}));
}

TEST(Normals, SmoothAllModelsSmoothsEveryModel) {
  CVelmora3D scene;
  // Two cubes at different angles, each of which must come out with 8 vertex lists and per-corner
  // normals.
  scene.m_models = {Cube(89.5f), Cube(0.0f)};
  scene.SmoothAllModels();
  for (const CModel& model : scene.m_models) {
    EXPECT_EQ(model.m_vertexFaces.size(), 8u);
    EXPECT_EQ(model.m_faces[0].m_cornerNormals.size(), 3u);
  }
}
