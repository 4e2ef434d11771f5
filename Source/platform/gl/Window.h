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
    // a size is not positive. Returns once the window system has given the
    // size (a window manager is waited for, for about a second at most).
    bool Resize(int width, int height);

    // Full screen covers the desktop at its own mode rather than switching
    // the display: the renderer letterboxes the picture into any size, and a
    // program that dies leaves the desktop as it was. Returns once the
    // window has the desktop's size (or its windowed one), as Resize does;
    // without a window manager the window takes its place itself.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;

    // The size in pixels of what the context draws on, as the window system
    // gave it when last asked (Open, Resize, SetFullscreen, UpdateSize):
    // what was asked for is not always what is given (a window manager may
    // give another size, or give it later, or the player resize the window).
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

    // Asks the size until the window has this one or the window manager
    // (when `managed` says one runs) has had its time to give it; without
    // one, asks once.
    void AwaitSize(int width, int height, bool managed);
    // Remembers the window's place and size, for when it leaves full screen.
    void KeepWindowedPlace();

    SDL_Window* const m_Window;
    void* const m_Context; // SDL_GLContext
    int m_Width = 0;
    int m_Height = 0;
    // Where the window was before full screen (where it opened, when it
    // opened in full screen), in screen pixels.
    struct
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    } m_WindowedPlace;
};

} // namespace zu::platform::gl
