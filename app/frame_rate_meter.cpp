/*
 * Keeps the process-wide frame-rate counters. TickFrameRate advances the meter's millisecond clock
 * and its frame count on each tick, then asks ComputeFrameRate whether enough frames have passed
 * to publish a new value. ResetFrameRate rebases the clock on the current time. SetFrameRateClock
 * swaps the time source that both of them read.
 */
#include "app/frame_rate_meter.h"

#include <chrono>

#include "platform/framework/text.h"

uint32_t g_fpsElapsed = 0;
uint32_t g_fpsLastElapsed = 0;
uint32_t g_fpsFrames = 0;
uint32_t g_fpsLastFrames = 0;
uint32_t g_fpsBaseTime = 0;
float g_fpsValue = 0.0f;
float g_fpsLimit = 0.0f;

namespace {

uint32_t SystemMilliseconds() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

// The clock is a function pointer so it can be replaced and later restored.
MillisecondClock g_clock = &SystemMilliseconds;

}  // namespace

void SetFrameRateClock(MillisecondClock clock) { g_clock = clock != nullptr ? clock : &SystemMilliseconds; }

uint32_t FrameRateClockNow() { return g_clock(); }

void ResetFrameRate() {
  g_fpsBaseTime = FrameRateClockNow();
  g_fpsElapsed = 0;
  g_fpsLastElapsed = 0;
  g_fpsFrames = 0;
  g_fpsLastFrames = 0;
  g_fpsValue = 0.0f;
  g_fpsLimit = 0.0f;
}

float ComputeFrameRate(unsigned target) {
  uint32_t window = target;
  // The window shrinks to twice the last rate when that is smaller. At 10 fps the limit is 20, so
  // with a target of 30 a value comes after 21 ticks instead of 31. After a reset the limit is 0,
  // so the next tick gives a value.
  if (static_cast<float>(target) > g_fpsLimit) {
    // g_fpsLimit lies in [0, target) here, so the cut is in range.
    window = g_fpsLimit >= 0.0f ? static_cast<uint32_t>(g_fpsLimit) : 0;
  }
  const uint32_t frames = g_fpsFrames - g_fpsLastFrames;
  if (frames <= window) return -1.0f;

  g_fpsLastFrames = g_fpsFrames;
  const uint32_t ms = g_fpsElapsed - g_fpsLastElapsed;
  g_fpsLastElapsed = g_fpsElapsed;

  // The count is multiplied by 999, not 1000, per second; 31 frames over 1000 ms give 30.969.
  const float product = static_cast<float>(frames) * 999.0f;
  const float fps = product / static_cast<float>(ms);
  g_fpsValue = fps;
  g_fpsLimit = fps * 2.0f;
  return fps;
}

std::optional<std::string> TickFrameRate(int fpsChoice) {
  g_fpsFrames += 1;
  const uint32_t now = FrameRateClockNow();
  // Unsigned subtraction keeps the step since the last tick correct across a clock wraparound;
  // only that step is compared with 1000.
  if (now - g_fpsBaseTime - g_fpsElapsed > 1000u) {
    // A long gap (a modal dialog, a window drag) counts as one second.
    g_fpsBaseTime = now - g_fpsElapsed - 1000u;
    g_fpsElapsed += 1000u;
  } else {
    g_fpsElapsed = now - g_fpsBaseTime;
  }
  const unsigned target = fpsChoice != 0 ? 60u : 30u;
  const float fps = ComputeFrameRate(target);
  // The negated test rejects both the -1 "not yet" value and any NaN.
  if (!(fps >= 0.0f)) return std::nullopt;
  return framework::Format("FPS %f", static_cast<double>(fps));
}
