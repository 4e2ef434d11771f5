/*
 * Works on the program's current window through SDL, and for the black frame through GL. The
 * window is looked up afresh at each call, so no pointer kept here can outlive it, and without one
 * a call changes nothing but the results it zeroes.
 */
#include "platform/window/WindowControl.h"

#include "platform/gl/GLFunctions.h"
#include "platform/gl/Window.h"

#include <SDL.h>

namespace zu::platform::window {

namespace {

SDL_Window* OpenWindow()
{
    gl::CWindow* const window = gl::CWindow::Current();
    return window != nullptr ? window->GetSDLWindow() : nullptr;
}

} // namespace

void SetWindowTitle(const std::string& title)
{
    if (SDL_Window* const window = OpenWindow())
        SDL_SetWindowTitle(window, title.c_str());
}

void CenterWindow()
{
    if (SDL_Window* const window = OpenWindow())
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void RaiseWindow()
{
    if (SDL_Window* const window = OpenWindow())
        SDL_RaiseWindow(window);
}

void MinimizeWindow()
{
    if (SDL_Window* const window = OpenWindow())
        SDL_MinimizeWindow(window);
}

bool GetWindowPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    SDL_Window* const window = OpenWindow();
    if (window == nullptr)
        return false;
    SDL_GetWindowPosition(window, &x, &y);
    return true;
}

void GetWindowFrameSize(int& top, int& left, int& bottom, int& right)
{
    top = left = bottom = right = 0;
    SDL_Window* const window = OpenWindow();
    // Zeroed again on failure, so the caller gets either the whole frame or none, whatever the
    // failed call left.
    if (window != nullptr && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
}

void ShowBlackFrame()
{
    gl::CWindow* const window = gl::CWindow::Current();
    if (window == nullptr || !window->MakeCurrent())
        return;
    // The clear colour is state of the GL context and stays black after this call.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window->SwapBuffers();
}

} // namespace zu::platform::window
