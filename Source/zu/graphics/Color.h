#pragma once
// The colour of a draw call: red, green, blue and alpha as signed 16-bit
// values kept in 0..255. The signed width leaves room for the intermediate
// results of colour arithmetic before they are clamped back into range.
#include <cstdint>

namespace zu::graphics {

struct Color
{
    constexpr Color() : r(0), g(0), b(0), a(0) {}
    constexpr Color(int16_t red, int16_t green, int16_t blue, int16_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    int16_t r;
    int16_t g;
    int16_t b;
    int16_t a;
};

} // namespace zu::graphics
