// zutexdemo run as a user runs it, in a real X window (a virtual server):
// its screenshot shows the letterbox bars and a declared texture where the
// mapping puts it.
#include "support/ByteFields.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

TEST(TexDemoTest, TheScreenshotShowsBarsAndTheDeclaredTextures)
{
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed (tools/install-deps.sh installs it)";
    zu::test::TempDir dir;
    const std::string shot = dir.File("shot.bmp");
    // The session bus library that SDL's X11 driver loads keeps a buffer to
    // the end; under the leak checker of a sanitized build that is not ours to report.
    const std::string suppressions = dir.Write("lsan.supp", "leak:libdbus-1.so\n");
    const int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ZU_TEXDEMO_PATH,
                                   std::string(ZU_TEST_DATA_DIR) + "/texdemo", "0", "--screenshot", shot},
                                  {"SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" + suppressions});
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
