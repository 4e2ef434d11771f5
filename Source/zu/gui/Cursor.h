#pragma once
// The mouse cursor the player sees: the kind wanted for this frame and the
// last mouse position in GUI coordinates. The widget manager hands it every
// mouse move before the widgets see the move, so the kind falls back to the
// pointer and a widget under the mouse can ask for its own kind in its move
// handler.
#include "zu/misc/Vector.h"

namespace zu::gui {

class CCursor
{
public:
    enum Cursors
    {
        CursorPointer = 0,
        CursorHand = 1,
        CursorText = 2,
        CursorHourglass = 3,
        CursorCustom = 4,
        CursorNone = 5,
    };

    void SetCursor(Cursors kind) { m_Kind = kind; }
    Cursors GetCursor() const { return m_Kind; }
    // A hidden cursor also keeps its kind against mouse moves.
    void HideCursor(bool hidden) { m_Hidden = hidden; }
    bool IsHidden() const { return m_Hidden; }
    // Unless hidden the kind becomes the pointer; the position is stored either way.
    void OnMouseMove(const zu::misc::Vector<int>& position);
    zu::misc::Vector<int> GetPosition() const { return m_Position; }

private:
    Cursors m_Kind = CursorNone;
    bool m_Hidden = false;
    zu::misc::Vector<int> m_Position;
};

// The one cursor, created on first use and never destroyed.
class g_Cursor
{
public:
    static CCursor* Instance();
};

} // namespace zu::gui
