#pragma once
// A child widget whose behaviour is written in Lua: its input handlers, its
// reaction to its children's actions, its drawing and its update are the
// functions of an overload table in a named script state (ScriptHandlers.h).
// Layouts create it with the tag "lua_widget"; scripts construct it directly.
//
// Unlike a window's, a handler here adds to the default: true ends the
// event, false (or an error, or a result that is not a boolean) lets the
// widget's default run. The table named in a layout acts as a class: its
// __CreateInstance function may name another table for this one widget.
#include "zu/gui/ScriptHandlers.h"
#include "zu/gui/Widget.h"

#include <string>

namespace zu::gui {

class CLuaWidget : public CWidget
{
public:
    // No script state until Load or SetLua names one.
    explicit CLuaWidget(const IdString& id = IdString(), uint32_t layer = 0, int broadcastMask = 0);

    // The child-widget keys, the state of "lua" and the table of
    // "lua_overload_table"; then the table's Load function, when it has one,
    // with the widget, the node and the templates.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // The state registered under the name (none for an unknown name).
    void SetLua(const std::string& name);
    // The table; with a state, the table's __CreateInstance is asked for the
    // name of the table to use instead (an empty answer keeps this one).
    void SetOverloadTable(const std::string& table);
    const char* GetOverloadTable() const { return m_Handlers.GetTable().c_str(); }

    // The widget base's update and drawing, for handlers that want the
    // default and still end the event.
    void BaseDoUpdate() { CWidget::DoUpdate(); }
    void BaseDoDraw(zu::graphics::CRenderer* renderer) const { CWidget::DoDraw(renderer); }

    // True from the handler stops the action; otherwise it goes on to the parent.
    void OnChildAction(const char* action, CWidget* widget) override;
    bool OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    bool OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    // The handler gets the widget as a constant object; false draws the children after it.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    void DoUpdate() override;

private:
    // The handler's answer: true when it ran and returned true.
    template <class... A>
    bool Handle(CScriptHandlers::Handler handler, const A&... arguments) const;

    CScriptHandlers m_Handlers;
};

} // namespace zu::gui
