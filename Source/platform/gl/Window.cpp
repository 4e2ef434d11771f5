#include "platform/gl/Window.h"

#include "platform/gl/GLLoader.h"
#include "platform/gl/Video.h"
#include "platform/gl/WindowSystem.h"

#include <SDL.h>

namespace zu::platform::gl {

namespace {

// The one window; never destroyed at exit, only by Close: the GL driver's own
// exit handlers may already have run by the time static objects die.
CWindow* g_Window = nullptr;

void RequestContextAttributes()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// How long a window manager is given to carry a request of size out. One
// that answers later is heard of through the event pump's resize, but
// whatever read the size in between has read the old one.
constexpr Uint64 kWindowManagerPatienceMs = 1000;
// How often its progress is asked meanwhile.
constexpr Uint32 kWindowManagerPollMs = 10;

} // namespace

CWindow* CWindow::Current()
{
    return g_Window;
}

CWindow* CWindow::Open(const char* title, int width, int height, bool fullscreen)
{
    if (g_Window != nullptr)
        return g_Window;
    if (width <= 0 || height <= 0) {
        SetLastError("cannot open a window of " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels");
        return nullptr;
    }
    if (!LoadGLLibrary())
        return nullptr;

    RequestContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* const window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED,
                                                SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        SetLastError("cannot create the window", true);
        return nullptr;
    }
    const SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SetLastError("cannot create an OpenGL 2.1 compatibility context", true);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    if (!LoadCurrentContextFunctions()) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    g_Window = new CWindow(window, context);
    g_Window->UpdateSize();
    g_Window->KeepWindowedPlace();
    return g_Window;
}

void CWindow::Close()
{
    delete g_Window;
    g_Window = nullptr;
}

CWindow::CWindow(SDL_Window* window, void* context)
    : m_Window(window)
    , m_Context(context)
{
}

CWindow::~CWindow()
{
    SDL_GL_MakeCurrent(m_Window, nullptr);
    SDL_GL_DeleteContext(m_Context);
    SDL_DestroyWindow(m_Window);
}

bool CWindow::Resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        SetLastError("cannot resize the window to " + std::to_string(width) + "x" +
                     std::to_string(height) + " pixels");
        return false;
    }
    SDL_SetWindowSize(m_Window, width, height);
    // A full-screen window only keeps the size for when it leaves full screen.
    if (IsFullscreen())
        UpdateSize();
    else
        AwaitSize(width, height, HasWindowManager(m_Window));
    return true;
}

bool CWindow::SetFullscreen(bool fullscreen)
{
    if (fullscreen && !IsFullscreen())
        KeepWindowedPlace();
    if (SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SetLastError(fullscreen ? "cannot switch to full screen" : "cannot leave full screen", true);
        UpdateSize();
        return false;
    }
    // Full screen covers the display the window is on; the window leaves it
    // for the place it had before.
    SDL_Rect wanted{m_WindowedPlace.x, m_WindowedPlace.y, m_WindowedPlace.width, m_WindowedPlace.height};
    if (fullscreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_Window), &wanted) != 0) {
        // A display SDL cannot measure: the size SDL gave the window stands.
        wanted.x = 0;
        wanted.y = 0;
        SDL_GetWindowSize(m_Window, &wanted.w, &wanted.h);
    }
    // Without a window manager nobody else moves the window: it takes its
    // place itself, as it does when it opens in full screen.
    const bool managed = HasWindowManager(m_Window);
    if (!managed)
        PlaceWindow(m_Window, wanted);
    AwaitSize(wanted.w, wanted.h, managed);
    return true;
}

bool CWindow::IsFullscreen() const
{
    return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void CWindow::GetDrawableSize(int& width, int& height) const
{
    width = m_Width;
    height = m_Height;
}

bool CWindow::UpdateSize()
{
    int width = 0;
    int height = 0;
    AskWindowSystemSize(m_Window, width, height);
    const bool changed = width != m_Width || height != m_Height;
    m_Width = width;
    m_Height = height;
    return changed;
}

void CWindow::KeepWindowedPlace()
{
    SDL_GetWindowPosition(m_Window, &m_WindowedPlace.x, &m_WindowedPlace.y);
    m_WindowedPlace.width = m_Width;
    m_WindowedPlace.height = m_Height;
}

void CWindow::AwaitSize(int width, int height, bool managed)
{
    UpdateSize();
    if (!managed)
        return;
    const Uint64 deadline = SDL_GetTicks64() + kWindowManagerPatienceMs;
    while ((m_Width != width || m_Height != height) && SDL_GetTicks64() < deadline) {
        SDL_Delay(kWindowManagerPollMs);
        UpdateSize();
    }
}

bool CWindow::MakeCurrent()
{
    if (SDL_GL_MakeCurrent(m_Window, m_Context) != 0) {
        SetLastError("cannot make the window's OpenGL context current", true);
        return false;
    }
    return true;
}

void CWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(m_Window);
}

} // namespace zu::platform::gl
