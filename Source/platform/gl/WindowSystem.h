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

// The pointer as the window system has it now.
struct Pointer
{
    // Which of its buttons are down (SDL_BUTTON masks).
    uint32_t buttons = 0;
    // Whether it stands over the window's drawing area with nothing in
    // between (the window is shown, and no other window covers the place),
    // and where, also when not (from the area's top left corner, in pixels).
    bool overWindow = false;
    int x = 0;
    int y = 0;
};

// SDL knows what was reported to its windows: a release made while another
// client held the pointer (a box, under a window manager) it never hears
// of, nor the moves made over another window. On X11 the server is asked,
// and the side buttons, which it does not report, count as up; elsewhere
// SDL's answer is all there is.
Pointer AskPointer(SDL_Window* window);

// Has SDL take this place of the window's drawing area (from its top left
// corner) for the pointer's, and report it as a move at its next pump. SDL
// gives its clicks the place of the last move it took, and takes no move to
// the place it last heard the pointer enter at: on X11, a pointer that was
// let go over another window (a box's) and came back with no further move
// would leave the next clicks where it was let go. Call this with the place
// the window system has (AskPointer), for a pointer over the window. The
// pointer itself is never moved: a move made since is reported after this
// one. Only on X11; elsewhere SDL follows the pointer itself.
void ReportPointerPlace(SDL_Window* window, int x, int y);

// Has SDL take the pointer for gone from the window, with no move reported:
// the next time the pointer comes onto the window SDL takes the place it
// comes at, as for a pointer that had left. For a pointer that the window
// system has elsewhere (AskPointer). Only on X11, as above.
void ReportPointerAway(SDL_Window* window);

// Has SDL hear the release of a button on the window as the window system
// would have reported it: SDL counts the button as up from then on (it
// drops the press of a button it counts as down) and reports the release
// as any other, at its next pump. False where that cannot be done.
bool ReportButtonRelease(SDL_Window* window, uint8_t button);

} // namespace zu::platform::gl
