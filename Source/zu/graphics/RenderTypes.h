#pragma once
// The values that pass between the renderer, its state and the render device:
// the vertex the device batches and OpenGL reads in place, the primitive
// kinds, the blend modes, texture rectangles and display modes.
#include <cstddef>
#include <cstdint>

namespace zu::graphics {

// One vertex as OpenGL reads it from the batch: positions at 0, colour bytes
// at 16, texture coordinates at 24, 32 bytes apart.
struct RENDERVERTEX
{
    float x;   // window pixels
    float y;   // window pixels, downwards
    float z;   // always 0
    float rhw; // always 1; not read
    // Bytes R, G, B, A in this order: as a little-endian word, R in bits 0-7
    // and A in bits 24-31.
    uint32_t color;
    uint32_t spare; // not read
    float u;
    float v;
};

static_assert(sizeof(RENDERVERTEX) == 32, "OpenGL reads the vertex with a stride of 32 bytes");
static_assert(offsetof(RENDERVERTEX, x) == 0 && offsetof(RENDERVERTEX, color) == 16 &&
                  offsetof(RENDERVERTEX, u) == 24,
              "positions, colours and texture coordinates sit at 0, 16 and 24");

// Packs a colour as the vertex stores it.
constexpr uint32_t PackVertexColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(alpha) << 24;
}

enum RenderPrimitives
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum BlendModes
{
    BlendNone = 1,
    BlendNormal = 2,
    BlendAdditive = 3,
};

// Texture coordinates of a rectangle: left, top, right, bottom.
struct UVRect
{
    float u1;
    float v1;
    float u2;
    float v2;
};

// One display mode.
struct Resolution
{
    int32_t Width;
    int32_t Height;
    bool Bpp32;
};

inline bool operator==(const Resolution& a, const Resolution& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.Bpp32 == b.Bpp32;
}

// Smaller modes first: by width, then height, then depth (16-bit first).
inline bool operator<(const Resolution& a, const Resolution& b)
{
    if (a.Width != b.Width)
        return a.Width < b.Width;
    if (a.Height != b.Height)
        return a.Height < b.Height;
    return a.Bpp32 < b.Bpp32;
}

} // namespace zu::graphics
