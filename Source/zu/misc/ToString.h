#pragma once
// Text forms of numbers and 2D types, as the settings tree and the XML writer
// store them. Every form except bool's writes into the one shared buffer
// g_Buff: the result stays valid only until the next ToString call. A text
// that would not fit the buffer is cut at its last byte; it never overflows.
#include "zu/misc/Poly.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

namespace zu::graphics {
struct Color;
}

namespace zu::misc {

constexpr int kToStringBufferSize = 256;
extern char g_Buff[kToStringBufferSize];

// Three decimals when the value's fraction shows at three decimals, else
// none: 1.5 → "1.500", 2 → "2", 2.9999 → "3" (the value "3.000" reads back as).
// Not-a-number and infinities as printf writes them.
const char* ToString(float value);
// "true" or "false": constant texts, not the shared buffer.
const char* ToString(bool value);
const char* ToString(int value);
// Printed as a signed number: values of 2^31 and above come out negative, as stored files expect.
const char* ToString(unsigned int value);
const char* ToString(const Vector<short>& value);
const char* ToString(const Vector<int>& value);
const char* ToString(const Vector<float>& value);
// x y width height.
const char* ToString(const Rect<float>& value);
// x0 y0 x1 y1 x2 y2 x3 y3.
const char* ToString(const Poly<4>& value);
// The packed 0xAARRGGBB value as a signed decimal (opaque colours are
// negative), the form the settings read colours back from.
const char* ToString(const zu::graphics::Color& value);

} // namespace zu::misc
