// The window's input: a handler of the overload table decides an event in
// place of the window's routing; presses that nothing took start a drag.
#include "zu/gui/DragLimits.h"
#include "zu/gui/ScriptHandlersCall.h"
#include "zu/gui/Window.h"

namespace zu::gui {

// The base handles the action first, so a script sees it only after the base's own reaction.
void CWindow::OnChildAction(const char* action, CWidget* widget)
{
    CBaseWindow::OnChildAction(action, widget);
    if (!m_Handlers.GetLua())
        return;
    // The action script is used only while no table is named. Once a table is set, a missing
    // handler in it does not bring the action script back.
    if (m_Handlers.GetTable().empty()) {
        if (!m_ActionScript.empty())
            zu::lua::CallGivenScript(m_Handlers.GetLua(), zu::lua::NamedBy("on_action_script"), m_ActionScript.c_str(),
                                     this, action, widget);
        return;
    }
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnChildAction, name))
        m_Handlers.Call<void>(name, this, action, widget);
}

bool CWindow::OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast)
{
    CScriptHandlers::Name name;
    // The handler's result is returned as it is: false does not fall back to the base. The
    // character reaches the script as an int.
    if (m_Handlers.Find(CScriptHandlers::HandlerOnChar, name))
        return m_Handlers.Call<bool>(name, this, int(character), keyboardState, platformWord, broadcast);
    return CBaseWindow::OnChar(character, keyboardState, platformWord, broadcast);
}

bool CWindow::OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast)
{
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnKeyDown, name))
        return m_Handlers.Call<bool>(name, this, key, keyboardState, platformWord, broadcast);
    return CBaseWindow::OnKeyDown(key, keyboardState, platformWord, broadcast);
}

bool CWindow::OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast)
{
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnKeyUp, name))
        return m_Handlers.Call<bool>(name, this, key, keyboardState, platformWord, broadcast);
    return CBaseWindow::OnKeyUp(key, keyboardState, platformWord, broadcast);
}

bool CWindow::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    if (m_Dragging) {
        // The press point stays fixed for the whole drag, and each move adds the distance from it
        // to the current absolute position. With the window at x 100, a press at 10 and a move at
        // 14 ask for 104.
        const zu::misc::Vector<float> old = GetAbsPos(true);
        const zu::misc::Vector<float> moved = KeepInsideSource(
            zu::misc::Vector<float>(old.x + (float(position.x) - m_PressPoint.x),
                                    old.y + (float(position.y) - m_PressPoint.y)),
            GetSize());
        // The limit applies to the absolute position, but the offset is what gets set, so only the
        // permitted difference is added. If 104 is cut to 102, the offset grows by 2.
        SetOffset(GetOffset().x + (moved.x - old.x), GetOffset().y + (moved.y - old.y));
        return true;
    }
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnMouseMove, name))
        return m_Handlers.Call<bool>(name, this, position, keyboardState, broadcast);
    return CBaseWindow::OnMouseMove(position, keyboardState, broadcast);
}

bool CWindow::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                          bool broadcast)
{
    CScriptHandlers::Name name;
    // Handler and base feed the same test below, so a handler that returns true also keeps a drag
    // from starting, while false leaves the press free for one.
    const bool taken = m_Handlers.Find(CScriptHandlers::HandlerOnMouseDown, name)
                           ? m_Handlers.Call<bool>(name, this, position, int(button), keyboardState, broadcast)
                           : CBaseWindow::OnMouseDown(position, button, keyboardState, broadcast);
    if (taken)
        return true;
    // A broadcast press is never claimed here, even when it lies inside the window.
    if (broadcast)
        return false;
    if (!IsInside(position) || !m_CanDrag)
        return false;
    // The button is not checked, so any of them can start a drag. Returning true reports the press
    // as taken.
    m_Dragging = true;
    m_PressPoint = zu::misc::Vector<float>(float(position.x), float(position.y));
    return true;
}

bool CWindow::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                        bool broadcast)
{
    // Cleared before the handler runs, so the drag is over whatever the script returns. Unlike a
    // drag's moves, the release still goes on to the handler or the base.
    m_Dragging = false;
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnMouseUp, name))
        return m_Handlers.Call<bool>(name, this, position, int(button), keyboardState, broadcast);
    return CBaseWindow::OnMouseUp(position, button, keyboardState, broadcast);
}

void CWindow::CancelPress()
{
    // The overload table is not consulted here. With the flag cleared, the next move is routed
    // normally again.
    m_Dragging = false;
    CBaseWindow::CancelPress();
}

bool CWindow::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnDoubleClick, name))
        return m_Handlers.Call<bool>(name, this, position, keyboardState, broadcast);
    return CBaseWindow::OnDoubleClick(position, keyboardState, broadcast);
}

bool CWindow::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast)
{
    // The drag flag is not looked at, so the wheel reaches the handler or the base even during a
    // drag.
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerOnMouseWheel, name))
        return m_Handlers.Call<bool>(name, this, position, delta, keyboardState, broadcast);
    return CBaseWindow::OnMouseWheel(position, delta, keyboardState, broadcast);
}

} // namespace zu::gui
