/*
 * Converts between frames of 1/60 s and FBX time units, holding any result that would not fit at
 * the ends of its integer type instead of casting it.
 */
#include "fbximport/frame_time.h"

#include <cmath>
#include <limits>

int64_t FrameToFbxTime(float frame) {
  const float product = static_cast<float>(kOneFrame60) * frame;
  if (std::isnan(product)) return 0;
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr float kLimit = 9223372036854775808.0f;
  if (product >= kLimit) return std::numeric_limits<int64_t>::max();
  if (product < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(product);
}

float EndFrameOfTake(int64_t stop, int64_t offset) {
  int64_t sum;
  if (__builtin_add_overflow(stop, offset, &sum)) {
    // An addition overflows only when both operands share a sign, so the sign of offset tells
    // which end the sum passed.
    sum = offset > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return static_cast<float>(sum / kOneFrame60);
}

int32_t FrameCount(float endFrame) {
  // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
  if (!(endFrame >= 1.0f)) return 0;
  if (endFrame >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(endFrame);
}
