#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"

#include <lua.hpp>
#include <new>

namespace mluabind::i {

namespace {

// The record's token when it is its own object's (not a source's).
zu::misc::CLifeToken* OwnLife(const LuaCustomVariable& record)
{
    return record.klass->TracksLife() ? record.life : nullptr;
}

// The anchor of the record's own object, made when its first view appears;
// an anchor the record held as a view becomes the new anchor's parent.
ObjectAnchor* OwnAnchor(LuaCustomVariable& record)
{
    if (record.anchor && !record.anchored)
        return record.anchor;
    ObjectAnchor* const parent = record.anchored ? record.anchor : nullptr;
    // The anchor releases the object: it must know when the engine ended it.
    zu::misc::CLifeToken* const life = OwnLife(record);
    if (life)
        life->AddLink();
    record.anchor = new ObjectAnchor{record.value, record.klass, 1, record.owned, record.counted, parent, life};
    record.anchored = 0;
    return record.anchor;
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
        value, klass, nullptr, nullptr, static_cast<uint8_t>(owned), static_cast<uint8_t>(isConst), 0, 0, kRecordMark};
}

void AnchorToSource(lua_State* L, int viewIndex, int sourceIndex)
{
    LuaCustomVariable* source = ToCustomVariable(L, sourceIndex);
    LuaCustomVariable* view = ToCustomVariable(L, viewIndex);
    if (!source || !view || source == view)
        return;
    if (!view->life && source->life) {
        source->life->AddLink();
        view->life = source->life;
        // The source ended while the view was being pushed (a finaliser
        // Lua ran in its allocation): refused as any ended object is.
        if (!source->life->IsAlive()) {
            const GenericClass* klass = view->klass;
            lua_pushnil(L);
            lua_replace(L, viewIndex < 0 ? viewIndex - 1 : viewIndex);
            if (CHost* host = CHost::GetCurrentHost())
                ReportNullObject(host, "PushObject", klass);
            return;
        }
    }
    if (view->anchor)
        return;
    ObjectAnchor* anchor = nullptr;
    if ((source->owned || source->counted) && source->value)
        anchor = OwnAnchor(*source);
    else if (source->anchored)
        anchor = source->anchor; // views of views share their root's anchor, so chains never grow
    if (!anchor)
        return;
    ++anchor->holders;
    view->anchor = anchor;
    view->anchored = 1;
}

} // namespace mluabind::i
