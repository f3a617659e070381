/*
 * Replaces each "%1" in a text with one argument.
 */
#include "platform/framework/framework_strings.h"

namespace framework {

std::string FormatString1(std::string_view text, std::string_view argument) {
  std::string result;
  size_t from = 0;
  // Only the original text is searched, so a "%1" inside the argument is never expanded; "a%1b"
  // with "x" gives "axb".
  for (size_t at = text.find("%1"); at != std::string_view::npos; at = text.find("%1", from)) {
    result.append(text, from, at - from);
    result.append(argument);
    from = at + 2;
  }
  result.append(text, from);
  return result;
}

}  // namespace framework
