#include "zu/lua/mluabind/impl/MethodValueCache.h"

#include <cstdint>
#include <lua.hpp>

namespace mluabind::i {

int MethodValueCache::SlotOf(const LuaCustomVariable* record, const char* name)
{
    const uintptr_t mixed = (reinterpret_cast<uintptr_t>(record) >> 4) ^ (reinterpret_cast<uintptr_t>(name) >> 3) ^
                            (reinterpret_cast<uintptr_t>(name) >> 9);
    return static_cast<int>(mixed % kSlots);
}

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

bool MethodValueCache::Push(lua_State* L, int tableIndex, const LuaCustomVariable* record, const char* name)
{
    const int slot = SlotOf(record, name);
    if (m_Slots[slot].record != record || m_Slots[slot].name != name || !lua_istable(L, tableIndex))
        return false;
    lua_rawgeti(L, tableIndex, 2 * slot + 1);
    if (lua_isnil(L, -1)) { // collected with its object
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void MethodValueCache::Store(lua_State* L, int tableIndex, const LuaCustomVariable* record, int nameIndex)
{
    if (!lua_istable(L, tableIndex))
        return;
    const char* name = lua_tostring(L, nameIndex);
    const int slot = SlotOf(record, name);
    lua_pushvalue(L, -1);
    lua_rawseti(L, tableIndex, 2 * slot + 1);
    lua_pushvalue(L, nameIndex);
    lua_rawseti(L, tableIndex, 2 * slot + 2);
    m_Slots[slot] = Slot{record, name};
}

} // namespace mluabind::i
