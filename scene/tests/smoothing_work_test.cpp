// The work smoothing may spend: where many faces of different normals meet
// at one vertex it is weighed before it is done, and a vertex that would
// pass what is left is shaded flat while the others are smoothed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene/math.h"
#include "scene/model.h"
#include "scene/tests/cones.h"
#include "scene/velmora3d.h"

namespace {

bool SameBits(Float3 a, Float3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether every corner at the apex (vertex 0, the first corner of each face)
// lists its own face alone and has its face's normal (normalised once more).
bool ApexIsFlat(const CModel& cone) {
  for (size_t f = 0; f < cone.m_faces.size(); ++f) {
    const NormalRecord& corner = cone.m_faces[f].m_cornerNormals[0];
    if (!(corner.faces == FaceList{static_cast<int>(f)})) return false;
    if (!SameBits(corner.normal, Normalize(cone.m_faces[f].m_normal))) return false;
  }
  return true;
}

// Whether every corner on the rim lists what the plain walk gives: its own
// face, and each face at its vertex whose normal's angle to its face's,
// rounded to float, lies below the smoothing angle.
bool RimIsSmoothed(const CModel& cone) {
  const float radians = static_cast<float>(static_cast<double>(cone.m_smoothingAngle) * 0.017453292519943295);
  for (size_t f = 0; f < cone.m_faces.size(); ++f) {
    const CFace& face = cone.m_faces[f];
    for (size_t c = 1; c < 3; ++c) {
      std::vector<int> joined;
      for (int g : cone.m_vertexFaces[face.m_indices[c]].faces) {
        const Float3 a = face.m_normal, b = cone.m_faces[g].m_normal;
        const float d = (a.x * b.x + a.y * b.y) + a.z * b.z;
        if (static_cast<size_t>(g) == f || radians > static_cast<float>(std::acos(static_cast<double>(d)))) {
          joined.push_back(g);
        }
      }
      if (!(face.m_cornerNormals[c].faces == joined)) return false;
    }
  }
  return true;
}

// The units a vertex may not take from its own corners, and so draws from
// the scene: what smoothing `model` alone takes from a large supply.
uint64_t DrawnFromTheScene(CModel model, size_t corners) {
  constexpr uint64_t kSupply = uint64_t{1} << 40;
  SmoothingWork work{.left = kSupply};
  model.SmoothNormals(work);
  EXPECT_EQ(work.verticesShadedFlat, 0u);
  return kSupply + SmoothingWork::kPerCorner * corners - work.left;
}

}  // namespace

TEST(SmoothingWork, ConeOfFourThousandFacesIsSmoothedInFullAtAnyAngle) {
  // Below 0.57 degrees every judgement takes the arc cosine; just below 90
  // degrees the normals of this cone's faces join all but the opposite ones
  // and the corners' lists are longest.
  for (float angle : {0.5f, 89.5f}) {
    CModel cone = Cones(1, 4096, angle);
    SmoothingWork work;
    cone.SmoothNormals(work);
    EXPECT_EQ(work.verticesShadedFlat, 0u) << angle;
    EXPECT_FALSE(ApexIsFlat(cone)) << angle;
  }
}

TEST(SmoothingWork, FanPastTheWorkIsShadedFlatAtItsApexWhileItsRimIsSmoothed) {
  // Judging every pair of 12,000 normals takes 72 million units, more than
  // the base and the cone's corners bring.
  CModel cone = Cones(1, 12000, 60.0f);
  SmoothingWork work;
  cone.SmoothNormals(work);
  EXPECT_EQ(work.verticesShadedFlat, 1u);
  EXPECT_TRUE(ApexIsFlat(cone));
  EXPECT_TRUE(RimIsSmoothed(cone));
}

TEST(SmoothingWork, AVertexIsSmoothedExactlyWhenWhatItDrawsIsLeft) {
  const CModel cone = Cones(1, 200, 60.0f);
  const uint64_t drawn = DrawnFromTheScene(cone, 600);
  const uint64_t brought = SmoothingWork::kPerCorner * 600;  // added to the scene's as the model is smoothed
  ASSERT_GT(drawn, brought);

  CModel enough = cone;
  SmoothingWork exact{.left = drawn - brought};
  enough.SmoothNormals(exact);
  EXPECT_EQ(exact.verticesShadedFlat, 0u);
  EXPECT_EQ(exact.left, 0u);
  EXPECT_FALSE(ApexIsFlat(enough));

  CModel shortOfOne = cone;
  SmoothingWork fewer{.left = drawn - brought - 1};
  shortOfOne.SmoothNormals(fewer);
  EXPECT_EQ(fewer.verticesShadedFlat, 1u);
  EXPECT_TRUE(ApexIsFlat(shortOfOne));
  EXPECT_TRUE(RimIsSmoothed(shortOfOne));
}

TEST(SmoothingWork, VerticesWithinTheirOwnCornersWorkNeedNothingFromTheScene) {
  // Nothing left to the scene but what the cone's corners bring, which the
  // apex's 200 faces pass: the rim's vertices, of two faces each, cost less
  // than their own corners bring.
  CModel cone = Cones(1, 200, 60.0f);
  SmoothingWork none{.left = 0};
  cone.SmoothNormals(none);
  EXPECT_EQ(none.verticesShadedFlat, 1u);
  EXPECT_TRUE(RimIsSmoothed(cone));
}

TEST(SmoothingWork, JudgementsThatTakeTheArcCosineCostMore) {
  // At an angle below 0.57 degrees every judgement takes the arc cosine.
  // The scene has units for a plain judgement of each pair of faces at the
  // apex, which passes the first weighing; judged with the arc cosine, the
  // pairs cost more: the apex is shaded flat and the judgements made spend
  // all that is left.
  constexpr uint64_t kTriangles = 200, kPairs = kTriangles * (kTriangles + 1) / 2;
  CModel cone = Cones(1, kTriangles, 0.5f);
  SmoothingWork work{.left = kPairs};
  cone.SmoothNormals(work);
  EXPECT_EQ(work.verticesShadedFlat, 1u);
  EXPECT_EQ(work.left, 0u);
  EXPECT_TRUE(ApexIsFlat(cone));
}

TEST(SmoothingWork, ModelsOfOneSceneShareItsWork) {
  // Two cones of 4,096 faces at 89.5 degrees: the first spends most of the
  // base, so the second is shaded flat at its apex.
  CVelmora3D scene;
  scene.m_models = {Cones(1, 4096, 89.5f), Cones(1, 4096, 89.5f)};
  scene.SmoothAllModels();
  EXPECT_FALSE(ApexIsFlat(scene.m_models[0]));
  EXPECT_TRUE(ApexIsFlat(scene.m_models[1]));
  EXPECT_TRUE(RimIsSmoothed(scene.m_models[1]));
}
