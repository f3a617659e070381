/*
 * Drives the frame-rate meter with a fake millisecond clock installed through SetFrameRateClock.
 * Each test sets g_now before a tick and reads the meter's globals to check when a value comes and
 * what it is. A value appears once the counted ticks pass the window g_fpsLimit, and equals frames
 * × 999 / elapsed ms, formatted with std::to_string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_rate_meter.h"

namespace {

uint32_t g_now = 0;
// The clock the meter reads during these tests; setting g_now fixes the time each tick sees.
uint32_t TestClock() { return g_now; }

class FrameRateMeter : public ::testing::Test {
 protected:
  void SetUp() override { SetFrameRateClock(&TestClock); }
  void TearDown() override { SetFrameRateClock(nullptr); }

  // One tick at `at` ms; the pane text or "" when there is no new value.
  static std::string TickAt(uint32_t at, int fpsChoice = 1) {
    g_now = at;
    // An empty optional, meaning no new value on this tick, becomes "" so results compare as
    // strings.
    return TickFrameRate(fpsChoice).value_or("");
  }
};

}  // namespace

TEST_F(FrameRateMeter, TheFirstTickAfterAResetGivesAValueAtOnce) {
  g_now = 5000;
  ResetFrameRate();
  // One tick after 1000 ms gives 1 × 999 / 1000 = 0.999, and the limit becomes twice the value,
  // 1.998.
  EXPECT_EQ(TickAt(6000), "FPS 0.999000");
  EXPECT_FLOAT_EQ(g_fpsLimit, 1.998f);
  // The window is now 1: the second value comes two ticks later.
  EXPECT_EQ(TickAt(6100), "");
  EXPECT_NE(TickAt(6200), "");
}

TEST_F(FrameRateMeter, SixtyTicksInASecondAfterAValueOfSixtyWaitForTheSixtyFirst) {
  g_now = 0;
  ResetFrameRate();
  g_fpsValue = 60.0f;
  g_fpsLimit = 120.0f;
  // Ticks at 16, 32, … 983 ms give nothing. The 61st, at exactly 1000 ms, gives 61 × 999 / 1000.
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(TickAt(i * 1000 / 61), "") << i;
  // 61 x 999 / 1000 in single precision.
  const float expected = static_cast<float>(61) * 999.0f / 1000.0f;
  g_now = 1000;
  EXPECT_EQ(TickFrameRate(1).value_or(""), "FPS " + std::to_string(expected));
}

TEST_F(FrameRateMeter, AtThirtyFramesPerSecondALastValueOfTenNeedsTwentyOneTicks) {
  g_now = 0;
  ResetFrameRate();
  g_fpsLimit = 20.0f;
  // With choice 0 and a limit of 20, ticks every 10 ms give nothing until the 21st at 210 ms: 21 ×
  // 999 / 210 = 99.9.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(TickAt(i * 10, 0), "") << i;
  EXPECT_EQ(TickAt(210, 0), "FPS 99.900002");
}

TEST_F(FrameRateMeter, AZeroMillisecondIntervalShowsInfinityAndTheNextWindowIsTheTarget) {
  g_now = 100;
  ResetFrameRate();
  // Zero elapsed milliseconds divide to infinity, printed as inf.
  EXPECT_EQ(TickAt(100), "FPS inf");
  for (int i = 0; i < 60; ++i) EXPECT_EQ(TickAt(200), "") << i;
  EXPECT_NE(TickAt(200), "");
}

TEST_F(FrameRateMeter, AGapOfFiveSecondsAdvancesTheClockByOneSecondOnly) {
  g_now = 0;
  ResetFrameRate();
  TickAt(10);
  // The 5000 ms gap counts as only 1000 ms, so elapsed goes from 10 to 1010. The base time becomes
  // 5010 − 1010 = 4000.
  TickAt(5010);
  EXPECT_EQ(g_fpsElapsed, 1010u);
  EXPECT_EQ(g_fpsBaseTime, 4000u);
}

TEST_F(FrameRateMeter, TheClockWrapsAroundTwoToTheThirtyTwo) {
  g_now = 0xFFFFFF00u;
  ResetFrameRate();
  // 756 ms across the wrap.
  EXPECT_EQ(TickAt(0x000001F4u), "FPS " + std::to_string(999.0f / 756.0f));
  EXPECT_EQ(g_fpsElapsed, 756u);
}

TEST_F(FrameRateMeter, ComputeFrameRateGivesMinusOneUntilTheWindowIsPassed) {
  ResetFrameRate();
  g_fpsLimit = 4.0f;
  g_fpsFrames = 4;
  // Four frames do not pass a limit of 4, so the result is -1. Five do, giving 5 × 999 / 100 and
  // recording the frames and elapsed time used.
  EXPECT_EQ(ComputeFrameRate(60), -1.0f);
  g_fpsFrames = 5;
  g_fpsElapsed = 100;
  EXPECT_FLOAT_EQ(ComputeFrameRate(60), 5.0f * 999.0f / 100.0f);
  EXPECT_EQ(g_fpsLastFrames, 5u);
  EXPECT_EQ(g_fpsLastElapsed, 100u);
}

TEST_F(FrameRateMeter, SixtyOneTicksInOneMillisecondGiveTheLargestValue) {
  g_now = 0;
  ResetFrameRate();
  // A value of at least 30 opens the window to the full 60 ticks.
  EXPECT_EQ(TickAt(1), "FPS 999.000000");
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(TickAt(1), "") << i;
  // The first tick gave 1 × 999 / 1 = 999. Then 61 ticks over 1 ms give 61 × 999 = 60939, the
  // meter's largest value.
  EXPECT_EQ(TickAt(2), "FPS 60939.000000");
  EXPECT_EQ(g_fpsValue, kLargestFrameRate);
}
