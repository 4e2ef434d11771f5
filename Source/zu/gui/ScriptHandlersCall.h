#pragma once
// The calls of CScriptHandlers, apart so that only the handlers' users see
// the binding runtime.
#include "zu/gui/ScriptHandlers.h"
#include "zu/lua/ScriptCall.h"

namespace zu::gui {

template <class R, class... A>
R CScriptHandlers::Call(const Name& name, const A&... arguments) const
{
    return zu::lua::CallGivenScript<R>(GetLua(), zu::lua::NamedBy("lua_overload_table"), zu::lua::ComposedName(name),
                                       arguments...);
}

} // namespace zu::gui
