#include "platform/window/Display.h"

#include <cstring>

namespace zu::platform::window {

namespace {

bool IsSet(const EnvironmentReader& environment, const char* name)
{
    const char* const value = environment(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

DisplayKind FindDisplay(const EnvironmentReader& environment)
{
    if (IsSet(environment, "SDL_VIDEODRIVER")) {
        const char* const driver = environment("SDL_VIDEODRIVER");
        if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return DisplayKind::Offscreen;
        return DisplayKind::Screen;
    }
    return IsSet(environment, "DISPLAY") || IsSet(environment, "WAYLAND_DISPLAY") ? DisplayKind::Screen
                                                                                   : DisplayKind::Missing;
}

} // namespace zu::platform::window
