#include "platform/gl/WindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZU_ASK_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define ZU_HAVE_X11 1
#endif

namespace zu::platform::gl {

namespace {

#ifdef ZU_HAVE_X11
// The X connection and window behind the SDL window; false on another driver.
bool GetX11Window(SDL_Window* window, Display*& display, Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}
#endif

} // namespace

void AskWindowSystemSize(SDL_Window* window, int& width, int& height)
{
    SDL_GL_GetDrawableSize(window, &width, &height);
#ifdef ZU_HAVE_X11
    // A size SDL asked for is taken as given, and a request no window
    // manager carries out is never heard of again: the server knows.
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes attributes;
    if (GetX11Window(window, display, xwindow) && XGetWindowAttributes(display, xwindow, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
#endif
}

bool HasWindowManager(SDL_Window* window)
{
#ifdef ZU_HAVE_X11
    // The server routes a top-level window's configure requests to the one
    // client that selected substructure redirection on the root window.
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes root;
    if (GetX11Window(window, display, xwindow) &&
        XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0)
        return (root.all_event_masks & SubstructureRedirectMask) != 0;
#else
    (void)window;
#endif
    return false;
}

bool PlaceWindow(SDL_Window* window, const SDL_Rect& rect)
{
#ifdef ZU_HAVE_X11
    Display* display = nullptr;
    Window xwindow = 0;
    if (GetX11Window(window, display, xwindow)) {
        XMoveResizeWindow(display, xwindow, rect.x, rect.y, unsigned(rect.w), unsigned(rect.h));
        // Done by the time anyone asks the size.
        XSync(display, False);
        return true;
    }
#else
    (void)window;
    (void)rect;
#endif
    return false;
}

Pointer AskPointer(SDL_Window* window)
{
    Pointer pointer;
    int width = 0;
    int height = 0;
    AskWindowSystemSize(window, width, height);
#ifdef ZU_HAVE_X11
    Display* display = nullptr;
    Window xwindow = 0;
    if (GetX11Window(window, display, xwindow)) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned int mask = 0;
        // The buttons come also when the pointer is on another screen, its
        // place only on the window's. The side buttons the server does not
        // report: they count as up, since a side button SDL takes for down
        // when it is up loses its next press, and one it takes for up when
        // it is down only loses a release it no longer follows.
        const bool sameScreen =
            XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &pointer.x, &pointer.y, &mask) != 0;
        if (mask & Button1Mask)
            pointer.buttons |= SDL_BUTTON_LMASK;
        if (mask & Button2Mask)
            pointer.buttons |= SDL_BUTTON_MMASK;
        if (mask & Button3Mask)
            pointer.buttons |= SDL_BUTTON_RMASK;
        pointer.overWindow =
            sameScreen && pointer.x >= 0 && pointer.y >= 0 && pointer.x < width && pointer.y < height;
        return pointer;
    }
#endif
    pointer.buttons = SDL_GetMouseState(&pointer.x, &pointer.y);
    pointer.overWindow = SDL_GetMouseFocus() == window && pointer.x >= 0 && pointer.y >= 0 && pointer.x < width &&
                         pointer.y < height;
    return pointer;
}

void ReportPointerPlace(SDL_Window* window, int x, int y)
{
    // SDL forgets the place it had, and takes the next move whatever its
    // place. Without a window system of its own SDL reports the move itself.
    SDL_WarpMouseInWindow(window, x, y);
#ifdef ZU_HAVE_X11
    // The server reports no move for a pointer that does not move: the move
    // goes into SDL's own queue of what the server sent.
    Display* display = nullptr;
    Window xwindow = 0;
    if (GetX11Window(window, display, xwindow)) {
        XEvent motion = {};
        motion.xmotion.type = MotionNotify;
        motion.xmotion.display = display;
        motion.xmotion.window = xwindow;
        motion.xmotion.root = DefaultRootWindow(display);
        motion.xmotion.time = CurrentTime;
        motion.xmotion.x = x;
        motion.xmotion.y = y;
        motion.xmotion.same_screen = True;
        XPutBackEvent(display, &motion);
    }
#endif
}

bool ReportButtonRelease(SDL_Window* window, uint8_t button)
{
#ifdef ZU_HAVE_X11
    // The event goes into SDL's own queue of what the server sent; the
    // server numbers the side buttons after the wheel's four.
    Display* display = nullptr;
    Window xwindow = 0;
    if (button >= SDL_BUTTON_LEFT && button <= SDL_BUTTON_X2 && GetX11Window(window, display, xwindow)) {
        XEvent release = {};
        release.xbutton.type = ButtonRelease;
        release.xbutton.display = display;
        release.xbutton.window = xwindow;
        release.xbutton.root = DefaultRootWindow(display);
        release.xbutton.time = CurrentTime;
        release.xbutton.button = button <= SDL_BUTTON_RIGHT ? button : button - SDL_BUTTON_X1 + 8;
        release.xbutton.same_screen = True;
        XPutBackEvent(display, &release);
        return true;
    }
#else
    (void)window;
    (void)button;
#endif
    return false;
}

} // namespace zu::platform::gl
