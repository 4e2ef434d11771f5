#pragma once
// Method values (the closures obj.Method yields) are cached per state, so a
// script calling methods on an object in a loop does not build a closure per
// call. A small direct-mapped cache keyed by the object's record and the
// name's Lua string; the closures sit in a table with weak values (an upvalue
// of every class's __index), so the cache never keeps an object alive, and
// the names next to them keep their strings (and so the key pointers) from
// being reused while they are cached.

#include <cstdint>
#include <lua.hpp>

namespace mluabind::i {

struct LuaCustomVariable;

class MethodValueCache
{
public:
    // Pushes the table of cached values, made on first use.
    void PushTable(lua_State* L);
    // Pushes the value cached for the record and the name (a Lua string's
    // text) and returns true; false, stack unchanged, when there is none.
    // tableIndex holds the table PushTable gave.
    bool Push(lua_State* L, int tableIndex, const LuaCustomVariable* record, const char* name)
    {
        const int slot = SlotOf(record, name);
        if (m_Slots[slot].record != record || m_Slots[slot].name != name)
            return false;
        lua_rawgeti(L, tableIndex, 2 * slot + 1);
        if (lua_type(L, -1) == LUA_TNIL) { // collected with its object
            lua_pop(L, 1);
            return false;
        }
        return true;
    }
    // Caches the method value on the stack top (it stays there) in the
    // table at tableIndex, which PushTable gave.
    void Store(lua_State* L, int tableIndex, const LuaCustomVariable* record, int nameIndex);

private:
    static constexpr int kSlots = 64;
    struct Slot
    {
        const LuaCustomVariable* record = nullptr;
        const char* name = nullptr;
    };

    static int SlotOf(const LuaCustomVariable* record, const char* name)
    {
        const uintptr_t mixed = (reinterpret_cast<uintptr_t>(record) >> 4) ^
                                (reinterpret_cast<uintptr_t>(name) >> 3) ^ (reinterpret_cast<uintptr_t>(name) >> 9);
        return static_cast<int>(mixed % kSlots);
    }

    Slot m_Slots[kSlots];
    int m_TableRef = -2; // LUA_NOREF
};

} // namespace mluabind::i
