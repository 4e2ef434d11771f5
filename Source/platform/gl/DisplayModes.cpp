/*
 * Asks SDL for the main display's modes and converts them to the engine's own DisplayMode. Video
 * is started first, since SDL can list nothing without it.
 */
#include "platform/gl/DisplayModes.h"

#include "platform/gl/Video.h"

#include <SDL.h>

namespace zu::platform::gl {

namespace {

// The display the window opens on, the main display.
constexpr int kMainDisplay = 0;

DisplayMode ToDisplayMode(const SDL_DisplayMode& mode)
{
    return DisplayMode{mode.w, mode.h, BitsPerPixelOfFormat(mode.format), mode.refresh_rate};
}

} // namespace

int BitsPerPixelOfFormat(std::uint32_t sdlPixelFormat)
{
    // FOURCC formats hold four character codes in place of bit and byte counts, so there is no
    // depth to read from them.
    if (SDL_ISPIXELFORMAT_FOURCC(sdlPixelFormat))
        return 0;
    if (SDL_BYTESPERPIXEL(sdlPixelFormat) == 4)
        return 32;
    return SDL_BITSPERPIXEL(sdlPixelFormat);
}

bool ListDisplayModes(std::vector<DisplayMode>& modes)
{
    if (!StartVideo())
        return false;
    const int count = SDL_GetNumDisplayModes(kMainDisplay);
    if (count < 0) {
        SetLastError("cannot list the display modes", true);
        return false;
    }
    // Gathered separately, so that `modes` keeps its earlier entries and grows only at the end.
    std::vector<DisplayMode> listed;
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode;
        // A mode that cannot be read or has no size is skipped without failing the list.
        if (SDL_GetDisplayMode(kMainDisplay, index, &mode) == 0 && mode.w > 0 && mode.h > 0)
            listed.push_back(ToDisplayMode(mode));
    }
    if (listed.empty()) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(kMainDisplay, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
            listed.push_back(ToDisplayMode(desktop));
    }
    modes.insert(modes.end(), listed.begin(), listed.end());
    return true;
}

} // namespace zu::platform::gl
