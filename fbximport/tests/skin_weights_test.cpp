#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fbximport/skin.h"

namespace {

struct Expected {
  uint8_t bone[4];
  float weight[4];
};

void ExpectSkin(const SkinVertex& actual, const Expected& expected) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(actual.bone[k], expected.bone[k]) << "bone " << k;
    EXPECT_EQ(actual.weight[k], expected.weight[k]) << "weight " << k;
  }
}

}  // namespace

TEST(SkinWeights, FourStrongestAreKeptHeaviestFirstWithTiesInGatheredOrder) {
  const std::vector<BoneInfluence> influences = {{0, 0.1f}, {1, 0.3f}, {2, 0.05f}, {3, 0.3f}, {4, 0.15f}, {5, 0.1f}};
  // Sum in single precision in the kept order, then one division each.
  const float sum = ((0.3f + 0.3f) + 0.15f) + 0.1f;
  ExpectSkin(MakeSkinVertex(influences), {{1, 3, 4, 0}, {0.3f / sum, 0.3f / sum, 0.15f / sum, 0.1f / sum}});
  EXPECT_NEAR(MakeSkinVertex(influences).weight[0], 0.3529, 1e-4);
  EXPECT_NEAR(MakeSkinVertex(influences).weight[3], 0.1176, 1e-4);
}

TEST(SkinWeights, FewerThanFourInfluencesArePaddedAndNormalised) {
  const struct {
    std::vector<BoneInfluence> influences;
    Expected expected;
  } cases[] = {
      {{{7, 0.5f}}, {{7, 0, 0, 0}, {1, 0, 0, 0}}},
      {{{2, 0.2f}, {5, 0.2f}}, {{2, 5, 0, 0}, {0.5f, 0.5f, 0, 0}}},
      {{{3, 0.25f}, {9, 0.75f}}, {{9, 3, 0, 0}, {0.75f, 0.25f, 0, 0}}},
  };
  for (const auto& c : cases) ExpectSkin(MakeSkinVertex(c.influences), c.expected);
}

TEST(SkinWeights, UnusableInfluencesGiveTheValuesOfAMeshWithoutSkin) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<BoneInfluence>> cases = {
      {},                                   // a control point no cluster names
      {{1, 0.0f}, {2, 0.0f}},               // weights that sum to 0
      {{3, nan}},                           // a weight that is no number
      {{128, 0.7f}, {300, 0.3f}},           // only bones beyond the palette
      {{1, 3e38f}, {2, 3e38f}},           // the sum overflows
      {{1, 1e-45f}, {2, -1e-45f}, {3, 1e-45f}, {4, -1e-45f}},  // sums to 0
  };
  for (const auto& influences : cases) ExpectSkin(MakeSkinVertex(influences), {{0, 0, 0, 0}, {1, 0, 0, 0}});
}

TEST(SkinWeights, BonesBeyondThePaletteAreDroppedBeforeTheStrongestAreChosen) {
  // Cluster 130 is the heaviest but the palette holds bones 0 to 127: the
  // other four are kept and renormalised without it.
  const std::vector<BoneInfluence> influences = {{130, 0.6f}, {1, 0.1f}, {2, 0.1f}, {127, 0.1f}, {4, 0.1f}};
  const float sum = ((0.1f + 0.1f) + 0.1f) + 0.1f;
  ExpectSkin(MakeSkinVertex(influences), {{1, 2, 127, 4}, {0.1f / sum, 0.1f / sum, 0.1f / sum, 0.1f / sum}});
}

TEST(SkinWeights, ManyEqualWeightsKeepTheFirstFourGathered) {
  std::vector<BoneInfluence> influences;
  for (int i = 40; i > 0; --i) influences.push_back({i, 0.25f});
  ExpectSkin(MakeSkinVertex(influences), {{40, 39, 38, 37}, {0.25f, 0.25f, 0.25f, 0.25f}});
}

TEST(SkinWeights, GatheringPointsInTurnKeepsEachPointsOwnInfluences) {
  // As the skin reader gathers, cluster by cluster: the points' influences
  // arrive interleaved. Point 0 gets signed zeros and infinities, which
  // sort by weight like any other (-0 and 0 are equal and keep their
  // order); point 1 gets nothing.
  const float infinity = std::numeric_limits<float>::infinity();
  std::vector<SkinVertex> points(3, StartGathering());
  Gather(points[2], {4, 0.5f});
  Gather(points[0], {1, -infinity});
  Gather(points[0], {2, 0.5f});
  Gather(points[2], {6, 0.5f});
  Gather(points[0], {3, -0.0f});
  Gather(points[0], {4, 0.0f});
  Gather(points[0], {5, 0.25f});
  for (SkinVertex& point : points) FinishGathering(point);
  ExpectSkin(points[0], {{2, 5, 3, 4}, {0.5f / 0.75f, 0.25f / 0.75f, 0.0f, 0.0f}});
  EXPECT_TRUE(std::signbit(points[0].weight[2]));
  EXPECT_FALSE(std::signbit(points[0].weight[3]));
  ExpectSkin(points[1], {{0, 0, 0, 0}, {1, 0, 0, 0}});
  ExpectSkin(points[2], {{4, 6, 0, 0}, {0.5f, 0.5f, 0, 0}});
}
