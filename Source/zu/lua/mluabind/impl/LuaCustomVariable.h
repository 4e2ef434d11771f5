#pragma once
// The record inside every full userdata that stands for a native object.
// Lua's collector owns the userdata; the owned flag decides whether the native
// object dies with it.
#include <cstdint>

struct lua_State;

namespace mluabind::i {

class GenericClass;

struct LuaCustomVariable
{
    void* value;         // the object, already converted to `klass`
    GenericClass* klass; // how the script sees the object
    uint8_t owned;       // 1: the script side deletes the object in __gc
    uint8_t isConst;     // 1: only const methods, no member assignment
};

// The record of the value at index, or null when the value is not one of ours.
// Scripts also hold full userdata of other libraries (io's files, lfs's
// directory walkers); reading or writing those as records would corrupt them,
// so every record's metatable carries a private mark that this tests.
LuaCustomVariable* ToCustomVariable(lua_State* L, int index);

// Marks the table at index as the metatable of records.
void MarkRecordMetatable(lua_State* L, int index);

} // namespace mluabind::i
