#pragma once
// The mini-game widget: a widget whose behaviour lives in Lua. Every input
// event, the per-frame update, the preferred size and the actions of its
// children go to Lua functions of a script state the widget names; the
// functions build the child widgets, decide what an event does, store the
// game's result on the widget and end the game by raising "end_game" to
// the widget's parent, which then reads the result. The widget draws
// nothing of its own: what shows are its children.
//
// An event's function is the group name followed directly by the event's
// name ("puzzle." and "OnMouseDown" call puzzle.OnMouseDown) and gets the
// widget first, then the event's own arguments; an input function that
// answers true takes the event, anything else leaves it to the default
// handling (the children). An empty event name calls nothing. The on-load
// function is called by its bare name.
//
// Layouts create it by the kind "minigame_widget" (attributes
// "script_name_group", "lua" and "on_load_script"); scripts create it and
// set the event names themselves.
//
// The widget does not own its script state, and does not keep one that has
// gone away: a state that is no longer registered under its name counts as
// none, so a widget that outlives its level calls nothing.
#include "zu/gui/Widget.h"

#include <string>

namespace zu::lua {
class CLua;
class NamedBy;
}

namespace sminigames {

class CMiniGameWidget : public zu::gui::CWidget
{
public:
    // An empty id, layer 0, no broadcast events; no state, empty names.
    CMiniGameWidget();
    // The same with the id converted from the wide text.
    explicit CMiniGameWidget(const std::wstring& id);
    ~CMiniGameWidget() override;

    // The on-preferred-size function's vector, each component at least 0;
    // (0, 0) when no function is called or it does not answer a vector.
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The on-child-action function, then the parent, always.
    void OnChildAction(const char* action, zu::gui::CWidget* widget) override;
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
    // The widget's keys, then "script_name_group" (kept when absent), "lua"
    // and "on_load_script", which attach the widget and run the on-load function.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // The on-update function; the toolkit updates the children itself.
    void DoUpdate() override;

    virtual void SetGameResult(float result) { m_GameResult = result; }
    // 0 until the first SetGameResult.
    float GetGameResult() const { return m_GameResult; }

    // Stores the on-load name, attaches the widget to the state registered
    // under stateName (none when there is no such state) and, with a state
    // and a name, calls the on-load function with the widget.
    void SetOnLoadScriptName(const std::string& onLoadName, const std::string& stateName);
    const std::string& GetOnLoadScriptName() const { return m_OnLoadScriptName; }

    // The event names; setters only store.
    const std::string& GetOnCharScriptName() const { return m_OnCharScriptName; }
    void SetOnCharScriptName(const std::string& name) { m_OnCharScriptName = name; }
    const std::string& GetOnKeyDownScriptName() const { return m_OnKeyDownScriptName; }
    void SetOnKeyDownScriptName(const std::string& name) { m_OnKeyDownScriptName = name; }
    const std::string& GetOnKeyUpScriptName() const { return m_OnKeyUpScriptName; }
    void SetOnKeyUpScriptName(const std::string& name) { m_OnKeyUpScriptName = name; }
    const std::string& GetOnMouseMoveScriptName() const { return m_OnMouseMoveScriptName; }
    void SetOnMouseMoveScriptName(const std::string& name) { m_OnMouseMoveScriptName = name; }
    const std::string& GetOnMouseDownScriptName() const { return m_OnMouseDownScriptName; }
    void SetOnMouseDownScriptName(const std::string& name) { m_OnMouseDownScriptName = name; }
    const std::string& GetOnMouseUpScriptName() const { return m_OnMouseUpScriptName; }
    void SetOnMouseUpScriptName(const std::string& name) { m_OnMouseUpScriptName = name; }
    const std::string& GetOnDoubleClickScriptName() const { return m_OnDoubleClickScriptName; }
    void SetOnDoubleClickScriptName(const std::string& name) { m_OnDoubleClickScriptName = name; }
    const std::string& GetOnMouseWheelScriptName() const { return m_OnMouseWheelScriptName; }
    void SetOnMouseWheelScriptName(const std::string& name) { m_OnMouseWheelScriptName = name; }
    const std::string& GetOnUpdateScriptName() const { return m_OnUpdateScriptName; }
    void SetOnUpdateScriptName(const std::string& name) { m_OnUpdateScriptName = name; }
    const std::string& GetGroupScriptName() const { return m_GroupScriptName; }
    void SetGroupScriptName(const std::string& name) { m_GroupScriptName = name; }
    const std::string& GetOnPreferredSizeScriptName() const { return m_OnPreferredSizeScriptName; }
    void SetOnPreferredSizeScriptName(const std::string& name) { m_OnPreferredSizeScriptName = name; }
    const std::string& GetOnChildActionScriptName() const { return m_OnChildActionScriptName; }
    void SetOnChildActionScriptName(const std::string& name) { m_OnChildActionScriptName = name; }

    // The group name without its last character ("puzzle." gives "puzzle")
    // when it has at least two, else the group name itself.
    std::string GetLuaTableName() const;
    // Raises "end_game" with this widget to the parent; nothing without one.
    void OnEndGame();

    // The state the events go to: null when none is held or the one held
    // has gone away.
    zu::lua::CLua* GetLua() const;

private:
    // Calls group name + event name in the state with the widget and the
    // arguments; setter names the method that gives the event name. False,
    // with nothing called, without a state or an event name; otherwise
    // true, with the function's answer in result (R's default when it
    // failed or answered something else). CallEvent ignores the answer.
    template <class R, class... Arguments>
    bool AskEvent(const zu::lua::NamedBy& setter, const std::string& eventName, R& result,
                  const Arguments&... arguments) const;
    template <class... Arguments>
    void CallEvent(const zu::lua::NamedBy& setter, const std::string& eventName,
                   const Arguments&... arguments) const;
    // An input event: true when the function took it, else what the
    // default handling answers.
    template <class DefaultHandling, class... Arguments>
    bool ForwardInput(const zu::lua::NamedBy& setter, const std::string& eventName, DefaultHandling defaultHandling,
                      const Arguments&... arguments);

    std::string m_OnCharScriptName;
    std::string m_OnKeyDownScriptName;
    std::string m_OnKeyUpScriptName;
    std::string m_OnMouseMoveScriptName;
    std::string m_OnMouseDownScriptName;
    std::string m_OnMouseUpScriptName;
    std::string m_OnDoubleClickScriptName;
    std::string m_OnMouseWheelScriptName;
    std::string m_OnUpdateScriptName;
    std::string m_GroupScriptName;
    std::string m_OnPreferredSizeScriptName;
    std::string m_OnChildActionScriptName;
    float m_GameResult = 0;
    std::string m_OnLoadScriptName;
    // Not owned; forgotten once it is no longer the state registered under
    // m_LuaName (the pointer alone cannot tell that it went away).
    mutable zu::lua::CLua* m_Lua = nullptr;
    std::string m_LuaName;
};

// Points lua at the state registered under the name, keeping the one it
// holds when that is it; null when no state has the name. Only the registry
// is asked, so a pointer to a state that went away is never followed.
void InitLua(zu::lua::CLua*& lua, const std::string& name);

} // namespace sminigames
