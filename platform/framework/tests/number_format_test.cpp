/*
 * Checks the framework's number formatting against the C library. Fixed-point floats are compared
 * with snprintf's "%.*f" on the value widened to double, over hand-picked edge values and a large
 * seeded random table. Integers are compared with "%d", and float-to-int truncation is checked,
 * including its INT_MIN result for anything out of range. The helpers build a std::string from the
 * end pointer each formatter returns.
 */
#include "platform/framework/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace framework;

namespace {

std::string Fixed(float value, int decimals) {
  // The buffer is exactly kMaxFixedLength, the most FormatFixed may write. The text is taken by
  // length up to the returned end pointer, so no terminator is relied on.
  char buffer[kMaxFixedLength];
  return std::string(buffer, FormatFixed(buffer, value, decimals));
}

std::string Printf(float value, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}

float FromBits(uint32_t bits) {
  float f;
  // memcpy reinterprets the 32 bits as a float without breaking aliasing rules, so any pattern,
  // NaN payloads included, can be fed in.
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

TEST(NumberFormat, FixedMatchesPrintfOnSpecialValues) {
  const float special[] = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 89.5f, 0.51f, 1e-45f, -1e-45f, 1.17549435e-38f,
      std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 9.0e15f, 9.1e15f, 1e20f,
      // Exact ties at the last decimal: ties go to the even digit.
      0.03125f, 0.09375f, -0.03125f, 0.0625f, 2.5e-3f, 0.125f, 0.375f, 1.00005f, 0.00005f, -0.00005f,
      0.0004999f, 0.0005f, 0.00049999994f, 1234567.875f, 16777216.0f, 8388607.5f,
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
  };
  for (float value : special) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      EXPECT_EQ(Fixed(value, decimals), Printf(value, decimals)) << value << " " << decimals;
    }
  }
}

TEST(NumberFormat, FixedMatchesPrintfOnALargeRandomTable) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_real_distribution<float> ordinary(-2000.0f, 2000.0f);
  std::uniform_int_distribution<int> steps(-20000000, 20000000);
  const int decimalsUsed[] = {2, 3, 4, 6};
  int mismatches = 0;
  // Stops after ten mismatches, so a broken formatter reports a few failures instead of hundreds
  // of thousands.
  for (int i = 0; i < 300000 && mismatches < 10; ++i) {
    // Any bit pattern (subnormals, huge values, NaNs), ordinary coordinates,
    // and values on or next to a decimal boundary.
    const float values[] = {FromBits(bits(random)), ordinary(random), static_cast<float>(steps(random)) / 10000.0f,
                            std::nextafter(static_cast<float>(steps(random)) / 200.0f, 0.0f)};
    // The last value, steps/200, is a multiple of 0.005, which is halfway between two-decimal
    // results. nextafter then moves it one float toward zero, so the exact binary value decides
    // the rounding.
    for (float value : values) {
      for (int decimals : decimalsUsed) {
        const std::string got = Fixed(value, decimals);
        const std::string expected = Printf(value, decimals);
        if (got != expected) {
          ++mismatches;
          // The failing input is printed as its bit pattern so it can be reproduced exactly.
          ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint32_t>(value) << " %." << std::dec << decimals
                        << "f: " << got << " vs " << expected;
        }
      }
    }
  }
}

TEST(NumberFormat, IntegersMatchPrintf) {
  const int values[] = {0, 1, -1, 9, 10, 99, 100, -100, 12345, INT_MAX, INT_MIN, 1000000000, -999999999};
  for (int v : values) {
    char buffer[kMaxIntLength];
    char expected[32];
    std::snprintf(expected, sizeof expected, "%d", v);
    EXPECT_EQ(std::string(buffer, FormatInt(buffer, v)), expected);
  }
}

TEST(NumberFormat, FloatsTruncateTowardZeroAndOutOfRangeGivesIntMin) {
  EXPECT_EQ(TruncateToInt(2.9f), 2);
  EXPECT_EQ(TruncateToInt(-2.9f), -2);
  EXPECT_EQ(TruncateToInt(-0.0f), 0);
  EXPECT_EQ(TruncateToInt(-2147483648.0f), INT_MIN);
  // 2147483520 is 2^31 - 128, the largest float below 2^31, so it still fits in int; 2^31 itself
  // does not and yields INT_MIN.
  EXPECT_EQ(TruncateToInt(2147483520.0f), 2147483520);
  EXPECT_EQ(TruncateToInt(2147483648.0f), INT_MIN);
  EXPECT_EQ(TruncateToInt(std::numeric_limits<float>::quiet_NaN()), INT_MIN);
  EXPECT_EQ(TruncateToInt(-std::numeric_limits<float>::infinity()), INT_MIN);
}
