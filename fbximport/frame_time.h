#pragma once
// Frames of 1/60 s and FBX time (units of 1/46,186,158,000 s).

#include <cstdint>

// Units in one frame of 1/60 s.
inline constexpr int64_t kOneFrame60 = 769769300;

// FBX time of frame `frame` (whole or fractional), in single precision: the
// one-frame length as a float (769,769,280) times `frame`, the product cut
// toward zero. Frame 60 gives 46,186,156,032. A frame that is not a number
// gives 0; products beyond the 64-bit range are held at its ends.
int64_t FrameToFbxTime(float frame);

// The end frame of a take: (stop + offset) divided by the one-frame length
// as a signed 64-bit quotient cut toward zero, then converted to a float.
// A sum beyond the 64-bit range is held at its ends.
float EndFrameOfTake(int64_t stop, int64_t offset);

// The number of frames sampled for an end frame: its whole part; none for
// an end frame below 1 (a take that ends before time 0 gives no frames) or
// one that is not a number; held at the largest int32 beyond its range.
int32_t FrameCount(float endFrame);
