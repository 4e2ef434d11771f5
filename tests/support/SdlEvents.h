#pragma once
// SDL events as the system's queue delivers them, for the tests of the
// event translation and of the shell.
#include <SDL.h>

#include <cstdint>

namespace zu::test {

SDL_Event KeyEvent(uint32_t type, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = KMOD_NONE);
SDL_Event TextEvent(const char* text);
SDL_Event MotionEvent(int x, int y, uint32_t buttons);
SDL_Event ButtonEvent(uint32_t type, uint8_t button, int x, int y);
// The mouse at (7, 30) of the window.
SDL_Event WheelEvent(int horizontal, int vertical, uint32_t direction = SDL_MOUSEWHEEL_NORMAL);
SDL_Event WindowEvent(uint8_t what);
// X11's own events, as SDL hands them over (SDL_SYSWMEVENT) before the
// events it makes of them, made at a time of the X server's: a key press
// (made in a group of the keyboard's layouts, 0 the first), a move of the
// pointer, and the window manager's close request (WM_DELETE_WINDOW, whose
// time 0 is X11's CurrentTime). Each event holds its message for the rest
// of the run. Of no display: nothing can be asked of the X server.
SDL_Event X11KeyPressEvent(uint32_t serverTime, int group = 0);
SDL_Event X11MotionEvent(uint32_t serverTime);
SDL_Event X11CloseRequestEvent(uint32_t serverTime);

} // namespace zu::test
