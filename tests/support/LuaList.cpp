/*
 * Drains a global Lua list into C++ strings and leaves a fresh table in its place.
 */
#include "support/LuaList.h"

#include <lua.hpp>

namespace zu::test {

std::vector<std::string> TakeStrings(zu::lua::CLua& lua, const char* global)
{
    lua_State* L = lua.GetLuaState();
    std::vector<std::string> strings;
    lua_getglobal(L, global);
    for (int index = 1; lua_istable(L, -1); ++index) {
        lua_rawgeti(L, -1, index);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        const char* text = lua_tostring(L, -1);
        // An entry that is neither string nor number becomes an empty text, so later entries keep
        // their positions.
        strings.push_back(text ? text : "");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_setglobal(L, global);
    return strings;
}

} // namespace zu::test
