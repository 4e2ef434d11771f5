#pragma once
// The record inside every full userdata that stands for a native object.
// Lua's collector owns the userdata; the owned flag decides whether the native
// object dies with it.
//
// Lifetimes the record ties together:
// - owned: the script created the object (or received it by value); __gc deletes it.
// - counted: the object derives from zu::misc::CRefCountedObj and the record
//   holds one counted reference to it (taken when the engine adopted a
//   script-owned object), given back in __gc.
// - anchored: the object lives inside (or is reached through) an object that
//   the script owns; the userdata's environment table holds that owner's
//   userdata, so the owner cannot be collected while this view is reachable.
#include <cstddef>
#include <cstdint>

struct lua_State;

namespace mluabind::i {

class GenericClass;

struct LuaCustomVariable
{
    void* value;         // the object, already converted to `klass`; null once destroyed
    GenericClass* klass; // how the script sees the object
    uint8_t owned;       // 1: the script side deletes the object in __gc
    uint8_t isConst;     // 1: only const methods, no member assignment
    uint8_t anchored;    // 1: the environment holds the owner this view depends on
    uint8_t counted;     // 1: the record holds a counted reference on the object
    uint32_t mark;       // kRecordMark: tells records from other libraries' userdata
};
static_assert(sizeof(LuaCustomVariable) == 24, "the record layout is the same on every 64-bit build");

// Lua 5.1 aligns userdata payloads only to 8 bytes on 64-bit Linux (its block
// header is 40 bytes long); records are placed at the next max_align_t
// boundary inside a slightly larger block.
constexpr size_t kLuaPayloadAlignment = 8;
constexpr size_t kRecordBlockSize = sizeof(LuaCustomVariable) + alignof(std::max_align_t) - kLuaPayloadAlignment;
constexpr uint32_t kRecordMark = 0x4d4c4231; // "MLB1"

// The record placed in a userdata payload.
inline LuaCustomVariable* RecordInPayload(void* payload)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(payload);
    const uintptr_t aligned = (address + alignof(std::max_align_t) - 1) & ~(uintptr_t(alignof(std::max_align_t)) - 1);
    return reinterpret_cast<LuaCustomVariable*>(aligned);
}

// The record of the value at index, or null when the value is not one of ours.
// Scripts also hold full userdata of other libraries (io's files, lfs's
// directory walkers); reading or writing those as records would corrupt them,
// so records are told by their block size and their mark.
LuaCustomVariable* ToCustomVariable(lua_State* L, int index);

// Pushes a new userdata holding a record (no metatable yet) and returns it.
LuaCustomVariable* NewCustomVariable(lua_State* L, void* value, GenericClass* klass, bool owned, bool isConst);

// Ties the lifetime of the view at viewIndex to the object whose record is at
// sourceIndex, when that object's life is the script's: the view keeps the
// source's owner reachable. Nothing happens for engine-owned sources.
void AnchorToSource(lua_State* L, int viewIndex, int sourceIndex);

} // namespace mluabind::i
