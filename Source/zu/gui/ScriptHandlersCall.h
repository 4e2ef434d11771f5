#pragma once
// The calls of CScriptHandlers, apart so that only the handlers' users see
// the binding runtime.
#include "zu/gui/ScriptHandlers.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

namespace zu::gui {

template <class R, class... A>
R CScriptHandlers::Call(const char* name, const A&... arguments) const
{
    zu::lua::CLua* const lua = GetLua();
    if (!lua)
        return R();
    return mluabind::i::CallLuaFunction<R, A...>::Do(lua, name, int(sizeof...(A)), arguments...);
}

} // namespace zu::gui
