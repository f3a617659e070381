#include "app/colour.h"

#include <cmath>
#include <cstdint>

uint8_t ColourChannel(float value) {
  const float product = value * 255.0f;
  // The x86 conversion yields 0x80000000 for anything it cannot represent;
  // its low 8 bits are 0.
  if (!(product > -2147483648.0f && product < 2147483648.0f)) return 0;
  const int32_t whole = static_cast<int32_t>(product);
  return static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu);
}

Rgb SwatchColour(float red, float green, float blue) {
  return {ColourChannel(red), ColourChannel(green), ColourChannel(blue)};
}
