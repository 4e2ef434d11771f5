#pragma once
// The application's window and the OpenGL context the engine draws with.
//
// Nothing is made before the first Open, so engine objects can be built (and
// display modes listed) before any window exists. There is one window at a
// time; a change of size or full-screen state keeps its context, and with it
// every texture, program and framebuffer object.
struct SDL_Window;

namespace zu::platform::gl {

class CWindow
{
public:
    // The window, or null while none is open. Asking never creates one.
    static CWindow* Current();

    // The window. The first request (or the first after Close) creates it with
    // an OpenGL 2.1 compatibility context (RGB 8/8/8, no depth buffer, double
    // buffered), current on the calling thread, and loads the entry points
    // that Gl() answers. A window already open is returned unchanged: Resize
    // and SetFullscreen change it. Null, with the reason in LastError(), when
    // the size is not positive or the system or the context refuses.
    static CWindow* Open(const char* title, int width, int height, bool fullscreen);

    // Destroys the window and its context, and all GL objects with it.
    static void Close();

    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Sets the size of the window when not full screen, in pixels. False when
    // a size is not positive.
    bool Resize(int width, int height);

    // Full screen covers the desktop at its own mode rather than switching
    // the display: the renderer letterboxes the picture into any size, and a
    // program that dies leaves the desktop as it was.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;

    // The size in pixels of what the context draws on, as the window system
    // gave it when last asked (Open, Resize, SetFullscreen, UpdateSize):
    // what was asked for is not always what is given (a screen without a
    // window manager keeps a window's size when full screen is asked for).
    void GetDrawableSize(int& width, int& height) const;

    // Asks the window system for the window's size again; true when it
    // changed since it was last asked.
    bool UpdateSize();

    // Makes the window's context current on the calling thread.
    bool MakeCurrent();

    // Presents the back buffer.
    void SwapBuffers();

    // The SDL window, for the rest of the platform layer (title, position,
    // input focus, events).
    SDL_Window* GetSDLWindow() const { return m_Window; }

private:
    CWindow(SDL_Window* window, void* context);
    ~CWindow();

    SDL_Window* const m_Window;
    void* const m_Context; // SDL_GLContext
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace zu::platform::gl
