// The metatables of script objects and the metamethods behind them: field
// lookup (obj.Name), field assignment (obj.Name = value), method values and
// operators.
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/GenericConstant.h"
#include "zu/lua/mluabind/impl/GenericMember.h"
#include "zu/lua/mluabind/impl/GenericMethod.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mluabind::i {

const char* const g_LuaOperatorClosuresStorage = "__MLUABIND_LUAOPERATORCLOSURESSTORAGE";

void GenericClass::PrepareMetatable(lua_State* L)
{
    if (m_MetatableRef != LUA_NOREF)
        return;
    // Built once per class and state, and cached under the full name.
    lua_getglobal(L, g_LuaOperatorClosuresStorage);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    const int storage = lua_gettop(L);
    lua_pushlstring(L, GetFullName().c_str(), GetFullName().size());
    lua_rawget(L, storage);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 4);
        lua_pushcfunction(L, m_Destructor);
        lua_setfield(L, -2, "__gc");
        // The method value cache travels with __index as its upvalue.
        if (CHost* host = CHost::GetCurrentHost()) {
            host->GetMethodValueCache().PushTable(L);
            lua_pushcclosure(L, MetaOperatorIndex, 1);
        } else {
            lua_pushcfunction(L, MetaOperatorIndexUncached);
        }
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, MetaOperatorNewIndex);
        lua_setfield(L, -2, "__newindex");
        for (const auto& op : m_Operators) {
            lua_pushnumber(L, op.first);
            lua_pushcclosure(L, LuaOperatorCallProxieFunction, 1);
            lua_setfield(L, -2, g_LuaOperatorNames[op.first]);
        }
        lua_pushlstring(L, GetFullName().c_str(), GetFullName().size());
        lua_pushvalue(L, -2);
        lua_rawset(L, storage);
    }
    lua_pushvalue(L, storage);
    lua_setglobal(L, g_LuaOperatorClosuresStorage);
    lua_remove(L, storage);
    m_MetatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void GenericClass::SetMetatables(lua_State* L)
{
    assert(lua_type(L, -1) == LUA_TUSERDATA && "metatables are given to full userdata");
    PrepareMetatable(L);
    // Allocates nothing once the metatable is there.
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_MetatableRef);
    if (!lua_setmetatable(L, -2))
        if (CHost* host = CHost::GetCurrentHost())
            host->Error("can't set metatable!\n");
}

LuaCustomVariable* GenericClass::ConstructLuaUserdataObject(lua_State* L)
{
    LuaCustomVariable* record = NewCustomVariable(L, nullptr, this, true, false);
    SetMetatables(L);
    return record;
}

// HoldObject, NewRecord and PushHeld are inlined into PushObject, where
// most pushes of the runtime come: a view costs what it did before it held.
#define ZU_PUSH_INLINE __attribute__((always_inline)) inline

ZU_PUSH_INLINE GenericClass::ObjectHold GenericClass::TakeHold(void* object, zu::misc::CLifeToken* storage,
                                                               bool counted) const
{
    ObjectHold hold;
    if (!object)
        return hold;
    // An object that tracks its own life says itself when it ends.
    zu::misc::CLifeToken* const life = TracksLife() ? m_Lifetime.life(object) : storage;
    if (life && !life->IsAlive())
        return hold;
    hold.object = object;
    if (life) {
        life->AddLink();
        hold.life = life;
    }
    if (counted && IsReferenceCounted()) {
        m_Lifetime.addRef(object);
        hold.counted = true;
    }
    return hold;
}

GenericClass::ObjectHold GenericClass::HoldObject(void* object, zu::misc::CLifeToken* storage, bool counted) const
{
    return TakeHold(object, storage, counted);
}

void GenericClass::DropHold(ObjectHold& hold) const
{
    if (hold.life)
        hold.life->ReleaseLink();
    // A count kept the object's memory, also of one taken out of service
    // while it was held: the count goes back all the same.
    if (hold.counted)
        m_Lifetime.release(hold.object);
    hold = ObjectHold();
}

ZU_PUSH_INLINE LuaCustomVariable* GenericClass::NewRecord(lua_State* L, ObjectHold& hold, bool owned, bool isConst)
{
    // Everything that allocates comes before the record takes the hold, so
    // that a raise there leaves the hold with its taker; from the record on,
    // its __gc gives the hold back.
    if (m_MetatableRef == LUA_NOREF)
        PrepareMetatable(L);
    LuaCustomVariable* record = NewCustomVariable(L, hold.object, this, owned, isConst);
    record->life = hold.life;
    record->counted = hold.counted ? 1 : 0;
    hold = ObjectHold();
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_MetatableRef);
    lua_setmetatable(L, -2);
    return record;
}

ZU_PUSH_INLINE LuaCustomVariable* GenericClass::PushHold(lua_State* L, ObjectHold& hold, bool isConst)
{
    if (!hold.object) {
        lua_pushnil(L);
        return nullptr;
    }
    LuaCustomVariable* record = NewRecord(L, hold, false, isConst);
    return LiveObject(record) ? record : RefuseEndedInPush(L, record);
}

LuaCustomVariable* GenericClass::PushHeld(lua_State* L, ObjectHold& hold, bool isConst)
{
    return PushHold(L, hold, isConst);
}

LuaCustomVariable* GenericClass::RefuseEndedInPush(lua_State* L, LuaCustomVariable* record)
{
    // The object ended during its own push: refused as any ended object is.
    ObjectHold ended{record->value, record->life, record->counted != 0};
    record->value = nullptr;
    record->life = nullptr;
    record->counted = 0;
    DropHold(ended);
    lua_pop(L, 1);
    lua_pushnil(L);
    if (CHost* host = CHost::GetCurrentHost())
        ReportNullObject(host, "PushObject", this);
    return nullptr;
}

LuaCustomVariable* GenericClass::PushObject(lua_State* L, void* object, bool owned, bool isConst,
                                            zu::misc::CLifeToken* storage, bool counted)
{
    if (!owned) {
        ObjectHold hold = TakeHold(object, storage, counted);
        return PushHold(L, hold, isConst);
    }
    // The script's own object: nothing else can end it.
    ObjectHold own;
    own.object = object;
    own.life = object && TracksLife() ? m_Lifetime.life(object) : nullptr;
    if (own.life)
        own.life->AddLink();
    return NewRecord(L, own, true, isConst);
}

#undef ZU_PUSH_INLINE

const GenericClass::MethodRun* GenericClass::FindMethodRun(const char* name) const
{
    auto found = std::lower_bound(m_MethodRuns.begin(), m_MethodRuns.end(), name,
                                  [](const MethodRun& run, const char* key) { return std::strcmp(run.name, key) < 0; });
    return found != m_MethodRuns.end() && std::strcmp(found->name, name) == 0 ? &*found : nullptr;
}

template <class Visit>
bool GenericClass::AnyConverterTarget(CHost& host, void* object, Visit visit)
{
    for (auto& converter : m_Converters) {
        GenericClass* target = converter.second->GetTargetGenericClass(host);
        if (!target)
            continue;
        // An empty smart pointer leads to no object; the name may still be found.
        void* converted = object ? converter.second->ConvertToTarget(object) : nullptr;
        if (visit(*target, converted, *converter.second))
            return true;
    }
    return false;
}

const GenericClass::MethodRun* GenericClass::FindMethod(CHost& host, const char* name, void*& object, bool& fixed)
{
    const MethodRun* run = FindMethodRun(name);
    if (!run)
        AnyConverterTarget(host, object,
                           [&](GenericClass& target, void* converted, const ClassConvertAdapter& converter) {
                               bool fixedThere = converter.IsFixedTarget();
                               run = target.FindMethod(host, name, converted, fixedThere);
                               if (run) {
                                   object = converted;
                                   fixed = fixed && fixedThere;
                               }
                               return run != nullptr;
                           });
    return run;
}

bool GenericClass::PushMemberOrConstant(CHost& host, lua_State* L, const char* name, void* object, bool isConst)
{
    for (auto& member : m_Members) {
        if (std::strcmp(member.first.c_str(), name) != 0)
            continue;
        if (!object)
            ReportNullObject(&host, "MetaOperatorIndex", this);
        else if (member.second->PerformIndexOperator(&host, L, object, isConst, 1) == 1)
            return true;
        lua_pushnil(L); // the script sees nil, as for any report that returns
        return true;
    }
    for (auto& constant : m_Constants) {
        if (std::strcmp(constant.first.c_str(), name) == 0) {
            constant.second->PutOnStack(L);
            return true;
        }
    }
    return AnyConverterTarget(host, object, [&](GenericClass& target, void* converted, const ClassConvertAdapter&) {
        return target.PushMemberOrConstant(host, L, name, converted, isConst);
    });
}

bool GenericClass::AssignMember(CHost& host, lua_State* L, const char* name, void* object)
{
    for (auto& member : m_Members) {
        if (std::strcmp(member.first.c_str(), name) != 0)
            continue;
        if (!object)
            ReportNullObject(&host, "MetaOperatorNewIndex", this);
        else
            member.second->PerformNewIndexOperator(&host, L, object, false, lua_gettop(L));
        return true;
    }
    return AnyConverterTarget(host, object, [&](GenericClass& target, void* converted, const ClassConvertAdapter&) {
        return target.AssignMember(host, L, name, converted);
    });
}

namespace {

// The record of obj and the name of obj.Name, or null after reporting as `who`.
LuaCustomVariable* FieldOf(CHost* host, lua_State* L, const char* who, const char*& name)
{
    LuaCustomVariable* record = ToCustomVariable(L, 1);
    if (!record) {
        ReportNotAnObject(host, who);
        return nullptr;
    }
    if (lua_type(L, 2) != LUA_TSTRING) {
        host->Error("%s: panic - currently supports only string indexes.\n", who);
        return nullptr;
    }
    name = lua_tostring(L, 2);
    return record;
}

} // namespace

int GenericClass::MetaOperatorIndex(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "MetaOperatorIndex");
    // Scripts call methods on the same objects over and over: a method value
    // made before for this object and name is handed out again. A hit needs
    // no check of the object: the cached value keeps the very userdata alive
    // that the record was read from when it was made.
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (void* payload = lua_touserdata(L, 1)) {
            const LuaCustomVariable* record = RecordInPayload(payload);
            if (host->GetMethodValueCache().Push(L, lua_upvalueindex(1), record, lua_tostring(L, 2))) {
                if (LiveObject(record))
                    return 1;
                lua_pop(L, 1);
            }
        }
    }
    return Index(host, L, true);
}

int GenericClass::MetaOperatorIndexUncached(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "MetaOperatorIndex");
    return Index(host, L, false);
}

int GenericClass::Index(CHost* host, lua_State* L, bool cached)
{
    CHost::CallStateScope callState(host, L);
    const char* name = nullptr;
    LuaCustomVariable* record = FieldOf(host, L, "MetaOperatorIndex", name);
    if (!record)
        return 0;
    // Methods anywhere in the class graph hide members and constants.
    void* object = LiveObject(record);
    bool fixed = true;
    if (const MethodRun* run = record->klass->FindMethod(*host, name, object, fixed)) {
        // The value anchors the object's userdata, and carries its own view:
        // a kept method value never reaches a collected object or another
        // one. A method of the object's own class is called on the record's
        // object; one found through base classes on the converted pointer;
        // one found through a smart pointer on its pointee at the time of
        // the call (a swap gives it another). A method of a gone object is a
        // value all the same, which reports when it is called and yields
        // nothing: obj.Method() is one script error, and the script goes on
        // as after any refused call.
        lua_pushvalue(L, 1);
        lua_pushlightuserdata(L, const_cast<MethodRun*>(run));
        if (run->klass == record->klass) {
            lua_pushcclosure(L, LuaMethodCallProxieFunction, 2);
        } else {
            if (fixed && object)
                lua_pushlightuserdata(L, object);
            else
                lua_pushboolean(L, 0);
            lua_pushcclosure(L, LuaMethodCallProxieFunction, 3);
        }
        if (cached && object)
            host->GetMethodValueCache().Store(L, lua_upvalueindex(1), record, 2);
        return 1;
    }
    if (!object) {
        ReportNullObject(host, "MetaOperatorIndex", record->klass);
        return 0;
    }
    lua_settop(L, 2);
    if (record->klass->PushMemberOrConstant(*host, L, name, object, record->isConst != 0))
        return 1;
    host->Error("MetaOperatorIndex: error - unknown symbol %s.\n", name);
    return 0;
}

int GenericClass::MetaOperatorNewIndex(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "MetaOperatorNewIndex");
    CHost::CallStateScope callState(host, L);
    const char* name = nullptr;
    LuaCustomVariable* record = FieldOf(host, L, "MetaOperatorNewIndex", name);
    if (!record)
        return 0;
    if (record->isConst) {
        host->Error("MetaOperatorNewIndex: can't assign a value to a member '%s' of a const object.\n", name);
        return 0;
    }
    void* const object = LiveObject(record);
    if (!object) {
        ReportNullObject(host, "MetaOperatorNewIndex", record->klass);
        return 0;
    }
    lua_settop(L, 3);
    if (!record->klass->AssignMember(*host, L, name, object))
        host->Error("MetaOperatorNewIndex: error - unknown symbol %s.\n", name);
    return 0;
}

int GenericClass::LuaMethodCallProxieFunction(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "GenericClass::LuaMethodCallProxieFunction");
    CHost::CallStateScope callState(host, L);
    // The closure was made with the object's userdata (scripts cannot reach
    // the upvalues of C functions, not even through the debug library).
    void* payload = lua_touserdata(L, lua_upvalueindex(1));
    LuaCustomVariable* record = payload ? RecordInPayload(payload) : nullptr;
    const auto* run = static_cast<const MethodRun*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (!record || !run) {
        host->Error("GenericClass::LuaMethodCallProxieFunction: panic - can't find GenericMethod %s!\n", "");
        return 0;
    }
    void* self = run->klass == record->klass ? record->value : lua_touserdata(L, lua_upvalueindex(3));
    if (!self && lua_type(L, lua_upvalueindex(3)) == LUA_TBOOLEAN && LiveObject(record))
        self = record->klass->UpCastToType(*host, run->klass->GetTypeID(), record->value);
    if (!LiveObject(record) || !self) {
        ReportNullObject(host, "GenericClass::LuaMethodCallProxieFunction", run->klass);
        return 0;
    }
    return run->klass->MethodCallDispatcher(host, L, record, self, lua_upvalueindex(1), run->name,
                                            &run->klass->m_Methods[run->first], static_cast<int>(run->count));
}

int GenericClass::LuaOperatorCallProxieFunction(lua_State* L)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return FailWithoutHost(L, "GenericClass::LuaOperatorCallProxieFunction");
    CHost::CallStateScope callState(host, L);
    const int id = static_cast<int>(lua_tonumber(L, lua_upvalueindex(1)));
    if (id < 0 || id >= OperatorCount)
        return 0;

    auto operatorsOf = [id](const GenericClass* klass) {
        return std::equal_range(klass->m_Operators.begin(), klass->m_Operators.end(), std::make_pair(id, nullptr),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    LuaCustomVariable* record = nullptr;
    int objectIndex = 0;
    for (int index = 1; index <= 2 && !record; ++index) {
        LuaCustomVariable* candidate = ToCustomVariable(L, index);
        if (candidate) {
            const auto range = operatorsOf(candidate->klass);
            if (range.first != range.second) {
                record = candidate;
                objectIndex = index;
            }
        }
    }
    if (!record) {
        host->Error("GenericClass::LuaOperatorCallProxieFunction: panic - can't find a variable to call operator "
                    "handler for '%s'",
                    g_LuaOperatorNames[id]);
        return 0;
    }
    // The interpreter passes the operand of a unary minus twice.
    if (id == OperatorUnm && lua_gettop(L) >= 2)
        lua_settop(L, lua_gettop(L) - 1);
    void* const object = LiveObject(record);
    if (!object) {
        ReportNullObject(host, "GenericClass::LuaOperatorCallProxieFunction", record->klass);
        return 0;
    }
    const auto range = operatorsOf(record->klass);
    return record->klass->MethodCallDispatcher(host, L, record, object, objectIndex, g_LuaOperatorNames[id],
                                               &*range.first, static_cast<int>(range.second - range.first));
}

} // namespace mluabind::i
