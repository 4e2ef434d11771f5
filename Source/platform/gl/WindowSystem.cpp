#include "platform/gl/WindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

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

// The top-level window that holds this one: the window itself on a screen
// without a window manager, the manager's frame around it under one. None
// when the server cannot tell.
Window TopLevelOf(Display* display, Window xwindow)
{
    for (Window window = xwindow;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return None;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == None)
            return window;
        window = parent;
    }
}

// An event of the pointer on the window at this place of it, as the server
// would have sent it.
XEvent PointerEvent(Display* display, Window xwindow, int type, int x, int y)
{
    XEvent event = {};
    event.type = type;
    event.xany.display = display;
    event.xany.window = xwindow;
    if (type == MotionNotify) {
        event.xmotion.root = DefaultRootWindow(display);
        event.xmotion.time = CurrentTime;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.same_screen = True;
    } else {
        event.xcrossing.root = DefaultRootWindow(display);
        event.xcrossing.time = CurrentTime;
        event.xcrossing.x = x;
        event.xcrossing.y = y;
        event.xcrossing.mode = NotifyNormal;
        event.xcrossing.detail = NotifyAncestor;
        event.xcrossing.same_screen = True;
    }
    return event;
}

// SDL forgets where it had the pointer when it hears the pointer leave its
// window, and only then. A pointer let go while another client held it (a
// box) leaves with the grab's end, a leave SDL does not count: it keeps the
// pointer as its window's, takes the place of the next enter for the one it
// had, and drops the move there. So SDL hears a leave of its own, after an
// enter at the same place (inside the window) that tells it where the leave
// is from: neither reports a move. The events go into SDL's own queue of
// what the server sent, ahead of the rest, the last put back read first. A
// pointer SDL has away from its window it has forgotten already.
void PutBackLeave(SDL_Window* window, Display* display, Window xwindow, int x, int y)
{
    if (SDL_GetMouseFocus() != window)
        return;
    XEvent leave = PointerEvent(display, xwindow, LeaveNotify, x, y);
    XPutBackEvent(display, &leave);
    XEvent enter = PointerEvent(display, xwindow, EnterNotify, x, y);
    XPutBackEvent(display, &enter);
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
#ifdef ZU_HAVE_X11
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes attributes;
    if (GetX11Window(window, display, xwindow) && XGetWindowAttributes(display, xwindow, &attributes) != 0) {
        Window root = 0;
        Window topUnder = None;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        // Asked of the root window, so that the place and the top-level
        // window under the pointer come in one answer. The buttons come also
        // when the pointer is on another screen, its place only on the
        // window's. The side buttons the server does not report: they count
        // as up, since a side button SDL takes for down when it is up loses
        // its next press, and one it takes for up when it is down only loses
        // a release it no longer follows.
        const bool sameScreen =
            XQueryPointer(display, attributes.root, &root, &topUnder, &rootX, &rootY, &x, &y, &mask) != 0;
        if (mask & Button1Mask)
            pointer.buttons |= SDL_BUTTON_LMASK;
        if (mask & Button2Mask)
            pointer.buttons |= SDL_BUTTON_MMASK;
        if (mask & Button3Mask)
            pointer.buttons |= SDL_BUTTON_RMASK;
        Window child = 0;
        if (!sameScreen ||
            XTranslateCoordinates(display, root, xwindow, rootX, rootY, &pointer.x, &pointer.y, &child) == 0)
            return pointer;
        // A window another one covers, or that is minimized (unmapped, or
        // kept mapped by a window manager that says it is hidden), has the
        // place under its area but not the pointer.
        pointer.overWindow = pointer.x >= 0 && pointer.y >= 0 && pointer.x < attributes.width &&
                             pointer.y < attributes.height && attributes.map_state == IsViewable &&
                             (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) == 0 && topUnder != None &&
                             topUnder == TopLevelOf(display, xwindow);
        return pointer;
    }
#endif
    int width = 0;
    int height = 0;
    AskWindowSystemSize(window, width, height);
    pointer.buttons = SDL_GetMouseState(&pointer.x, &pointer.y);
    pointer.overWindow = SDL_GetMouseFocus() == window && pointer.x >= 0 && pointer.y >= 0 && pointer.x < width &&
                         pointer.y < height;
    return pointer;
}

void ReportPointerPlace(SDL_Window* window, int x, int y)
{
#ifdef ZU_HAVE_X11
    // The server reports no move for a pointer that does not move, and the
    // pointer is the player's: it is not moved to make one. The move goes
    // into SDL's own queue of what the server sent, after the leave that
    // has SDL take its place as new.
    Display* display = nullptr;
    Window xwindow = 0;
    if (GetX11Window(window, display, xwindow)) {
        XEvent motion = PointerEvent(display, xwindow, MotionNotify, x, y);
        XPutBackEvent(display, &motion);
        PutBackLeave(window, display, xwindow, x, y);
    }
#else
    (void)window;
    (void)x;
    (void)y;
#endif
}

void ReportPointerAway(SDL_Window* window)
{
#ifdef ZU_HAVE_X11
    // The leave is from where SDL has the pointer (inside the window's area
    // while the pointer is the window's): from another place SDL would
    // report a move there first.
    Display* display = nullptr;
    Window xwindow = 0;
    if (GetX11Window(window, display, xwindow)) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowSize(window, &width, &height);
        PutBackLeave(window, display, xwindow, std::max(0, std::min(x, width - 1)),
                     std::max(0, std::min(y, height - 1)));
    }
#else
    (void)window;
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
