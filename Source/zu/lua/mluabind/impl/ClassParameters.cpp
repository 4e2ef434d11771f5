/*
 * Decides whether a Lua value can stand for a bound class parameter, turns it into a C++ pointer,
 * and pushes class results back as records. Matching yields a cost, and extraction then walks the
 * same choices in the same order: nil for a pointer, a usable record, an implicitly built
 * temporary. The two must stay in step, or a value that matched would fail to extract. Both find
 * the class by its type through the host. The push functions differ only in what they ask
 * GenericClass::PushObject to hold, and the remaining helpers judge where a result came from.
 */
#include "zu/lua/mluabind/impl/ClassParameters.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"

namespace mluabind::i {

namespace {

// The record at index when it can stand for the parameter as it is (costs 1
// and 2): a live object of the class or of one that reaches it, and not const
// unless the parameter accepts const.
LuaCustomVariable* UsableRecord(lua_State* L, int index, const Loki::TypeInfo& type, bool acceptsConst, int& cost)
{
    LuaCustomVariable* record = ToCustomVariable(L, index);
    // The cost is written only on success, so a caller's initial value survives a refusal.
    if (!record || !LiveObject(record) || (record->isConst && !acceptsConst))
        return nullptr;
    if (record->klass->GetTypeID() == type) {
        cost = 1;
        return record;
    }
    // Cost 2 also tells the extractor that the stored pointer is not yet of the wanted type and
    // has to go through UpCastToType.
    if (record->klass->CanBeUpCastedTo(type)) {
        cost = 2;
        return record;
    }
    return nullptr;
}

GenericClass* ParameterClass(CHost* host, const std::type_info& type)
{
    GenericClass* klass = host ? host->FindCPPGenericClass(Loki::TypeInfo(type)) : nullptr;
    if (!klass && host)
        host->Error("ParameterMatcherForClasses::MatchParam: panic - can't find generic class for '%s'.", type.name());
    return klass;
}

// Looks the class up without reporting: an unbound class, or no host, counts as one that takes
// null.
bool NeedsObject(CHost* host, const std::type_info& type)
{
    const GenericClass* klass = host ? host->FindCPPGenericClass(Loki::TypeInfo(type)) : nullptr;
    return klass && klass->RefusesNull();
}

} // namespace

bool IsUsablePointer(const void* object, const std::type_info& type)
{
    if (object)
        return true;
    CHost* host = CHost::GetCurrentHost();
    // Past this test the host and the class are both known to exist, since NeedsObject is false
    // without them; the report below relies on that.
    if (!NeedsObject(host, type))
        return true;
    // An empty holder: the match saw a userdata.
    ReportNullObject(host, "PM::ExtractParam", host->FindCPPGenericClass(Loki::TypeInfo(type)));
    return false;
}

int MatchClassParameter(lua_State* L, int index, bool allowImplicit, const std::type_info& type, bool acceptsConst,
                        bool isPointer)
{
    const int luaType = lua_type(L, index);
    CHost* host = CHost::GetCurrentHost();
    // Nil for a pointer is settled here and never tries a constructor; nil for a value or
    // reference goes on to the implicit conversion.
    if (luaType == LUA_TNIL && isPointer)
        return NeedsObject(host, type) ? ParameterMatcherBase::CantBeConverted : 2;
    int cost = ParameterMatcherBase::CantBeConverted;
    if (luaType == LUA_TUSERDATA && UsableRecord(L, index, Loki::TypeInfo(type), acceptsConst, cost))
        return cost;
    GenericClass* klass = ParameterClass(host, type);
    // A non-null class implies a non-null host, so the host can be dereferenced here.
    if (klass && allowImplicit && klass->CanBeImplicityConstructedFrom(*host, L, index))
        return 3;
    return ParameterMatcherBase::CantBeConverted;
}

void* ExtractClassParameter(CHost* host, lua_State* L, int index, const std::type_info& type, bool acceptsConst,
                            bool isPointer)
{
    const int luaType = lua_type(L, index);
    if (luaType == LUA_TNIL && isPointer)
        return nullptr;
    const Loki::TypeInfo target(type);
    int cost = 0;
    if (LuaCustomVariable* record = UsableRecord(L, index, target, acceptsConst, cost)) {
        // The record keeps the pointer as its own class sees it. With cost 2 a base or pointee may
        // lie at another address, so the raw value must not be cast directly.
        void* object = cost == 1 ? record->value : record->klass->UpCastToType(*host, target, record->value);
        // An empty smart pointer leads to no object.
        if (!object && !isPointer)
            ReportNullObject(host, "PM::ExtractParam", record->klass);
        return object;
    }
    GenericClass* klass = host->FindCPPGenericClass(target);
    if (klass && klass->CanBeImplicityConstructedFrom(*host, L, index)) {
        void* temporary = klass->ConstructObjectFrom(*host, L, index);
        // The host takes the temporary together with its destroy function, because the caller
        // receives only a bare pointer and does not free it.
        if (temporary)
            host->PushImplicitCreated(temporary, klass->GetDestroyFunction());
        return temporary;
    }
    if (luaType != LUA_TUSERDATA)
        host->Error("PM::ExtractParam: panic - CPP object is not a userdata!\n");
    else
        host->Error("PM::ExtractParam: panic - MLuaBind internal error: trying to extract an unconvertable parameter!");
    return nullptr;
}

SimpleString DescribeClassParameter(CHost* host, const std::type_info& type, bool isConst, const char* suffix)
{
    SimpleString text = host ? GetVerboseClassName(host, Loki::TypeInfo(type), isConst)
                             : SimpleString(isConst ? "const unknown type" : "unknown type");
    text += suffix;
    return text;
}

GenericClass* FindResultClass(CHost* host, const std::type_info& type, bool byValue)
{
    if (!host)
        host = CHost::GetCurrentHost();
    GenericClass* klass = host ? host->FindCPPGenericClass(Loki::TypeInfo(type)) : nullptr;
    if (!klass && host) {
        if (byValue)
            host->Error("CreateCustomLuaVariable<ByVal> can't find GenericClass for %s!\n", type.name());
        else
            host->Error("CreateCustomLuaVariable<ByPtr> can't find GenericClass for %s!\n", type.name());
    }
    return klass;
}

void PushClassObject(lua_State* L, GenericClass* klass, void* object, bool owned, bool isConst)
{
    klass->PushObject(L, object, owned, isConst);
}

// The storage token counts only for a class that does not track its own life; otherwise the
// object's token is linked instead. If the token in use has already ended, nil is pushed.
void PushStorageView(lua_State* L, GenericClass* klass, void* object, bool isConst, zu::misc::CLifeToken* storage)
{
    klass->PushObject(L, object, false, isConst, storage);
}

// The reference is taken only when the class is bound as reference counted, and goes back when the
// hold is dropped.
void PushCountedClassObject(lua_State* L, GenericClass* klass, void* object, bool isConst)
{
    klass->PushObject(L, object, false, isConst, nullptr, true);
}

bool LiesInBoundObject(const void* object, const std::type_info& type, const void* address, size_t size)
{
    CHost* host = CHost::GetCurrentHost();
    const GenericClass* klass = host ? host->FindCPPGenericClass(Loki::TypeInfo(type)) : nullptr;
    const size_t objectSize = klass ? klass->GetObjectSize() : 0;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(object);
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    // Ordered so that no unsigned subtraction wraps. For an object at 1000 of size 64, 16 bytes at
    // 1040 fit (40 <= 48), while 16 bytes at 1056 do not (56 > 48). An unbound class has size 0
    // and so holds no bytes.
    return at >= begin && size <= objectSize && at - begin <= objectSize - size;
}

bool IsRecordOf(lua_State* L, int index, const std::type_info& type)
{
    int cost = 0;
    // Const is accepted because only the origin of the object matters here, not whether it may be
    // changed.
    return UsableRecord(L, index, Loki::TypeInfo(type), true, cost) != nullptr;
}

void ReportUnkeptResult(CHost* host, const char* name, const std::type_info* owner, const GenericClass& result)
{
    SimpleString who = owner ? GetVerboseClassName(host, Loki::TypeInfo(*owner), false) : SimpleString();
    if (owner)
        who += ".";
    who += name;
    host->Error("%s: can't give the result to the script - the %s it refers to is kept where the script can't "
                "tell when it goes, and can't be copied.\n",
                who.c_str(), result.GetFullName().c_str());
}

} // namespace mluabind::i
