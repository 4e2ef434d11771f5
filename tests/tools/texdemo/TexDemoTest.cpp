// zutexdemo run as a user runs it, in a real X window (a virtual server):
// its screenshot shows the letterbox bars and a declared texture where the
// mapping puts it.
#include "support/ByteFields.h"
#include "support/TempDir.h"
#include "support/VirtualScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zu::test::BmpPixel;
using zu::test::Get16;
using zu::test::Get32;
using zu::test::Pixel;

TEST(TexDemoTest, TheScreenshotShowsBarsAndTheDeclaredTextures)
{
    if (!zu::test::HaveVirtualScreen())
        GTEST_SKIP() << "xvfb-run is not installed (tools/install-deps.sh installs it)";
    zu::test::TempDir dir;
    const std::string shot = dir.File("shot.bmp");
    const int status = zu::test::RunOnVirtualScreen(
        "1280x1024x24", {ZU_TEXDEMO_PATH, std::string(ZU_TEST_DATA_DIR) + "/texdemo", "0", "--screenshot", shot}, dir);
    ASSERT_EQ(status, 0);
    const std::string bmp = zu::test::ReadFile(shot);
    ASSERT_GE(bmp.size(), 54u);
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    ASSERT_EQ(Get32(bmp, 18), 1280u);
    ASSERT_EQ(Get32(bmp, 22), 800u);
    ASSERT_EQ(Get16(bmp, 28), 24u);

    // Bars of 107 pixels left and right of the 1066 × 800 picture.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{50, 400}, {1230, 30}, {106, 700}}) {
        const Pixel bar = BmpPixel(bmp, x, y);
        EXPECT_EQ(bar.r + bar.g + bar.b, 0) << x << ", " << y;
    }
    // The second cell (b_red) spans source (160, 16)-(288, 144): window x 273.6-406.8, y 16.7-150.
    const Pixel red = BmpPixel(bmp, 340, 80);
    EXPECT_NEAR(red.r, 220, 3);
    EXPECT_NEAR(red.g, 30, 3);
    EXPECT_NEAR(red.b, 30, 3);
    // The background inside the picture, right beside the bar.
    const Pixel background = BmpPixel(bmp, 110, 300);
    EXPECT_NEAR(background.r, 24, 3);
    EXPECT_NEAR(background.b, 32, 3);
}

} // namespace
