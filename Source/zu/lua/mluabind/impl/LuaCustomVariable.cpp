#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <lua.hpp>

namespace mluabind::i {

namespace {
// Its address is the key of the mark; no script can name it.
const char g_RecordMark = 0;
} // namespace

LuaCustomVariable* ToCustomVariable(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(LuaCustomVariable))
        return nullptr;
    if (!lua_getmetatable(L, index))
        return nullptr;
    lua_pushlightuserdata(L, const_cast<char*>(&g_RecordMark));
    lua_rawget(L, -2);
    const bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return marked ? static_cast<LuaCustomVariable*>(lua_touserdata(L, index)) : nullptr;
}

void MarkRecordMetatable(lua_State* L, int index)
{
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    lua_pushlightuserdata(L, const_cast<char*>(&g_RecordMark));
    lua_pushboolean(L, 1);
    lua_rawset(L, index);
}

} // namespace mluabind::i
