#include "platform/gl/DisplayModes.h"
#include "platform/gl/Video.h"
#include "platform/gl/Window.h"

#include <SDL_pixels.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zu::platform::gl {
namespace {

TEST(DisplayModesTest, FourBytesPerPixelCountAsThirtyTwoBits)
{
    const struct
    {
        const char* name;
        std::uint32_t format;
        int bits;
    } rows[] = {
        // SDL calls this one 24 bits deep; its pixels take 4 bytes.
        {"RGB888", SDL_PIXELFORMAT_RGB888, 32},
        {"BGR888", SDL_PIXELFORMAT_BGR888, 32},
        {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, 32},
        {"RGBA8888", SDL_PIXELFORMAT_RGBA8888, 32},
        {"RGB24", SDL_PIXELFORMAT_RGB24, 24},
        {"RGB565", SDL_PIXELFORMAT_RGB565, 16},
        {"RGB555", SDL_PIXELFORMAT_RGB555, 15},
        {"unknown", SDL_PIXELFORMAT_UNKNOWN, 0},
        {"YV12", SDL_PIXELFORMAT_YV12, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BitsPerPixelOfFormat(row.format), row.bits) << row.name;
}

// SDL's offscreen driver, which the tests run on, lists one empty mode; the
// desktop mode (RGB888, 1024x768) stands in for it and counts as 32 bits.
// On a real display the modes come from the list itself.
TEST(DisplayModesTest, ListsModesWithASizeAfterWhatTheListHeld)
{
    const DisplayMode sentinel{1, 2, 3, 4};
    std::vector<DisplayMode> modes{sentinel};
    ASSERT_TRUE(ListDisplayModes(modes)) << LastError();

    ASSERT_GE(modes.size(), 2u);
    EXPECT_EQ(modes.front().width, sentinel.width);
    EXPECT_EQ(modes.front().refreshRate, sentinel.refreshRate);
    for (auto mode = modes.begin() + 1; mode != modes.end(); ++mode) {
        EXPECT_GT(mode->width, 0);
        EXPECT_GT(mode->height, 0);
        EXPECT_GE(mode->refreshRate, 0);
    }
    EXPECT_TRUE(std::any_of(modes.begin() + 1, modes.end(),
                            [](const DisplayMode& mode) { return mode.bitsPerPixel == 32; }));
    EXPECT_EQ(CWindow::Current(), nullptr);
}

} // namespace
} // namespace zu::platform::gl
