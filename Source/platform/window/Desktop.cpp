#include "platform/window/Desktop.h"

#include "platform/gl/Video.h"

#include <SDL.h>

namespace zu::platform::window {

namespace {

constexpr int kMainDisplay = 0;

} // namespace

bool GetDesktopSize(int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_DisplayMode mode;
    if (!gl::StartVideo() || SDL_GetDesktopDisplayMode(kMainDisplay, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool GetUsableDesktopSize(int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_Rect bounds;
    if (!gl::StartVideo() || SDL_GetDisplayUsableBounds(kMainDisplay, &bounds) != 0)
        return false;
    width = bounds.w;
    height = bounds.h;
    return true;
}

void GetGlobalMousePosition(int& x, int& y)
{
    x = 0;
    y = 0;
    // Over the window the position of its last mouse event is the latest
    // one: SDL may answer the global position from a cache that only some
    // input devices refresh.
    SDL_Window* const focus = SDL_GetMouseFocus();
    if (focus != nullptr) {
        int windowX = 0;
        int windowY = 0;
        SDL_GetWindowPosition(focus, &windowX, &windowY);
        SDL_GetMouseState(&x, &y);
        x += windowX;
        y += windowY;
        return;
    }
    SDL_GetGlobalMouseState(&x, &y);
}

void WarpMouse(int x, int y)
{
    SDL_WarpMouseGlobal(x, y);
}

} // namespace zu::platform::window
