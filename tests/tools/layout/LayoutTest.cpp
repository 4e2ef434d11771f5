// zulayout, the engine's application on the test layout, run as a user runs
// it: in a real X window on a 1280 x 1024 virtual screen, played with
// xdotool (tests/tools/layout/drive.sh) under a window manager that answers
// at once, one that answers late, and none. Clicks, keys and the wheel
// reach the widgets; the custom cursor sits centred on the mouse; full
// screen is reported at the screen's size and shows black bars above and
// below the picture; the textures survive the switch back; Command-M
// minimizes and deactivates; and the close box quits cleanly.
#include "support/ByteFields.h"
#include "support/TempDir.h"
#include "support/VirtualScreen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using zu::test::BmpPixel;
using zu::test::Get32;
using zu::test::Pixel;
using zu::test::ReadFile;

const Pixel kBackground{24, 32, 64};
const Pixel kBlack{0, 0, 0};
const Pixel kMagenta{255, 0, 255};
const Pixel kYellow{255, 220, 0};
const Pixel kOrange{255, 128, 0};

::testing::AssertionResult IsColour(const std::string& bmp, int x, int y, const Pixel& want)
{
    const Pixel got = BmpPixel(bmp, x, y);
    if (got.r == want.r && got.g == want.g && got.b == want.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g
                                         << ", " << got.b << ")";
}

std::string Screenshot(const zu::test::TempDir& dir, int number, uint32_t width, uint32_t height)
{
    const std::string bmp = ReadFile(dir.File("shot-" + std::to_string(number) + ".bmp"));
    EXPECT_GE(bmp.size(), 54u + size_t(width) * height * 3) << number;
    if (bmp.size() < 54)
        return std::string();
    EXPECT_EQ(Get32(bmp, 18), width) << number;
    EXPECT_EQ(Get32(bmp, 22), height) << number;
    return bmp;
}

// The lines of `want` appear in the report in this order (others may come between).
::testing::AssertionResult InOrder(const std::string& report, const std::vector<std::string>& want)
{
    std::istringstream lines(report);
    std::string line;
    size_t next = 0;
    while (next < want.size() && std::getline(lines, line))
        next += line == want[next];
    if (next == want.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << want[next] << "\" is missing or out of order in:\n" << report;
}

// How the window manager takes the program's requests (drive.sh's kinds),
// and what the program reports in each case once full screen is done.
struct WindowManagerCase
{
    const char* name;
    const char* kind;
    // What the player does after full screen and back: minimize and bring
    // back, then the close box; or, with nothing to minimize, Escape.
    std::vector<std::string> ending;
};

const std::vector<std::string> kThroughTheWindowManager = {"active 0", "active 1", "quit", "exit"};

const WindowManagerCase kWindowManagers[] = {
    {"OnTime", "on-time", kThroughTheWindowManager},
    // Full screen must not be reported before the window manager has
    // carried it out, however late it answers.
    {"Late", "late", kThroughTheWindowManager},
    // With nobody to carry full screen out, the program covers the screen itself.
    {"None", "none", {"key 10014 0", "quit", "exit"}},
};

void PrintTo(const WindowManagerCase& row, std::ostream* out)
{
    *out << row.name;
}

class LayoutPlayTest : public ::testing::TestWithParam<WindowManagerCase>
{
};

TEST_P(LayoutPlayTest, APlayerPlaysTheLayoutInAWindowAndInFullScreen)
{
    if (!zu::test::HaveVirtualScreen())
        GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    const WindowManagerCase& row = GetParam();
    zu::test::TempDir dir;
    const int status = zu::test::RunOnVirtualScreen(
        "1280x1024x24", {ZU_LAYOUT_DRIVER, ZU_LAYOUT_PATH, ZU_LAYOUT_FOLDER, dir.Path(), row.kind}, dir,
        {"XDG_DATA_HOME=" + dir.File("data")});
    const std::string report = ReadFile(dir.File("report.txt"));
    ASSERT_EQ(status, 0) << report << ReadFile(dir.File("stderr.txt"));

    std::vector<std::string> lines = {"window 1024 768", "screenshot 1 1024 768 " + dir.File("shot-1.bmp"),
                                      // The click, in the tile's own coordinates.
                                      "down 0 72 52 left",
                                      "key 10013 0", "char 9 0", "keyup 10013",
                                      "char 97 0",
                                      "key 65 1", "char 65 1",
                                      "key 10011 0", "char 127 0",
                                      "key 10009 0", "char 63272 0",
                                      "char 99 2",
                                      "wheel 1", "wheel -1",
                                      "mode 1280 1024 1 1", "mode 1024 768 0 1"};
    lines.insert(lines.end(), row.ending.begin(), row.ending.end());
    EXPECT_TRUE(InOrder(report, lines));

    // The 32 x 32 pointer centred on the mouse at (700, 300).
    const std::string windowed = Screenshot(dir, 1, 1024, 768);
    ASSERT_FALSE(windowed.empty());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{684, 284}, {715, 284}, {684, 315}, {715, 315}})
        EXPECT_TRUE(IsColour(windowed, x, y, kMagenta));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{683, 300}, {716, 300}, {700, 283}, {700, 316}})
        EXPECT_TRUE(IsColour(windowed, x, y, kBackground));

    // Full screen: the 1280 x 960 picture between bars of 32 pixels.
    const std::string full = Screenshot(dir, 2, 1280, 1024);
    ASSERT_FALSE(full.empty());
    for (const int y : {0, 31, 992, 1023})
        EXPECT_TRUE(IsColour(full, 640, y, kBlack)) << y;
    EXPECT_TRUE(IsColour(full, 640, 32, kBackground));
    EXPECT_TRUE(IsColour(full, 640, 991, kBackground));

    // Back in the window the logo (at 64, 64; yellow, then orange) still draws.
    const std::string back = Screenshot(dir, 3, 1024, 768);
    ASSERT_FALSE(back.empty());
    EXPECT_TRUE(IsColour(back, 80, 80, kYellow));
    EXPECT_TRUE(IsColour(back, 150, 120, kOrange));

    const std::string log = ReadFile(dir.File("data/Zu/Test layout/log.zulog"));
    EXPECT_NE(log.find("shutdown complete"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, LayoutPlayTest, ::testing::ValuesIn(kWindowManagers),
                         [](const ::testing::TestParamInfo<WindowManagerCase>& info) { return info.param.name; });

TEST(LayoutTest, AWindowThatCannotBeMadeEndsTheProgramWithAMessage)
{
    zu::test::TempDir dir;
    // SDL's dummy video driver has displays but no OpenGL.
    const std::string command = std::string(ZU_LAYOUT_PATH) + " " + ZU_LAYOUT_FOLDER + " --report " +
                                dir.File("report.txt") + " 2>" + dir.File("stderr.txt");
    const int status = zu::test::RunProgram({"sh", "-c", command},
                                            {"SDL_VIDEODRIVER=dummy", "XDG_DATA_HOME=" + dir.File("data")});
    EXPECT_EQ(status, 1);
    const std::string errors = ReadFile(dir.File("stderr.txt"));
    EXPECT_NE(errors.find("cannot make the game window"), std::string::npos) << errors;
    EXPECT_NE(errors.find("zulayout: the window cannot be opened"), std::string::npos) << errors;
}

} // namespace
