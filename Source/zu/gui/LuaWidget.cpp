/*
 * Lets Lua functions answer a widget's events before the CWidget defaults do. Load or the setters
 * first choose a script state and then a table inside it, and both are kept in m_Handlers, which
 * the event methods share. An event goes through Handle, which looks for the matching function and
 * calls it with the widget and the event's arguments. Only an answer of true keeps the CWidget
 * version from running.
 */
#include "zu/gui/LuaWidget.h"

#include "zu/graphics/Renderer.h"
#include "zu/gui/ScriptHandlersCall.h"
#include "zu/lua/Lua.h"

namespace zu::gui {

CLuaWidget::CLuaWidget(const IdString& id, uint32_t layer, int broadcastMask) : CWidget(id, layer, broadcastMask) {}

void CLuaWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // The base loads first, so the script's Load function, called last, finds the widget's own
    // settings already applied.
    CWidget::Load(node, templates);
    // The state has to be set before the table, because SetOverloadTable checks the table and
    // calls __CreateInstance in that state.
    SetLua(node.GetValue("lua"));
    SetOverloadTable(node.GetValue("lua_overload_table"));
    // The name is composed after SetOverloadTable, so when __CreateInstance named another table,
    // it is that table's Load that runs.
    CScriptHandlers::Name name;
    // Looked up each time: a table's Load runs once per widget.
    if (m_Handlers.IsActive() && m_Handlers.Compose(zu::lua::ScriptName("Load"), name) &&
        m_Handlers.GetLua()->IsLuaFunctionExist(name))
        m_Handlers.Call<void>(name, this, &node, &templates);
}

void CLuaWidget::SetLua(const std::string& name)
{
    m_Handlers.SetLua(zu::lua::CLua::GetLua(name));
}

void CLuaWidget::SetOverloadTable(const std::string& table)
{
    // Set before the check and the call below, as both work on the table currently held. It also
    // stays in force when the method returns early.
    m_Handlers.SetTable(table);
    CScriptHandlers::Name name;
    // A table that is not there is reported by CheckTable: nothing to ask.
    if (!m_Handlers.CheckTable() || !m_Handlers.Compose(zu::lua::ScriptName("__CreateInstance"), name))
        return;
    // With table "Slot" and an answer of "Slot_1", later handler lookups go to "Slot_1"; with an
    // empty answer they stay with "Slot".
    const std::string instance = m_Handlers.Call<std::string>(name);
    if (!instance.empty())
        m_Handlers.SetTable(instance);
}

template <class... A>
bool CLuaWidget::Handle(CScriptHandlers::Handler handler, const A&... arguments) const
{
    CScriptHandlers::Name name;
    // Find comes first because it supplies the name that Call runs. When it fails, nothing is
    // called and the caller goes on to the default.
    return m_Handlers.Find(handler, name) && m_Handlers.Call<bool>(name, arguments...);
}

void CLuaWidget::OnChildAction(const char* action, CWidget* widget)
{
    if (!Handle(CScriptHandlers::HandlerOnChildAction, this, action, widget))
        CWidget::OnChildAction(action, widget);
}

bool CLuaWidget::OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast)
{
    // The character is passed to the script as a number. The || skips the base once the handler
    // returns true; otherwise the base's answer is the result.
    return Handle(CScriptHandlers::HandlerOnChar, this, int(character), keyboardState, platformWord, broadcast) ||
           CWidget::OnChar(character, keyboardState, platformWord, broadcast);
}

bool CLuaWidget::OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast)
{
    return Handle(CScriptHandlers::HandlerOnKeyDown, this, key, keyboardState, platformWord, broadcast) ||
           CWidget::OnKeyDown(key, keyboardState, platformWord, broadcast);
}

bool CLuaWidget::OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast)
{
    return Handle(CScriptHandlers::HandlerOnKeyUp, this, key, keyboardState, platformWord, broadcast) ||
           CWidget::OnKeyUp(key, keyboardState, platformWord, broadcast);
}

bool CLuaWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return Handle(CScriptHandlers::HandlerOnMouseMove, this, position, keyboardState, broadcast) ||
           CWidget::OnMouseMove(position, keyboardState, broadcast);
}

bool CLuaWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                             bool broadcast)
{
    // The button reaches the script as its integer value, while the base still gets the enum.
    return Handle(CScriptHandlers::HandlerOnMouseDown, this, position, int(button), keyboardState, broadcast) ||
           CWidget::OnMouseDown(position, button, keyboardState, broadcast);
}

bool CLuaWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                           bool broadcast)
{
    return Handle(CScriptHandlers::HandlerOnMouseUp, this, position, int(button), keyboardState, broadcast) ||
           CWidget::OnMouseUp(position, button, keyboardState, broadcast);
}

bool CLuaWidget::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return Handle(CScriptHandlers::HandlerOnDoubleClick, this, position, keyboardState, broadcast) ||
           CWidget::OnDoubleClick(position, keyboardState, broadcast);
}

bool CLuaWidget::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast)
{
    return Handle(CScriptHandlers::HandlerOnMouseWheel, this, position, delta, keyboardState, broadcast) ||
           CWidget::OnMouseWheel(position, delta, keyboardState, broadcast);
}

void CLuaWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    if (!Handle(CScriptHandlers::HandlerDoDraw, static_cast<const CLuaWidget*>(this), renderer))
        CWidget::DoDraw(renderer);
}

void CLuaWidget::DoUpdate()
{
    if (!Handle(CScriptHandlers::HandlerDoUpdate, this))
        CWidget::DoUpdate();
}

} // namespace zu::gui
