#pragma once
// What becomes of the window's requests of size and place. Where a window
// manager runs it takes them and carries them out in its own time, maybe
// after SDL has returned; where none runs they take effect at once, except
// full screen, which only a window manager carries out. SDL answers with
// what it asked for, so the window system itself is asked (on X11, the
// server). Elsewhere SDL's answer is all there is.
#include <cstdint>

struct SDL_Window;
struct SDL_Rect;

namespace zu::platform::gl {

// The size of the window's drawing area as the window system has it now.
void AskWindowSystemSize(SDL_Window* window, int& width, int& height);

// Whether a window manager carries out the window's requests (on X11: a
// client redirects the requests made of the screen's top-level windows,
// also while it does not answer). False where the system cannot tell.
bool HasWindowManager(SDL_Window* window);

// Gives the window this place and size at once, as a window manager would
// have: only for a screen without one. False where it cannot be done.
bool PlaceWindow(SDL_Window* window, const SDL_Rect& rect);

// Which of the pointer's buttons are down now (SDL_BUTTON masks), as the
// window system has it. SDL knows what was reported to its windows: a
// release made while another client held the pointer (a box, under a window
// manager) it never hears of. On X11 the server is asked, and the side
// buttons, which it does not report, count as up; elsewhere SDL's answer is
// all there is.
uint32_t AskButtons(SDL_Window* window);

// Has SDL hear the release of a button on the window as the window system
// would have reported it: SDL counts the button as up from then on (it
// drops the press of a button it counts as down) and reports the release
// as any other, at its next pump. False where that cannot be done.
bool ReportButtonRelease(SDL_Window* window, uint8_t button);

} // namespace zu::platform::gl
