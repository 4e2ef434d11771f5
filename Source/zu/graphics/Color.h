#pragma once
// The colour of a draw call: red, green, blue and alpha as signed 16-bit
// values kept in 0..255. The signed width leaves room for the intermediate
// results of colour arithmetic before they are clamped back into range.
//
// Arithmetic works per component; each result, taken as a 16-bit value, is
// clamped to 0..255 (negative to 0, above 255 to 255).
#include "zu/misc/Vector.h"

#include <cstdint>

namespace zu::graphics {

struct Color
{
    constexpr Color() : r(0), g(0), b(0), a(0) {}
    constexpr Color(int16_t red, int16_t green, int16_t blue, int16_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    // A colour packed in one word as 0xAARRGGBB, the form data files write
    // it in (as a decimal number, so opaque colours are negative).
    static constexpr Color FromPackedARGB(uint32_t bits)
    {
        return Color(int16_t((bits >> 16) & 0xFF), int16_t((bits >> 8) & 0xFF), int16_t(bits & 0xFF),
                     int16_t(bits >> 24));
    }

    // A colour from components as data gives them, each held to the
    // nearest value in 0..255: a component beyond the range would not
    // survive the colour's packing into one word (a saved state). inRange
    // tells whether all four were in the range already.
    static Color FromDataComponents(int red, int green, int blue, int alpha, bool& inRange)
    {
        const auto nearest = [&inRange](int value) {
            const int held = value < 0 ? 0 : (value > 255 ? 255 : value);
            inRange = inRange && held == value;
            return int16_t(held);
        };
        inRange = true;
        return Color(nearest(red), nearest(green), nearest(blue), nearest(alpha));
    }

    // A component result cut to 16 bits, then held in 0..255.
    static int16_t ClampComponent(int value)
    {
        const int16_t component = int16_t(value);
        return component < 0 ? int16_t(0) : (component > 255 ? int16_t(255) : component);
    }

    // Modulation: a × b / 255, in single precision, truncated.
    Color operator*(const Color& other) const
    {
        const auto modulate = [](int16_t x, int16_t y) {
            return ClampComponent(zu::misc::TruncateToInt(float(x) * float(y) / 255.0f));
        };
        return Color(modulate(r, other.r), modulate(g, other.g), modulate(b, other.b), modulate(a, other.a));
    }
    Color operator*(float factor) const
    {
        const auto scale = [factor](int16_t x) { return ClampComponent(zu::misc::TruncateToInt(float(x) * factor)); };
        return Color(scale(r), scale(g), scale(b), scale(a));
    }
    Color operator+(const Color& other) const
    {
        return Color(ClampComponent(r + other.r), ClampComponent(g + other.g), ClampComponent(b + other.b),
                     ClampComponent(a + other.a));
    }
    Color operator-(const Color& other) const
    {
        return Color(ClampComponent(r - other.r), ClampComponent(g - other.g), ClampComponent(b - other.b),
                     ClampComponent(a - other.a));
    }
    void Clamp()
    {
        r = ClampComponent(r);
        g = ClampComponent(g);
        b = ClampComponent(b);
        a = ClampComponent(a);
    }

    int16_t r;
    int16_t g;
    int16_t b;
    int16_t a;
};

} // namespace zu::graphics
