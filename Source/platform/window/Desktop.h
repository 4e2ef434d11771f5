#pragma once
// The main display and the mouse, in screen pixels with the origin at the
// main display's top-left corner and y growing downwards.

namespace zu::platform::window {

// The main display's size in its current mode; false (0 × 0) when the video
// system cannot tell.
bool GetDesktopSize(int& width, int& height);

// The part of the main display that windows may use (less the panels a
// desktop keeps for itself); false (0 × 0) when the video system cannot tell.
bool GetUsableDesktopSize(int& width, int& height);

// Where the mouse is, wherever it is on the screen.
void GetGlobalMousePosition(int& x, int& y);

// Moves the mouse pointer to a screen point.
void WarpMouse(int x, int y);

} // namespace zu::platform::window
