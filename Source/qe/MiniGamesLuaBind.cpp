// sminigames::LuaBindMiniGames: the sminigames table, with the mini-game
// widget, its pointer class, and g_MainLua, the level's state ("qe_level")
// as it was when the table was declared (nil when there was none).
#include "qe/LuaBind.h"

#include "qe/MiniGameWidget.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/StdString.h"

namespace sminigames {

// The quoted names are what scripts use; renaming a C++ method leaves them as they are, while
// changing one breaks the scripts that call it.
void LuaBindMiniGames(zu::lua::CLua& lua)
{
    using mluabind::Class;
    using W = CMiniGameWidget;
    lua.StartBinding();
    auto& pointer = zu::lua::BindBoostIntrusivePtr<W>("CMiniGameWidgetPtrT");
    // Bound virtual methods still dispatch to the override, so a script's call of OnMouseMove goes
    // through ForwardInput and can call the widget's mouse-move function again; such a function
    // must not call it on its own widget unconditionally. SetOnLoadScriptName is no plain setter
    // either: it takes the state's name as well and can run the function before it returns, so a
    // script sets the group name and event names first if that function needs them.
    auto& widget =
        Class<W>("CMiniGameWidget")
            .Base<zu::gui::CWidget>()
            .Constructor<>()
            .Constructor<const std::wstring&>()
            .Method("SetOnCharScriptName", &W::SetOnCharScriptName)
            .Method("GetOnCharScriptName", &W::GetOnCharScriptName)
            .Method("SetOnKeyDownScriptName", &W::SetOnKeyDownScriptName)
            .Method("GetOnKeyDownScriptName", &W::GetOnKeyDownScriptName)
            .Method("SetOnKeyUpScriptName", &W::SetOnKeyUpScriptName)
            .Method("GetOnKeyUpScriptName", &W::GetOnKeyUpScriptName)
            .Method("SetOnMouseMoveScriptName", &W::SetOnMouseMoveScriptName)
            .Method("GetOnMouseMoveScriptName", &W::GetOnMouseMoveScriptName)
            .Method("SetOnMouseDownScriptName", &W::SetOnMouseDownScriptName)
            .Method("GetOnMouseDownScriptName", &W::GetOnMouseDownScriptName)
            .Method("SetOnMouseUpScriptName", &W::SetOnMouseUpScriptName)
            .Method("GetOnMouseUpScriptName", &W::GetOnMouseUpScriptName)
            .Method("SetOnDoubleClickScriptName", &W::SetOnDoubleClickScriptName)
            .Method("GetOnDoubleClickScriptName", &W::GetOnDoubleClickScriptName)
            .Method("SetOnMouseWheelScriptName", &W::SetOnMouseWheelScriptName)
            .Method("GetOnMouseWheelScriptName", &W::GetOnMouseWheelScriptName)
            .Method("SetOnLoadScriptName", &W::SetOnLoadScriptName)
            .Method("GetOnLoadScriptName", &W::GetOnLoadScriptName)
            .Method("SetOnUpdateScriptName", &W::SetOnUpdateScriptName)
            .Method("GetOnUpdateScriptName", &W::GetOnUpdateScriptName)
            .Method("SetGroupScriptName", &W::SetGroupScriptName)
            .Method("GetGroupScriptName", &W::GetGroupScriptName)
            .Method("SetOnPreferredSizeScriptName", &W::SetOnPreferredSizeScriptName)
            .Method("GetOnPreferredSizeScriptName", &W::GetOnPreferredSizeScriptName)
            .Method("SetOnChildActionScriptName", &W::SetOnChildActionScriptName)
            .Method("GetOnChildActionScriptName", &W::GetOnChildActionScriptName)
            .Method("GetLuaTableName", &W::GetLuaTableName)
            .Method("OnEndGame", &W::OnEndGame)
            .Method("GetGameResult", &W::GetGameResult)
            .Method("SetGameResult", &W::SetGameResult)
            .Method("OnMouseMove", &W::OnMouseMove)
            .Method("GetPreferredSize", &W::GetPreferredSize);
    // The level's state has to be registered before this runs; one registered later under the name
    // does not reach the constant.
    zu::lua::CLua* const mainLua = zu::lua::CLua::GetLua("qe_level");
    // The constant and both classes go into one table, so scripts write
    // sminigames.CMiniGameWidget.
    lua.Insert(*mluabind::Declare("sminigames") + mluabind::Constant("g_MainLua", mainLua) + widget + pointer);
    // Closes what StartBinding opened, so new declarations belong between the two calls.
    mluabind::CHost::FinishBinding();
}

} // namespace sminigames
