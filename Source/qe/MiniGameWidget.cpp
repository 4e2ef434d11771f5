/*
 * Turns the toolkit's calls on the widget into calls of Lua functions and falls back on CWidget
 * where Lua does not take over. Input goes through ForwardInput to AskEvent, which also serves the
 * preferred size; updates and child actions need no answer and go through CallEvent. Both fetch
 * the state through GetLua at the moment of the call. SetOnLoadScriptName attaches the state, and
 * Load calls it last, once the group name is set.
 */
#include "qe/MiniGameWidget.h"

#include "qe/Identifier.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"
#include "zu/misc/unicode.h"

#include <algorithm>

namespace sminigames {

namespace {

// Constructing this constant does the registering, during static initialization; it must stay
// although nothing refers to it by name.
const zu::gui::loader::WidgetRegisterer<CMiniGameWidget> minigame_widget("minigame_widget");

} // namespace

void InitLua(zu::lua::CLua*& lua, const std::string& name)
{
    zu::lua::CLua* const registered = zu::lua::CLua::GetLua(name);
    if (lua != nullptr && lua == registered)
        return;
    lua = registered;
}

CMiniGameWidget::CMiniGameWidget() : CWidget(IdString(), 0, 0) {}

CMiniGameWidget::CMiniGameWidget(const std::wstring& id)
    : CWidget(qe::MakeId(zu::misc::WStringToANSI(id)), 0, 0)
{
}

CMiniGameWidget::~CMiniGameWidget() = default;

zu::lua::CLua* CMiniGameWidget::GetLua() const
{
    // Once dropped here, the pointer stays null even if a new state takes the same name, until
    // SetOnLoadScriptName attaches the widget again.
    if (m_Lua != nullptr && zu::lua::CLua::GetLua(m_LuaName) != m_Lua)
        m_Lua = nullptr;
    return m_Lua;
}

template <class R, class... Arguments>
bool CMiniGameWidget::AskEvent(const zu::lua::NamedBy& setter, const std::string& eventName, R& result,
                               const Arguments&... arguments) const
{
    zu::lua::CLua* const lua = GetLua();
    if (lua == nullptr || eventName.empty())
        return false;
    const std::string function = m_GroupScriptName + eventName;
    // Lua gets the widget as a view it does not own.
    CMiniGameWidget* const self = const_cast<CMiniGameWidget*>(this);
    // The cast above is needed because this method is const for the sake of GetPreferredSize; the
    // function gets a widget it can change even while only a size is asked for.
    result = zu::lua::CallGivenScript<R>(lua, setter, function.c_str(), self, arguments...);
    return true;
}

template <class... Arguments>
void CMiniGameWidget::CallEvent(const zu::lua::NamedBy& setter, const std::string& eventName,
                                const Arguments&... arguments) const
{
    zu::lua::CLua* const lua = GetLua();
    if (lua == nullptr || eventName.empty())
        return;
    const std::string function = m_GroupScriptName + eventName;
    CMiniGameWidget* const self = const_cast<CMiniGameWidget*>(this);
    zu::lua::CallGivenScript(lua, setter, function.c_str(), self, arguments...);
}

template <class DefaultHandling, class... Arguments>
bool CMiniGameWidget::ForwardInput(const zu::lua::NamedBy& setter, const std::string& eventName,
                                   DefaultHandling defaultHandling, const Arguments&... arguments)
{
    bool taken = false;
    if (AskEvent(setter, eventName, taken, arguments...) && taken)
        return true;
    // Reached without a state or an event name, or when the function did not answer true, so
    // CWidget sees an event only after Lua has declined it. The handler runs before this returns,
    // so its by-reference captures are still alive.
    return defaultHandling();
}

zu::misc::Vector<float> CMiniGameWidget::GetPreferredSize() const
{
    const zu::misc::Vector<float> preferred = CWidget::GetPreferredSize();
    zu::misc::Vector<float> answer;
    if (!AskEvent(zu::lua::NamedBy("SetOnPreferredSizeScriptName"), m_OnPreferredSizeScriptName, answer))
        return preferred;
    // Lua can enlarge the size CWidget computed but not shrink it: with a preferred (100, 80), an
    // answer of (120, 50) gives (120, 80).
    return zu::misc::Vector<float>(std::max(answer.x, preferred.x), std::max(answer.y, preferred.y));
}

void CMiniGameWidget::OnChildAction(const char* action, zu::gui::CWidget* widget)
{
    // Lua hears of the action first, but its answer is dropped, so it cannot keep the action from
    // CWidget.
    CallEvent(zu::lua::NamedBy("SetOnChildActionScriptName"), m_OnChildActionScriptName, action, widget);
    CWidget::OnChildAction(action, widget);
}

bool CMiniGameWidget::OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast)
{
    // The CWidget:: qualifier matters here and in the handlers below: an unqualified call would
    // dispatch back to this override and recurse without end.
    const auto byDefault = [&] { return CWidget::OnChar(character, keyboardState, platformWord, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnCharScriptName"), m_OnCharScriptName, byDefault,
                        character, keyboardState, platformWord, broadcast);
}

bool CMiniGameWidget::OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnKeyDown(key, keyboardState, platformWord, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnKeyDownScriptName"), m_OnKeyDownScriptName, byDefault,
                        key, keyboardState, platformWord, broadcast);
}

bool CMiniGameWidget::OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnKeyUp(key, keyboardState, platformWord, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnKeyUpScriptName"), m_OnKeyUpScriptName, byDefault,
                        key, keyboardState, platformWord, broadcast);
}

bool CMiniGameWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnMouseMove(position, keyboardState, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnMouseMoveScriptName"), m_OnMouseMoveScriptName, byDefault,
                        position, keyboardState, broadcast);
}

bool CMiniGameWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                  bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnMouseDown(position, button, keyboardState, broadcast); };
    // Lua gets the button as a plain integer, while the default handling keeps the enum value.
    return ForwardInput(zu::lua::NamedBy("SetOnMouseDownScriptName"), m_OnMouseDownScriptName, byDefault,
                        position, int(button), keyboardState, broadcast);
}

bool CMiniGameWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnMouseUp(position, button, keyboardState, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnMouseUpScriptName"), m_OnMouseUpScriptName, byDefault,
                        position, int(button), keyboardState, broadcast);
}

bool CMiniGameWidget::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnDoubleClick(position, keyboardState, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnDoubleClickScriptName"), m_OnDoubleClickScriptName, byDefault,
                        position, keyboardState, broadcast);
}

bool CMiniGameWidget::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState,
                                   bool broadcast)
{
    const auto byDefault = [&] { return CWidget::OnMouseWheel(position, delta, keyboardState, broadcast); };
    return ForwardInput(zu::lua::NamedBy("SetOnMouseWheelScriptName"), m_OnMouseWheelScriptName, byDefault,
                        position, delta, keyboardState, broadcast);
}

void CMiniGameWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CWidget::Load(node, templates);
    if (node.IsValue("script_name_group"))
        m_GroupScriptName = node.GetValue("script_name_group");
    const std::string stateName = node.GetValue("lua");
    const std::string onLoadName = node.GetValue("on_load_script");
    // Comes last because it can run the on-load function at once, and that function may already
    // rely on the group name and on what CWidget loaded. Loading again attaches and calls again.
    SetOnLoadScriptName(onLoadName, stateName);
}

void CMiniGameWidget::DoUpdate()
{
    CallEvent(zu::lua::NamedBy("SetOnUpdateScriptName"), m_OnUpdateScriptName);
}

void CMiniGameWidget::SetOnLoadScriptName(const std::string& onLoadName, const std::string& stateName)
{
    m_OnLoadScriptName = onLoadName;
    InitLua(m_Lua, stateName);
    // The name must change together with the pointer and before the call below: events raised by
    // the on-load function go through GetLua, which would look up the old name, find another state
    // and drop the new pointer.
    m_LuaName = stateName;
    if (m_Lua == nullptr || m_OnLoadScriptName.empty())
        return;
    // Called by its bare name: the group prefix is only for the events.
    zu::lua::CallGivenScript(m_Lua, zu::lua::NamedBy("SetOnLoadScriptName"), m_OnLoadScriptName.c_str(), this);
}

std::string CMiniGameWidget::GetLuaTableName() const
{
    // The last character is cut whatever it is, so "puzzle" would give "puzzl": the group name is
    // expected to end in its separator. A lone "." comes back unchanged.
    if (m_GroupScriptName.size() >= 2)
        return m_GroupScriptName.substr(0, m_GroupScriptName.size() - 1);
    return m_GroupScriptName;
}

// The parent is told within this call, so SetGameResult has to come first for the parent to find
// the result.
void CMiniGameWidget::OnEndGame()
{
    if (zu::gui::CBaseWidget* const parent = GetParentWidget())
        parent->OnChildAction("end_game", this);
}

} // namespace sminigames
