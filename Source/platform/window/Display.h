#pragma once
// Where the program's window and its message boxes would go, told from the
// environment before anything is started: SDL, given no display, falls back
// to a driver without a screen, and the game would run where nobody sees it.
#include <functional>

namespace zu::platform::window {

enum class DisplayKind
{
    // A display the player sees, or a driver SDL_VIDEODRIVER names for one.
    Screen,
    // SDL_VIDEODRIVER asks for a driver without a screen on purpose
    // ("offscreen" or "dummy": test runs, the dump mode in a build).
    Offscreen,
    // Neither DISPLAY nor WAYLAND_DISPLAY is set and no driver is named.
    Missing,
};

// Reads one environment variable: its value, or null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

DisplayKind FindDisplay(const EnvironmentReader& environment);

} // namespace zu::platform::window
