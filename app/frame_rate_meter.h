#pragma once
// The frame-rate meter: process-wide counters that the 3-D view's animation
// timer ticks and that yield the measured frames per second. All unsigned
// arithmetic on them wraps modulo 2^32, like the millisecond clock.

#include <cstdint>
#include <optional>
#include <string>

extern uint32_t g_fpsElapsed;      // ms since g_fpsBaseTime: the meter's clock
extern uint32_t g_fpsLastElapsed;  // g_fpsElapsed at the last value
extern uint32_t g_fpsFrames;       // ticks counted
extern uint32_t g_fpsLastFrames;   // g_fpsFrames at the last value
extern uint32_t g_fpsBaseTime;     // base of the clock, in clock units (ms)
extern float g_fpsValue;           // the last frames-per-second value
extern float g_fpsLimit;           // twice the last value; 0 after a reset

// The millisecond clock the meter reads: a free-running 32-bit count that
// wraps. Tests install their own; null restores the system's monotonic clock.
using MillisecondClock = uint32_t (*)();
void SetFrameRateClock(MillisecondClock clock);
uint32_t FrameRateClockNow();

// Base time := now; the six other values := 0.
void ResetFrameRate();

// The new frames-per-second value for `target` (30 or 60), or -1.0 when more
// ticks are needed first: a value comes once more than min(target, twice the
// last value) ticks have passed since the last one.
float ComputeFrameRate(unsigned target);

// The largest finite value the meter gives: a value comes at the latest
// with the 61st tick since the last (the window is at most 60 ticks), and
// the clock counts whole milliseconds, so 61 ticks in 1 ms give 61 x 999.
// Its text, "FPS 60939.000000", has the most digits the pane must show.
constexpr float kLargestFrameRate = 61.0f * 999.0f;

// One tick of the meter for the scene's frame-rate choice (0 = 30 frames per
// second, anything else 60): counts it, moves the clock on by at most
// 1000 ms, and gives the pane text "FPS %f" when a new value is at least 0.
std::optional<std::string> TickFrameRate(int fpsChoice);
