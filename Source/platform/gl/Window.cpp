#include "platform/gl/Window.h"

#include "platform/gl/GLLoader.h"
#include "platform/gl/Video.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZU_ASK_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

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

// The drawable's size as the window system has it. SDL answers with the
// size it last asked for or heard of; on X11 the server is asked, since a
// request that no window manager carries out (full screen on a bare X
// session) is never heard of again.
void AskWindowSystemSize(SDL_Window* window, int& width, int& height)
{
    SDL_GL_GetDrawableSize(window, &width, &height);
#if defined(ZU_ASK_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
#endif
}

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
    UpdateSize();
    return true;
}

bool CWindow::SetFullscreen(bool fullscreen)
{
    if (SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SetLastError(fullscreen ? "cannot switch to full screen" : "cannot leave full screen", true);
        UpdateSize();
        return false;
    }
    UpdateSize();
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
