#include "support/SdlEvents.h"

#include <cstring>
#include <deque>

// Last: with X11 it brings Xlib, whose macros take common names.
#include <SDL_syswm.h>

namespace zu::test {

SDL_Event KeyEvent(uint32_t type, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event TextEvent(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event MotionEvent(int x, int y, uint32_t buttons)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttons;
    return event;
}

SDL_Event ButtonEvent(uint32_t type, uint8_t button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event WheelEvent(int horizontal, int vertical, uint32_t direction)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = horizontal;
    event.wheel.y = vertical;
    event.wheel.direction = direction;
    event.wheel.mouseX = 7;
    event.wheel.mouseY = 30;
    return event;
}

SDL_Event WindowEvent(uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

namespace {

enum class XKind
{
    KeyPressed,
    Moved,
    CloseRequest,
};

// SDL copies the message it points to as the event is queued; a test may
// keep the event and queue it later.
SDL_Event X11Event(XKind kind, uint32_t serverTime, int group = 0)
{
    static std::deque<SDL_SysWMmsg> messages;
    SDL_SysWMmsg& message = messages.emplace_back();
    message = SDL_SysWMmsg{};
    SDL_VERSION(&message.version);
#if defined(SDL_VIDEO_DRIVER_X11)
    message.subsystem = SDL_SYSWM_X11;
    XEvent& x = message.msg.x11.event;
    switch (kind) {
    case XKind::KeyPressed:
        x.type = KeyPress;
        x.xkey.time = serverTime;
        // XKB keeps the group in the state's bits 13 and 14.
        x.xkey.state = unsigned(group) << 13;
        break;
    case XKind::Moved:
        x.type = MotionNotify;
        x.xmotion.time = serverTime;
        break;
    case XKind::CloseRequest:
        // The atoms are the server's; the translator knows the request by
        // the close SDL makes of it.
        x.type = ClientMessage;
        x.xclient.format = 32;
        x.xclient.data.l[1] = long(serverTime);
        break;
    }
#else
    (void)kind;
    (void)serverTime;
    (void)group;
#endif
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    return event;
}

} // namespace

SDL_Event X11KeyPressEvent(uint32_t serverTime, int group)
{
    return X11Event(XKind::KeyPressed, serverTime, group);
}

SDL_Event X11MotionEvent(uint32_t serverTime)
{
    return X11Event(XKind::Moved, serverTime);
}

SDL_Event X11CloseRequestEvent(uint32_t serverTime)
{
    return X11Event(XKind::CloseRequest, serverTime);
}

} // namespace zu::test
