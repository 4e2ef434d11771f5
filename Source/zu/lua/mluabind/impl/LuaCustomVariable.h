#pragma once
// The record inside every full userdata that stands for a native object.
// Lua's collector owns the userdata; the owned flag decides whether the native
// object dies with it.
//
// Lifetimes the record ties together:
// - owned: the script created the object (or received it by value); __gc deletes it.
// - counted: the object derives from zu::misc::CRefCountedObj and the record
//   holds one counted reference to it (taken when the engine adopted a
//   script-owned object, or when the engine handed its own object over as a
//   CountedView), given back in __gc.
// - anchored: the object lives inside (or is reached through) an object that
//   the script owns; the record holds that owner's anchor, so the owner's
//   object outlives every view of it.
// - life: the token of an object that the engine or another script may end
//   while the script still holds it (see zu/misc/LifeToken.h). The record's
//   own object's token when its class tracks its objects' lives; else, for a
//   view into another object, the token of that object. A record whose token
//   says the object has ended refuses every use, and never deletes or
//   releases an object that is gone.
#include "zu/misc/LifeToken.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace mluabind::i {

class GenericClass;

// What a script-owned object and the views into it share. The object is
// released when the last holder lets go: its owner's record (collected, or
// its __gc called by hand) and each view (a returned reference, a member, a
// cast, a smart pointer's pointee, an iterator). It lives on the C++ side,
// where no script can reach it, so no script can free an object a view still
// points into.
struct ObjectAnchor
{
    void* object;                // as the owner's record held it
    GenericClass* klass;         // the owner's class, which releases the object
    uint32_t holders;            // records holding the anchor
    uint8_t owned;               // the object is deleted with the anchor
    uint8_t counted;             // the anchor holds a counted reference on the object
    ObjectAnchor* parent;        // held: the anchor of what the object itself lives in
    zu::misc::CLifeToken* life;  // linked: the object's own token, or null
};

struct LuaCustomVariable
{
    void* value;                 // the object, already converted to `klass`; null once destroyed
    GenericClass* klass;         // how the script sees the object
    ObjectAnchor* anchor;        // held: the owner's anchor (anchored), or this object's own once it has views
    zu::misc::CLifeToken* life;  // linked: whether the object (or the one it depends on) is still there
    uint8_t owned;               // 1: the script side deletes the object in __gc
    uint8_t isConst;             // 1: only const methods, no member assignment
    uint8_t anchored;            // 1: `anchor` is the anchor of the owner this view depends on
    uint8_t counted;             // 1: the record holds a counted reference on the object
    uint32_t mark;               // kRecordMark: tells records from other libraries' userdata
};
static_assert(sizeof(LuaCustomVariable) == 40, "the record layout is the same on every 64-bit build");

// The record's object while a script may use it: null once destroyed, or
// once the engine (or another script) has ended it or the object it depends on.
inline void* LiveObject(const LuaCustomVariable* record)
{
    return record->life && !record->life->IsAlive() ? nullptr : record->value;
}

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
// sourceIndex, when that object's life is the script's: the view holds the
// source's anchor (made on first use). A view without a token of its own
// takes the source's: it ends with its source, whoever ends that; a view
// whose source has ended already (during the view's own push) is replaced
// by nil, reported.
void AnchorToSource(lua_State* L, int viewIndex, int sourceIndex);

} // namespace mluabind::i
