#pragma once
// The dialogs' data exchange for numbers: how an edit shows a float and how
// its text is read back.

#include <string>
#include <string_view>

namespace framework {

// A float as a dialog edit shows it: "%.*g" with 6 significant digits.
std::string FormatDialogFloat(float value);

// The text of a float edit read back: its leading decimal number (after
// blanks; sign, digits, point, exponent), whatever follows it. False when the
// text does not start with a number, or when the number lies outside the
// float range (it could not be stored).
bool ParseDialogFloat(std::string_view text, float& value);

// The leading decimal number of `text` after blanks, 0 when there is none
// (the C run-time's _wtof without its "inf"/"nan" forms).
double LeadingNumber(std::string_view text);

// The leading whole number of `text` after blanks, base 10, 0 when there is
// none; held at the long range (the C run-time's _wtol).
long LeadingWholeNumber(std::string_view text);

// The message for an edit that holds no number.
inline constexpr const char* kEnterNumberText = "数字を入力してください。";

}  // namespace framework
