#include "zu/gui/Cursor.h"

namespace zu::gui {

void CCursor::OnMouseMove(const zu::misc::Vector<int>& position)
{
    if (!m_Hidden)
        m_Kind = CursorPointer;
    m_Position = position;
}

CCursor* g_Cursor::Instance()
{
    static CCursor* const cursor = new CCursor();
    return cursor;
}

} // namespace zu::gui
