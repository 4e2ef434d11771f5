// zutexdemo run as a user runs it, in a real X window (a virtual server):
// its screenshot shows the letterbox bars and a declared texture where the
// mapping puts it.
#include "support/ByteFields.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using zu::test::Get16;
using zu::test::Get32;

struct Pixel
{
    int r, g, b;
};

// Pixel (x, y from the top) of a 24-bit BMP file's bytes.
Pixel BmpPixel(const std::string& bmp, int x, int y)
{
    const uint32_t offset = Get32(bmp, 10);
    const int width = int(Get32(bmp, 18));
    const int height = int(Get32(bmp, 22));
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    const size_t at = offset + size_t(height - 1 - y) * stride + size_t(x) * 3;
    return Pixel{static_cast<unsigned char>(bmp.at(at + 2)), static_cast<unsigned char>(bmp.at(at + 1)),
                 static_cast<unsigned char>(bmp.at(at))};
}

// Runs the program with its arguments and the environment plus `extra`; the exit status, -1 when it did not run.
int RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extra);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || added.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs the demo on the test data for one frame with the extra arguments,
// under a virtual X server, and returns its screenshot ("" when skipped).
std::string RunDemo(const std::vector<std::string>& extra)
{
    zu::test::TempDir dir;
    const std::string shot = dir.File("shot.bmp");
    // The session bus library that SDL's X11 driver loads keeps a buffer to
    // the end; under the leak checker of a sanitized build that is not ours to report.
    const std::string suppressions = dir.Write("lsan.supp", "leak:libdbus-1.so\n");
    // The demo is not a test program: it takes the sanitizer setting of TestMain.cpp from here.
    const char* const inherited = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = std::string("ASAN_OPTIONS=") + (inherited != nullptr ? inherited : "") +
                                  ":intercept_tls_get_addr=0";
    std::vector<std::string> arguments = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ZU_TEXDEMO_PATH,
                                          std::string(ZU_TEST_DATA_DIR) + "/texdemo", "0", "--screenshot", shot};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const int status =
        RunProgram(arguments, {"SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" + suppressions, sanitizer});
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
        if (access("/usr/bin/xvfb-run", X_OK) != 0)
            GTEST_SKIP() << "xvfb-run is not installed (tools/install-deps.sh installs it)";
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
    const int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ZU_TEXDEMO_PATH,
                                   std::string(ZU_TEST_DATA_DIR) + "/texdemo", "0", "--clip", "no_such_clip"},
                                  {"SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" +
                                                              dir.Write("lsan.supp", "leak:libdbus-1.so\n")});
    EXPECT_EQ(status, 1);
}

} // namespace
