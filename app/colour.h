#pragma once
// Colours as the material list's swatch and the material dialog's preview
// show them.

#include <cstdint>

struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// One channel: value x 255 in single precision, cut toward zero to an
// integer, reduced to its low 8 bits (2.0 gives 254, -0.5 gives 129). A
// product beyond the integer range (or NaN) gives 0, as the processor's
// conversion does.
uint8_t ColourChannel(float value);

Rgb SwatchColour(float red, float green, float blue);
