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

} // namespace zu::test
