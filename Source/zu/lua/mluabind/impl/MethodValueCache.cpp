/*
 * Creates the weak-valued table behind the method value cache on first use and fills its slots, a
 * new entry replacing whatever shared its slot.
 */
#include "zu/lua/mluabind/impl/MethodValueCache.h"

#include <cstdint>
#include <lua.hpp>

namespace mluabind::i {

void MethodValueCache::PushTable(lua_State* L)
{
    if (m_TableRef != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_TableRef);
        return;
    }
    lua_createtable(L, 2 * kSlots, 0);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    m_TableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void MethodValueCache::Store(lua_State* L, int tableIndex, const LuaCustomVariable* record, int nameIndex)
{
    const char* name = lua_tostring(L, nameIndex);
    const int slot = SlotOf(record, name);
    // tableIndex has to be absolute, because this push shifts relative indices. Slot 63 fills
    // entries 127 and 128, the last of 2 * kSlots.
    lua_pushvalue(L, -1);
    lua_rawseti(L, tableIndex, 2 * slot + 1);
    lua_pushvalue(L, nameIndex);
    lua_rawseti(L, tableIndex, 2 * slot + 2);
    m_Slots[slot] = Slot{record, name};
}

} // namespace mluabind::i
