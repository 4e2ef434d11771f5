#pragma once
// The pixel layouts a clip delivers its frames in, and the conversion from a
// decoded Theora picture into them. Frames hold width × height pixels in rows
// without padding, top row first.
#include <theora/codec.h>

#include <algorithm>
#include <cstdint>

namespace zu::platform::video {

enum OutputMode
{
    OutputRgba = 2,      // bytes R, G, B, A (A always 255)
    OutputPackedYuv = 8, // bytes Y, U, V at full resolution
};

// 3 or 4; 0 for a value that is no mode.
int BytesPerPixel(OutputMode mode);

// The displayed part of a decoded frame.
struct PictureRect
{
    int x;
    int y;
    int width;
    int height;
};

// Studio-range BT.601 to RGB in 8-bit fixed point: Y 16 is black and 235
// white, U and V are centred on 128.
inline void YuvToRgb(int y, int u, int v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int c = 298 * y - 4640; // 298 × (y - 16) + 128, the 128 rounding the shift
    const int d = u - 128;
    const int e = v - 128;
    r = uint8_t(std::clamp((c + 409 * e) >> 8, 0, 255));
    g = uint8_t(std::clamp((c - 100 * d - 208 * e) >> 8, 0, 255));
    b = uint8_t(std::clamp((c + 516 * d) >> 8, 0, 255));
}

// Writes the rectangle of `frame` (4:2:0, 4:2:2 or 4:4:4, told apart by the
// planes' sizes) into `out` in the mode. The rectangle must lie inside the
// luma plane.
void WritePicture(const th_ycbcr_buffer frame, const PictureRect& rect, OutputMode mode, uint8_t* out);

// A black picture of that many pixels in the mode.
void WriteBlack(int pixels, OutputMode mode, uint8_t* out);

} // namespace zu::platform::video
