#pragma once
// What the Mac shell does to its window beyond the GL layer's size and
// full-screen state (platform/gl/Window.h): title, placement, stacking and
// minimizing. Each acts on the open window and does nothing without one.
#include <string>

namespace zu::platform::window {

// The title bar's text, UTF-8.
void SetWindowTitle(const std::string& title);

// Centres the window on the main display.
void CenterWindow();

// Brings the window to the front and gives it the keyboard focus.
void RaiseWindow();

void MinimizeWindow();

// The screen position of the drawing area's top-left corner; false (0, 0)
// without a window.
bool GetWindowPosition(int& x, int& y);

// The frame the window system draws around the drawing area (title bar and
// borders); 0 where it does not say, or without a window.
void GetWindowFrameSize(int& top, int& left, int& bottom, int& right);

// Shows one all-black frame in the window, in place of the fade the Mac
// lowered over the screen while it changed modes.
void ShowBlackFrame();

} // namespace zu::platform::window
