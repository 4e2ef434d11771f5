#pragma once
// The system's mouse cursor over the program's window.

namespace zu::platform::window {

enum class CursorShape
{
    Arrow,
    PointingHand,
    IBeam,
};

// Hides or shows the cursor over the window (elsewhere it stays the system's).
void ShowSystemCursor(bool show);

// Gives the cursor a shape; it keeps it while hidden.
void SetSystemCursorShape(CursorShape shape);

} // namespace zu::platform::window
