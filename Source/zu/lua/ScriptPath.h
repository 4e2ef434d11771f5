#pragma once
// A file path as a script passes it in a Lua string. The runtime hands text
// parameters to the engine as C strings, which end at the first NUL: a
// script's "a.ogv\0b" would open "a.ogv". A ScriptPath parameter keeps the
// Lua length beside the text, so a binding can refuse such a path instead
// (IsPath in LuaBindSupport.h). Scripts see it as a const char* parameter:
// a string, or nil for a null path.
#include "zu/lua/mluabind/impl/Parameters.h"

#include <cstddef>

namespace zu::lua {

struct ScriptPath
{
    // Null for nil. Valid during the call.
    const char* text = nullptr;
    // The Lua string's length in bytes.
    size_t length = 0;
};

} // namespace zu::lua

namespace mluabind::i {

template <>
struct ParamTraits<zu::lua::ScriptPath> : PassExtracted
{
    static int Match(lua_State* L, int index, bool)
    {
        const int type = lua_type(L, index);
        return type == LUA_TSTRING || type == LUA_TNIL ? 1 : ParameterMatcherBase::CantBeConverted;
    }
    static zu::lua::ScriptPath Extract(CHost*, lua_State* L, int index)
    {
        zu::lua::ScriptPath path;
        if (lua_type(L, index) == LUA_TSTRING)
            path.text = lua_tolstring(L, index, &path.length);
        return path;
    }
    static SimpleString Describe(CHost*) { return SimpleString("const char*"); }
};

} // namespace mluabind::i
