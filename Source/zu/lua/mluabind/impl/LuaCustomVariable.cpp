#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <lua.hpp>
#include <new>

namespace mluabind::i {

namespace {

int Absolute(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Sets a one-entry table holding the value at ownerIndex as the environment of the view.
void SetAnchor(lua_State* L, int viewIndex, int ownerIndex)
{
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, ownerIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, viewIndex);
}

} // namespace

LuaCustomVariable* ToCustomVariable(lua_State* L, int index)
{
    // Only full and light userdata have a payload, and a light one has no length.
    void* payload = lua_touserdata(L, index);
    if (!payload || lua_objlen(L, index) != kRecordBlockSize)
        return nullptr;
    LuaCustomVariable* record = RecordInPayload(payload);
    return record->mark == kRecordMark ? record : nullptr;
}

LuaCustomVariable* NewCustomVariable(lua_State* L, void* value, GenericClass* klass, bool owned, bool isConst)
{
    void* payload = lua_newuserdata(L, kRecordBlockSize);
    return new (RecordInPayload(payload)) LuaCustomVariable{
        value, klass, static_cast<uint8_t>(owned), static_cast<uint8_t>(isConst), 0, 0, kRecordMark};
}

void AnchorToSource(lua_State* L, int viewIndex, int sourceIndex)
{
    viewIndex = Absolute(L, viewIndex);
    sourceIndex = Absolute(L, sourceIndex);
    const LuaCustomVariable* source = ToCustomVariable(L, sourceIndex);
    LuaCustomVariable* view = ToCustomVariable(L, viewIndex);
    if (!source || !view || viewIndex == sourceIndex)
        return;
    if (source->owned || source->counted) {
        SetAnchor(L, viewIndex, sourceIndex);
    } else if (source->anchored) {
        // Views of views share their root's anchor, so chains never grow.
        lua_getfenv(L, sourceIndex);
        lua_setfenv(L, viewIndex);
    } else {
        return;
    }
    view->anchored = 1;
}

} // namespace mluabind::i
