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

// Runs the demo on the test data for one frame with the extra arguments,
// under a virtual X server, and returns its screenshot ("" when skipped).
std::string RunDemo(const std::vector<std::string>& extra)
{
    zu::test::TempDir dir;
    const std::string shot = dir.File("shot.bmp");
    std::vector<std::string> command = {ZU_TEXDEMO_PATH, std::string(ZU_TEST_DATA_DIR) + "/texdemo", "0",
                                        "--screenshot", shot};
    command.insert(command.end(), extra.begin(), extra.end());
    const int status = zu::test::RunOnVirtualScreen("1280x1024x24", command, dir);
    EXPECT_EQ(status, 0);
    const std::string bmp = zu::test::ReadFile(shot);
    EXPECT_GE(bmp.size(), 54u);
    if (bmp.size() < 54 || bmp.substr(0, 2) != "BM" || Get32(bmp, 18) != 1280u || Get32(bmp, 22) != 800u ||
        Get16(bmp, 28) != 24u) {
        ADD_FAILURE() << "not a 1280 x 800 24-bit BMP screenshot";
        return std::string();
    }
    return bmp;
}

void ExpectRed(const std::string& bmp, int x, int y)
{
    const Pixel red = BmpPixel(bmp, x, y);
    EXPECT_NEAR(red.r, 220, 3) << x << ", " << y;
    EXPECT_NEAR(red.g, 30, 3) << x << ", " << y;
    EXPECT_NEAR(red.b, 30, 3) << x << ", " << y;
}

void ExpectBackground(const std::string& bmp, int x, int y)
{
    const Pixel background = BmpPixel(bmp, x, y);
    EXPECT_NEAR(background.r, 24, 3) << x << ", " << y;
    EXPECT_NEAR(background.b, 32, 3) << x << ", " << y;
}

class TexDemoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!zu::test::HaveVirtualScreen())
            GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    }
};

TEST_F(TexDemoTest, TheScreenshotShowsBarsAndTheDeclaredTextures)
{
    const std::string bmp = RunDemo({});
    ASSERT_FALSE(bmp.empty());
    // Bars of 107 pixels left and right of the 1066 × 800 picture.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{50, 400}, {1230, 30}, {106, 700}}) {
        const Pixel bar = BmpPixel(bmp, x, y);
        EXPECT_EQ(bar.r + bar.g + bar.b, 0) << x << ", " << y;
    }
    // The second cell (b_red) spans source (160, 16)-(288, 144): window x 273.6-406.8, y 16.7-150.
    ExpectRed(bmp, 340, 80);
    // The background inside the picture, right beside the bar.
    ExpectBackground(bmp, 110, 300);
}

// The demo clip's 400 × 300 view is shown twice its size, centred: clip
// point (x, y) lands on source (512 + 2 (x - 200), 384 + 2 (y - 150)), and
// window pixels are source pixels × 800/768 right of the 106.7-pixel bar.
TEST_F(TexDemoTest, AClipShownByIdPlaysInThePicture)
{
    const std::string bmp = RunDemo({"--clip", "demo"});
    ASSERT_FALSE(bmp.empty());
    // The turning square's centre, clip (100, 150).
    ExpectRed(bmp, 432, 400);
    // The mirrored badge: its red half now on the right, clip (325, 150);
    // clip (275, 150) shows its other half.
    ExpectRed(bmp, 900, 400);
    EXPECT_LT(BmpPixel(bmp, 796, 400).r, 150);
    // Outside the clip, source (30, 30).
    ExpectBackground(bmp, 138, 31);
}

TEST_F(TexDemoTest, AnUnknownClipIdIsAnError)
{
    zu::test::TempDir dir;
    const int status = zu::test::RunOnVirtualScreen(
        "1280x1024x24",
        {ZU_TEXDEMO_PATH, std::string(ZU_TEST_DATA_DIR) + "/texdemo", "0", "--clip", "no_such_clip"}, dir);
    EXPECT_EQ(status, 1);
}

} // namespace
