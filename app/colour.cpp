#include "app/colour.h"

#include <cstdint>

#include "platform/framework/number_format.h"

uint8_t ColourChannel(float value) {
  // A product the conversion cannot represent gives INT_MIN, whose low 8
  // bits are 0, as on the processor.
  const int whole = framework::TruncateToInt(value * 255.0f);
  return static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu);
}

Rgb SwatchColour(float red, float green, float blue) {
  return {ColourChannel(red), ColourChannel(green), ColourChannel(blue)};
}
