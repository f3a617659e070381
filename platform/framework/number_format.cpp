#include "platform/framework/number_format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace framework {
namespace {

constexpr uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of v, most significant first.
char* WriteUnsigned(char* out, uint64_t v) {
  char digits[20];
  char* end = digits + sizeof digits;
  char* p = end;
  while (v >= 100) {
    const unsigned pair = static_cast<unsigned>(v % 100);
    v /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * pair, 2);
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * v, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  const size_t n = static_cast<size_t>(end - p);
  std::memcpy(out, p, n);
  return out + n;
}

// Exactly `count` digits of v, with leading zeros.
char* WritePadded(char* out, uint64_t v, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out + count;
}

}  // namespace

char* FormatFixed(char* out, float value, int decimals) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    if (negative) *out++ = '-';
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  if (std::isinf(value)) {
    if (negative) *out++ = '-';
    std::memcpy(out, "inf", 3);
    return out + 3;
  }
  // A float has 24 significant bits and 10^9 = 2^9 x 5^9 adds 21, so the
  // scaled value is exact in double precision and rounding it to a whole
  // number (ties to even) gives printf's correctly rounded digits.
  const double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(kPowersOfTen[decimals]);
  if (scaled < 9.0e15) {
    const auto units = static_cast<uint64_t>(std::nearbyint(scaled));
    if (negative) *out++ = '-';
    const uint64_t scale = kPowersOfTen[decimals];
    out = WriteUnsigned(out, units / scale);
    if (decimals > 0) {
      *out++ = '.';
      out = WritePadded(out, units % scale, decimals);
    }
    return out;
  }
  // Large values: the standard library's exact conversion.
  return std::to_chars(out, out + kMaxFixedLength, static_cast<double>(value), std::chars_format::fixed, decimals)
      .ptr;
}

char* FormatInt(char* out, int value) {
  if (value < 0) {
    *out++ = '-';
    return WriteUnsigned(out, static_cast<uint64_t>(-static_cast<int64_t>(value)));
  }
  return WriteUnsigned(out, static_cast<uint64_t>(value));
}

int TruncateToInt(float value) {
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace framework
