/*
 * Converts a dialog edit's text to numbers, and floats back to text, without the C locale.
 * ParseLeading does the shared work for both float readers. It takes the optional sign itself,
 * requires a digit or a point next and hands the rest to from_chars. It reports how many
 * characters formed the number, so callers can tell text with no number from a real zero.
 */
#include "platform/framework/data_exchange.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/framework/text.h"

namespace framework {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// Parses the leading decimal number; `used` is 0 when there is none. Locale
// independent, unlike strtod under the toolkit's locale.
double ParseLeading(std::string_view text, size_t& used) {
  used = 0;
  bool negative = false;
  size_t sign = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    sign = 1;
  }
  std::string_view rest = text.substr(sign);
  // This check keeps from_chars from taking "inf" or "nan", and rejects "+-1", a lone sign and
  // empty text, all with used left at 0.
  if (rest.empty() || !(std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '.')) return 0.0;
  double value = 0.0;
  auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  // A lone "." passes the first check but is refused here, so used stays 0.
  if (result.ec == std::errc::invalid_argument) return 0.0;
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; take the direction of the overflow
    // or underflow from the text's magnitude.
    std::string copy(rest.substr(0, static_cast<size_t>(result.ptr - rest.data())));
    // For example "1e400" ends in HUGE_VAL and "1e-400" in a value at or near zero, and used still
    // covers the whole exponent.
    value = std::strtod(copy.c_str(), nullptr);
  }
  used = sign + static_cast<size_t>(result.ptr - rest.data());
  return negative ? -value : value;
}

}  // namespace

std::string FormatDialogFloat(float value) { return Format("%.*g", 6, static_cast<double>(value)); }

bool ParseDialogFloat(std::string_view text, float& value) {
  text = SkipBlanks(text);
  size_t used = 0;
  const double number = ParseLeading(text, used);
  if (used == 0) return false;
  // A double beyond the float range, such as "1e39", is refused rather than cast, since that cast
  // is undefined.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(number);
  return true;
}

double LeadingNumber(std::string_view text) {
  size_t used = 0;
  const double number = ParseLeading(SkipBlanks(text), used);
  return used == 0 ? 0.0 : number;
}

long LeadingWholeNumber(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // Tested before multiplying, so value never overflows: a 20-digit input gives LONG_MAX, or
    // LONG_MIN with a minus sign.
    if (value > (std::numeric_limits<long>::max() - digit) / 10) {
      return negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace framework
