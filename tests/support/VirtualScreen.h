#pragma once
// Runs an engine program as a user runs it, in a real X window on a virtual
// screen of its own (support/virtual-screen.sh), and reads the screenshots it saves.
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace zu::test {

// Runs the program (found on the PATH) with its arguments and the environment
// plus `extra` (NAME=value), and waits for it. The exit status; -1 when it did
// not run or did not exit.
int RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extra);

// Whether Xvfb is there (tools/install-deps.sh installs it).
bool HaveVirtualScreen();

// Runs the command on a virtual screen of its own of the given size ("1280x1024x24")
// with SDL on X11, the sanitizer settings of the test programs and `extra`
// (NAME=value) added to the environment. The exit status; -1 when it did not run.
int RunOnVirtualScreen(const std::string& screen, const std::vector<std::string>& command, const TempDir& scratch,
                       const std::vector<std::string>& extra = {});

struct Pixel
{
    int r, g, b;
};

// A pixel (y from the top) of a 24-bit BMP file's bytes.
Pixel BmpPixel(const std::string& bmp, int x, int y);

} // namespace zu::test
