#pragma once
// Number formatting with exactly the digits of the C library's printf, fast
// enough for files of millions of numbers.

#include <cstddef>

namespace framework {

// Longest text FormatFixed writes: sign, 39 integer digits of the largest
// float, the point and 9 decimals.
constexpr size_t kMaxFixedLength = 64;
constexpr size_t kMaxIntLength = 12;

// printf("%.<decimals>f", double(value)) into `out` (room for
// kMaxFixedLength characters, no terminator); gives the end. decimals 0..9.
// Ties round to even on the exact binary value, as glibc does; infinities and
// NaN are written "inf", "-inf", "nan", "-nan".
char* FormatFixed(char* out, float value, int decimals);

// printf("%d", value) into `out` (room for kMaxIntLength); gives the end.
char* FormatInt(char* out, int value);

// A float converted to int by truncation toward zero, as the x86 conversion
// instruction does: NaN and values outside the int range give INT_MIN.
int TruncateToInt(float value);

}  // namespace framework
