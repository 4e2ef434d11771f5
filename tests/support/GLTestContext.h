#pragma once
// A small offscreen window with an OpenGL context for rendering tests, named
// as the application's current view while it lives, and pixel read-back with
// row 0 at the top (the engine draws with y downwards).
#include "platform/gl/WindowView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zu::test {

struct Rgba
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

bool operator==(const Rgba& left, const Rgba& right);
std::ostream& operator<<(std::ostream& out, const Rgba& colour);

class GLTestContext : public zu::platform::gl::CWindowView
{
public:
    // Opens the window (keep it small: the software rasteriser is slow).
    // Check IsReady() with ASSERT_TRUE before drawing.
    explicit GLTestContext(int width = 32, int height = 32);
    ~GLTestContext() override;
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // Success of the window and context, with the reason of a failure.
    ::testing::AssertionResult IsReady() const;

    // Size of the surface that ReadPixels reads: the size the context was
    // made with, since SDL's offscreen driver keeps its GL surface at that size
    // when the window is resized or made full screen (the window then reports
    // the new size, as GetClientSize does). A test that needs another size
    // makes another context.
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // The whole drawable from the bound read framebuffer, row by row from the top.
    std::vector<Rgba> ReadPixels() const;
    // One pixel of the drawable, y counted from the top.
    Rgba ReadPixel(int x, int y) const;

private:
    const int m_Width;
    const int m_Height;
    std::string m_Error;
};

// Reads a rectangle of the bound read framebuffer (a window or a render
// target of the given height), rows from the top, as RGBA bytes.
std::vector<Rgba> ReadPixelsTopDown(int x, int y, int width, int height, int targetHeight);

// Every channel within `tolerance` of the expected one.
::testing::AssertionResult ColorNear(const Rgba& actual, const Rgba& expected, int tolerance = 2);

// Every pixel of the rectangle (x, y, width, height) of an image `imageWidth`
// pixels wide within `tolerance` of the expected colour; reports the first
// pixel that is not.
::testing::AssertionResult RegionNear(const std::vector<Rgba>& image, int imageWidth, int x, int y,
                                      int width, int height, const Rgba& expected, int tolerance = 2);

} // namespace zu::test
