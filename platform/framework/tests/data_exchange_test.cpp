/*
 * Checks that a text edit is accepted only when it starts with a number, and that floats are shown
 * with six significant digits.
 */
#include "platform/framework/data_exchange.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(DataExchange, AnEditMustStartWithANumber) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {{"0.5", true, 0.5f}, {"  -2", true, -2.0f}, {".25", true, 0.25f}, {"1e2", true, 100.0f},
               {"3abc", true, 3.0f}, {"abc", false, 0}, {"", false, 0}, {"inf", false, 0}, {"nan", false, 0},
               {"1e60", false, 0}, {"-", false, 0}};
  // Text after a number is ignored ("3abc" gives 3), but inf, nan, and values beyond float range
  // such as 1e60 are refused.
  for (const Case& c : cases) {
    // Preset to a value no case expects, so each accepted parse must overwrite it.
    float value = -7.0f;
    EXPECT_EQ(ParseDialogFloat(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(LeadingWholeNumber("-12x"), -12);
  EXPECT_EQ(LeadingNumber("x"), 0.0);
}

TEST(DataExchange, FloatsAreShownWithSixSignificantDigits) {
  EXPECT_EQ(FormatDialogFloat(0.57f), "0.57");
  EXPECT_EQ(FormatDialogFloat(89.5f), "89.5");
  EXPECT_EQ(FormatDialogFloat(1234567.0f), "1.23457e+06");
}
