/*
 * Tests the frame and FBX time conversions. FrameToFbxTime works in float precision and holds
 * values beyond the int64 range at its ends, EndFrameOfTake counts whole frames from an offset to
 * a take's end, and FrameCount turns an end frame into a non-negative int32.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fbximport/frame_time.h"

// The expected units are float products, not exact multiples of the one-frame length, so they
// drift further from exact as frames grow.
TEST(FrameTime, FramesBecomeFbxTimeInSinglePrecision) {
  const struct {
    float frame;
    int64_t units;
  } cases[] = {
      {0.0f, 0},
      {1.0f, 769769280},             // the one-frame length rounded to a float
      {2.5f, 1924423168},
      {60.0f, 46186156032},          // 1,968 units before 1 s
      {-1.0f, -769769280},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameToFbxTime(c.frame), c.units) << c.frame;
}

TEST(FrameTime, FramesBeyondTheTimeRangeAreHeldAtItsEnds) {
  // NaN maps to 0 rather than to either end of the range.
  EXPECT_EQ(FrameToFbxTime(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(FrameToFbxTime(std::numeric_limits<float>::infinity()), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(FrameToFbxTime(-1e30f), std::numeric_limits<int64_t>::min());
}

TEST(FrameTime, EndFrameIsTheWholeNumberOfFramesToTheTakesEnd) {
  // One second is 46186158000 units, so one frame at 60 per second is 769769300 units, which the
  // cases below rely on.
  const int64_t second = 46186158000;
  EXPECT_EQ(EndFrameOfTake(second, 0), 60.0f);
  EXPECT_EQ(EndFrameOfTake(second + second / 2, 0), 90.0f);  // a take from 0.5 s to 1.5 s
  EXPECT_EQ(EndFrameOfTake(second - 1, 0), 59.0f);
  EXPECT_EQ(EndFrameOfTake(second / 2, second / 2), 60.0f);  // the import offset counts
  // One unit short of a whole frame still counts as frame 0.
  EXPECT_EQ(EndFrameOfTake(769769299, 0), 0.0f);             // within the first frame
  EXPECT_EQ(EndFrameOfTake(int64_t{-769769300} * 3, 0), -3.0f);
  // The maximum time with an offset stays finite and equals the plain integer quotient, with no
  // overflow.
  EXPECT_EQ(EndFrameOfTake(std::numeric_limits<int64_t>::max(), 5),
            static_cast<float>(std::numeric_limits<int64_t>::max() / 769769300));
}

TEST(FrameTime, FrameCountIsTheEndFramesWholePartAndNeverNegative) {
  EXPECT_EQ(FrameCount(60.0f), 60);
  EXPECT_EQ(FrameCount(59.9f), 59);
  EXPECT_EQ(FrameCount(0.0f), 0);
  EXPECT_EQ(FrameCount(-3.0f), 0);
  EXPECT_EQ(FrameCount(std::numeric_limits<float>::quiet_NaN()), 0);
  // Large values clamp to the int32 maximum.
  EXPECT_EQ(FrameCount(1e20f), std::numeric_limits<int32_t>::max());
}
