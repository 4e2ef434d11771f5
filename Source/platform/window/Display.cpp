/*
 * Sorts the environment into a display kind: a named SDL driver decides alone, and the two display
 * variables count only without one.
 */
#include "platform/window/Display.h"

#include "platform/gl/Video.h"

namespace zu::platform::window {

namespace {

bool IsSet(const EnvironmentReader& environment, const char* name)
{
    // A variable that is set but empty counts as not set.
    const char* const value = environment(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

DisplayKind FindDisplay(const EnvironmentReader& environment)
{
    if (IsSet(environment, "SDL_VIDEODRIVER"))
        return gl::IsScreenlessDriver(environment("SDL_VIDEODRIVER")) ? DisplayKind::Offscreen : DisplayKind::Screen;
    return IsSet(environment, "DISPLAY") || IsSet(environment, "WAYLAND_DISPLAY") ? DisplayKind::Screen
                                                                                   : DisplayKind::Missing;
}

} // namespace zu::platform::window
