#pragma once
// Method values (the closures obj.Method yields) are cached per state, so a
// script calling methods on an object in a loop does not build a closure per
// call. A small direct-mapped cache keyed by the object's record and the
// name's Lua string; the closures sit in a table with weak values (an upvalue
// of every class's __index), so the cache never keeps an object alive, and
// the names next to them keep their strings (and so the key pointers) from
// being reused while they are cached.

struct lua_State;

namespace mluabind::i {

struct LuaCustomVariable;

class MethodValueCache
{
public:
    // Pushes the table of cached values, made on first use.
    void PushTable(lua_State* L);
    // Pushes the value cached for the record and the name (a Lua string's
    // text) and returns true; false, stack unchanged, when there is none.
    bool Push(lua_State* L, int tableIndex, const LuaCustomVariable* record, const char* name);
    // Caches the method value on the stack top (it stays there).
    void Store(lua_State* L, int tableIndex, const LuaCustomVariable* record, int nameIndex);

private:
    static constexpr int kSlots = 64;
    struct Slot
    {
        const LuaCustomVariable* record = nullptr;
        const char* name = nullptr;
    };

    static int SlotOf(const LuaCustomVariable* record, const char* name);

    Slot m_Slots[kSlots];
    int m_TableRef = -2; // LUA_NOREF
};

} // namespace mluabind::i
