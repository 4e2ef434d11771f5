#include "zu/misc/ToString.h"

#include "zu/graphics/Color.h"

#include <cmath>
#include <cstdio>

namespace zu::misc {

char g_Buff[kToStringBufferSize];

namespace {

// Decimals of the float form: 3 when the fraction shows at three decimals,
// else none. A fraction too small to show there (0.0001, or 2.9999, which
// rounds to 3.000) is written as the whole number the text reads back as, so
// a value read from its own text is written as the same text again and a
// saved file reaches a fixed point after one save. The fraction and its
// thousandths are exact in double precision, and no tie of the rounding lies
// next to a whole number, so the test agrees with printf's rounding.
int FloatDecimals(float value)
{
    const double thousandths = std::round((double(value) - std::trunc(double(value))) * 1000.0);
    return thousandths != 0.0 && std::fabs(thousandths) != 1000.0 ? 3 : 0;
}

} // namespace

const char* ToString(float value)
{
    std::snprintf(g_Buff, sizeof(g_Buff), "%.*f", FloatDecimals(value), value);
    return g_Buff;
}

const char* ToString(bool value)
{
    return value ? "true" : "false";
}

const char* ToString(int value)
{
    std::snprintf(g_Buff, sizeof(g_Buff), "%d", value);
    return g_Buff;
}

const char* ToString(unsigned int value)
{
    return ToString(static_cast<int>(value));
}

const char* ToString(const Vector<short>& value)
{
    std::snprintf(g_Buff, sizeof(g_Buff), "%i %i", value.x, value.y);
    return g_Buff;
}

const char* ToString(const Vector<int>& value)
{
    std::snprintf(g_Buff, sizeof(g_Buff), "%i %i", value.x, value.y);
    return g_Buff;
}

const char* ToString(const Vector<float>& value)
{
    std::snprintf(g_Buff, sizeof(g_Buff), "%.*f %.*f", FloatDecimals(value.x), value.x,
                  FloatDecimals(value.y), value.y);
    return g_Buff;
}

const char* ToString(const Rect<float>& value)
{
    std::snprintf(g_Buff, sizeof(g_Buff), "%.*f %.*f %.*f %.*f", FloatDecimals(value.x), value.x,
                  FloatDecimals(value.y), value.y, FloatDecimals(value.width), value.width,
                  FloatDecimals(value.height), value.height);
    return g_Buff;
}

const char* ToString(const Poly<4>& value)
{
    const Vector<float>* p = value.Points;
    std::snprintf(g_Buff, sizeof(g_Buff), "%.*f %.*f %.*f %.*f %.*f %.*f %.*f %.*f",
                  FloatDecimals(p[0].x), p[0].x, FloatDecimals(p[0].y), p[0].y,
                  FloatDecimals(p[1].x), p[1].x, FloatDecimals(p[1].y), p[1].y,
                  FloatDecimals(p[2].x), p[2].x, FloatDecimals(p[2].y), p[2].y,
                  FloatDecimals(p[3].x), p[3].x, FloatDecimals(p[3].y), p[3].y);
    return g_Buff;
}

const char* ToString(const zu::graphics::Color& value)
{
    // Each component is held to 0..255 first, as a draw holds it: a script's
    // colour beyond the range would otherwise spill into its neighbours and
    // be saved as another colour (alpha 511 as opaque white).
    const auto byte = [](int16_t component) {
        return static_cast<uint32_t>(zu::graphics::Color::ClampComponent(component));
    };
    const uint32_t packed = (byte(value.a) << 24) | (byte(value.r) << 16) | (byte(value.g) << 8) | byte(value.b);
    return ToString(static_cast<int>(packed));
}

} // namespace zu::misc
