/*
 * Starts programs as child processes with an adjusted environment, and reads single pixels out of
 * BMP bytes. RunOnVirtualScreen prepares the variables and puts the ZU_VIRTUAL_SCREEN program in
 * front of the command, then leaves the launch and the wait to RunProgram and returns its result.
 */
#include "support/VirtualScreen.h"

#include "support/ByteFields.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zu::test {

namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";

} // namespace

int RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extra);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its '=', so an extra PATH=x replaces an inherited PATH=/bin but leaves
        // PATHEXT=y alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || added.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    // Pointers are taken only once `environment` is complete, since a later push_back could move
    // the strings they point into.
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status and gives -1, which no real status (0 to 255)
    // can equal.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool HaveVirtualScreen()
{
    return access(kServer, X_OK) == 0;
}

int RunOnVirtualScreen(const std::string& screen, const std::vector<std::string>& command, const TempDir& scratch,
                       const std::vector<std::string>& extra)
{
    // The session bus library that SDL's X11 driver loads keeps a buffer to
    // the end; under the leak checker of a sanitized build that is not ours to report.
    const std::string suppressions = scratch.Write("lsan.supp", "leak:libdbus-1.so\n");
    // The programs are no test programs: they take the sanitizer setting of TestMain.cpp from here.
    const char* const inherited = std::getenv("ASAN_OPTIONS");
    // RunProgram drops an inherited variable that is named here, so the caller's ASAN_OPTIONS are
    // copied in front of the added setting.
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" + suppressions,
                                            std::string("ASAN_OPTIONS=") + (inherited != nullptr ? inherited : "") +
                                                ":intercept_tls_get_addr=0"};
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<std::string> arguments = {ZU_VIRTUAL_SCREEN, screen};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return RunProgram(arguments, environment);
}

Pixel BmpPixel(const std::string& bmp, int x, int y)
{
    const uint32_t offset = Get32(bmp, 10);
    const int width = int(Get32(bmp, 18));
    const int height = int(Get32(bmp, 22));
    // Rows are padded to a multiple of 4 bytes: 1066 pixels take 3198 bytes, stored as 3200.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    // The bottom row is stored first, so y 0 of an 800-pixel-high picture is stored row 799. Each
    // pixel's bytes run blue, green, red.
    const size_t at = offset + size_t(height - 1 - y) * stride + size_t(x) * 3;
    return Pixel{static_cast<unsigned char>(bmp.at(at + 2)), static_cast<unsigned char>(bmp.at(at + 1)),
                 static_cast<unsigned char>(bmp.at(at))};
}

} // namespace zu::test
