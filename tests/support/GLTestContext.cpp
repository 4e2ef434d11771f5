/*
 * Opens one small GL window per test, reads its pixels back and compares colours for googletest.
 * The constructor keeps a failure as text rather than throwing, so a test asks IsReady before it
 * draws or reads. Both member readers go through ReadPixelsTopDown, whose row order is the one
 * RegionNear indexes by; RegionNear leaves the verdict on a pixel to ColorNear. The window and the
 * current view are shared by the whole program, so making a second context closes the window of
 * the first.
 */
#include "support/GLTestContext.h"

#include "platform/gl/GLFunctions.h"
#include "platform/gl/Video.h"
#include "platform/gl/Window.h"

#include <algorithm>
#include <cstdlib>

namespace zu::test {

using zu::platform::gl::CWindow;

bool operator==(const Rgba& left, const Rgba& right)
{
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

std::ostream& operator<<(std::ostream& out, const Rgba& colour)
{
    return out << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ", "
               << int(colour.a) << ")";
}

GLTestContext::GLTestContext(int width, int height)
    : m_Width(width)
    , m_Height(height)
{
    // A window left open by an earlier test would come back at its old size.
    CWindow::Close();
    // The view is registered only once the window is open. Otherwise the error text is kept, and
    // IsReady judges by that text alone.
    if (CWindow::Open("test", width, height, false) == nullptr)
        m_Error = zu::platform::gl::LastError();
    else
        zu::platform::gl::SetCurrentView(this);
}

GLTestContext::~GLTestContext()
{
    // Another view may have been made current since; that one must stay registered.
    if (zu::platform::gl::GetCurrentView() == this)
        zu::platform::gl::SetCurrentView(nullptr);
    CWindow::Close();
}

::testing::AssertionResult GLTestContext::IsReady() const
{
    if (m_Error.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no GL test context: " << m_Error;
}

std::vector<Rgba> GLTestContext::ReadPixels() const
{
    return ReadPixelsTopDown(0, 0, Width(), Height(), Height());
}

Rgba GLTestContext::ReadPixel(int x, int y) const
{
    // A 1 × 1 request yields one element; the fallback only guards front().
    const std::vector<Rgba> pixel = ReadPixelsTopDown(x, y, 1, 1, Height());
    return pixel.empty() ? Rgba{} : pixel.front();
}

std::vector<Rgba> ReadPixelsTopDown(int x, int y, int width, int height, int targetHeight)
{
    // Must come before the cast to size_t, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0)
        return {};
    std::vector<Rgba> bottomUp(static_cast<size_t>(width) * height);
    // Rows must arrive without padding, whatever alignment was set before: at alignment 8 a row of
    // one pixel would take 8 bytes and overrun the buffer. The setting stays in force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom of the target.
    glReadPixels(x, targetHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    std::vector<Rgba> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        // GL's row 0 is the lowest, so with height 3 it lands in row 2.
        std::copy_n(bottomUp.begin() + static_cast<long>(row) * width, width,
                    topDown.begin() + static_cast<long>(height - 1 - row) * width);
    }
    return topDown;
}

::testing::AssertionResult ColorNear(const Rgba& actual, const Rgba& expected, int tolerance)
{
    // The bytes are promoted to int before subtracting, so a difference can be negative.
    const bool near = std::abs(actual.r - expected.r) <= tolerance &&
                      std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance &&
                      std::abs(actual.a - expected.a) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << actual << " is not within " << tolerance << " of " << expected;
}

::testing::AssertionResult RegionNear(const std::vector<Rgba>& image, int imageWidth, int x, int y,
                                      int width, int height, const Rgba& expected, int tolerance)
{
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const size_t index = static_cast<size_t>(row) * imageWidth + column;
            // The column needs its own test, because one past the right edge would give a valid
            // index in the next row. A row below the image is caught by the index.
            if (column < 0 || column >= imageWidth || row < 0 || index >= image.size()) {
                return ::testing::AssertionFailure()
                       << "pixel (" << column << ", " << row << ") lies outside the image";
            }
            const ::testing::AssertionResult near = ColorNear(image[index], expected, tolerance);
            if (!near)
                return ::testing::AssertionFailure()
                       << "pixel (" << column << ", " << row << "): " << near.message();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace zu::test
