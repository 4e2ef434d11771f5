/*
 * Stores what is declared for a native type and uses it to convert object pointers and to end the
 * objects scripts hold. Declarations come first; then the reachable-class cache is built once from
 * the caches of the converter targets, and the casts walk its paths. Ownership lives in the
 * userdata record or, once the object has an anchor of its own, in that anchor. Handing an object
 * over changes those flags, and collection reads them to decide whether to delete, give back a
 * count or leave the object alone.
 */
#include "zu/lua/mluabind/impl/GenericClass.h"

#include "zu/lua/mluabind/impl/GenericConstant.h"
#include "zu/lua/mluabind/impl/GenericConstructor.h"
#include "zu/lua/mluabind/impl/GenericMember.h"
#include "zu/lua/mluabind/impl/GenericMethod.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mluabind::i {

const char* const g_LuaOperatorNames[OperatorCount] = {
    "__add", "__sub", "__mul", "__div", "__mod", "__unm", "__eq", "__lt", "__le", "__tostring", "__concat", "__call",
};

namespace {
// Longer than any real chain of conversions.
constexpr size_t kNoPathYet = 10000;
} // namespace

// A null or empty name is replaced by the type's run-time name in both names passed to the base.
GenericClass::GenericClass(const char* name, lua_CFunction gc, const Loki::TypeInfo& type,
                           const ObjectLifetime& lifetime, size_t objectSize)
    : DeclaratedClass(name && name[0] ? name : type.name(), name && name[0] ? name : type.name()),
      m_Type(type),
      m_Destructor(gc),
      m_Lifetime(lifetime),
      m_ObjectSize(objectSize)
{
    assert(gc != nullptr);
}

// Only destructors are called, never delete, because the memory is the host's; so the host's
// memory must outlive the class.
GenericClass::~GenericClass()
{
    // Everything a class points to lives in host memory: destroyed in place.
    for (auto& method : m_Methods)
        method.second->~GenericMethod();
    for (auto& op : m_Operators)
        op.second->~GenericMethod();
    for (GenericConstructor* constructor : m_Constructors)
        constructor->~GenericConstructor();
    for (auto& member : m_Members)
        member.second->~GenericMember();
    for (auto& constant : m_Constants)
        constant.second->~GenericConstant();
    for (auto& converter : m_Converters)
        converter.second->~ClassConvertAdapter();
}

bool GenericClass::InsertMethod(const char* name, GenericMethod* method)
{
    // The sort must be stable: it brings overloads of one name together without changing their
    // declaration order, and the method runs are built on that adjacency.
    m_Methods.emplace_back(ConstCharString(name), method);
    std::stable_sort(m_Methods.begin(), m_Methods.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

bool GenericClass::InsertOperator(int id, GenericMethod* method)
{
    m_Operators.emplace_back(id, method);
    std::stable_sort(m_Operators.begin(), m_Operators.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

bool GenericClass::InsertConstructor(GenericConstructor* constructor)
{
    m_Constructors.push_back(constructor);
    return true;
}

bool GenericClass::InsertMember(const char* name, GenericMember* member)
{
    m_Members.emplace_back(ConstCharString(name), member);
    return true;
}

bool GenericClass::InsertConstant(const char* name, GenericConstant* constant)
{
    m_Constants.emplace_back(ConstCharString(name), constant);
    return true;
}

bool GenericClass::InsertConverter(ClassConvertAdapter* converter)
{
    // A rejected converter is destroyed here because the class's destructor reaches only those in
    // the map.
    if (!m_Converters.emplace(converter->GetTarget(), converter).second)
        converter->~ClassConvertAdapter(); // the first one to a target stays
    return true;
}

void GenericClass::CreateReachableClassesCache(CHost& host)
{
    // A class's targets need finished caches before this runs, since their paths are copied, not
    // followed later.
    assert(m_ReachableClasses.empty() && "the cache is built once");
    // Direct targets are entered first with a path of length 1. A path through another class has
    // at least 2 steps, so it can't replace one.
    for (auto& converter : m_Converters)
        m_ReachableClasses[converter.first] = Path{this};
    for (auto& converter : m_Converters) {
        GenericClass* target = converter.second->GetTargetGenericClass(host);
        if (!target)
            continue;
        for (const auto& [type, path] : target->m_ReachableClasses) {
            auto current = m_ReachableClasses.find(type);
            const size_t currentLength = current == m_ReachableClasses.end() ? kNoPathYet : current->second.size();
            // Only a strictly shorter path wins, so between equal ones the first found stays. If C
            // converts to B and B to A, B holds {B} for A and C stores {B, C}.
            if (path.size() + 1 < currentLength) {
                Path candidate(path);
                candidate.push_back(this);
                m_ReachableClasses[type] = std::move(candidate);
            }
        }
    }

    // The runs of equal method names, for method values.
    m_MethodRuns.clear();
    // Methods named Add, Add, Move give the runs (0, 2) and (2, 1) as first index and count. The
    // runs hold indexes into the sorted methods, so inserting a method after this would make them
    // wrong.
    for (size_t index = 0; index < m_Methods.size();) {
        size_t end = index + 1;
        while (end < m_Methods.size() && m_Methods[end].first == m_Methods[index].first)
            ++end;
        m_MethodRuns.push_back(MethodRun{m_Methods[index].first.c_str(), this, static_cast<uint32_t>(index),
                                         static_cast<uint32_t>(end - index)});
        index = end;
    }
}

bool GenericClass::CanBeUpCastedTo(const Loki::TypeInfo& type) const
{
    return type == m_Type || m_ReachableClasses.count(type) != 0;
}

ClassConvertAdapter* GenericClass::FindConverter(const Loki::TypeInfo& type) const
{
    auto found = m_Converters.find(type);
    return found == m_Converters.end() ? nullptr : found->second;
}

void* GenericClass::UpCastToType(CHost& host, const Loki::TypeInfo& type, void* object) const
{
    // Null returns before the path lookup, which also ends the recursion below when a smart
    // pointer on the way is empty.
    if (!object || type == m_Type)
        return object;
    auto reachable = m_ReachableClasses.find(type);
    assert(reachable != m_ReachableClasses.end() && "up-cast to a class that is not reachable");
    if (reachable == m_ReachableClasses.end())
        return nullptr;
    const Path& path = reachable->second;
    if (path.size() == 1) {
        ClassConvertAdapter* converter = FindConverter(type);
        assert(converter);
        return converter ? converter->ConvertToTarget(object) : nullptr;
    }
    // The path ends with this class, so the entry before the last is the next step. From C to A
    // with {B, C} that is B, which then converts to A by its own path.
    const GenericClass* next = path[path.size() - 2];
    ClassConvertAdapter* converter = FindConverter(next->m_Type);
    assert(converter);
    return converter ? next->UpCastToType(host, type, converter->ConvertToTarget(object)) : nullptr;
}

void* GenericClass::SafeCastToType(CHost& host, const Loki::TypeInfo& type, void* object) const
{
    if (!object || type == m_Type)
        return object;
    if (CanBeUpCastedTo(type))
        return UpCastToType(host, type, object);

    // Down: from this class along the target's path to it, each step tested.
    if (GenericClass* target = host.FindCPPGenericClass(type)) {
        // The path from the target up to this class, read from its front, is the way down: for A
        // to C, {B, C} tests for a B first, then for a C.
        auto path = target->m_ReachableClasses.find(m_Type);
        if (path != target->m_ReachableClasses.end()) {
            void* current = object;
            Loki::TypeInfo previous = m_Type;
            for (GenericClass* step : path->second) {
                // Each step's converter leads up to the class reached so far, so it is looked up
                // by that class and run backwards.
                ClassConvertAdapter* converter = step->FindConverter(previous);
                if (!converter || !converter->CanPerformDowncast())
                    break;
                current = converter->ConvertFromTarget(current);
                if (!current)
                    break;
                previous = step->m_Type;
            }
            // A break at a missing or one-way converter leaves the pointer set but short of the
            // target, so the type reached is checked as well as the pointer.
            if (current && previous == type)
                return current;
        }
    }

    // Across: up to each base, then the same from there.
    for (auto& converter : m_Converters) {
        // A base unknown to the host or an empty smart pointer only rules out this branch; the
        // other converters are still tried.
        GenericClass* base = converter.second->GetTargetGenericClass(host);
        void* converted = converter.second->ConvertToTarget(object);
        if (!base || !converted)
            continue;
        if (void* result = base->SafeCastToType(host, type, converted))
            return result;
    }
    return nullptr;
}

// Tries the constructors in the same order as ConstructObjectFrom, so a yes here means that one
// finds a constructor for the same value.
bool GenericClass::CanBeImplicityConstructedFrom(CHost& host, lua_State* L, int index) const
{
    for (const GenericConstructor* constructor : m_Constructors)
        if (constructor->CanWorkAsImplicitConstructor(host, L, index))
            return true;
    return false;
}

void* GenericClass::ConstructObjectFrom(CHost& host, lua_State* L, int index) const
{
    for (GenericConstructor* constructor : m_Constructors)
        if (constructor->CanWorkAsImplicitConstructor(host, L, index))
            return constructor->CreateObject(&host, L, index);
    // Reached only when no constructor accepts the value, so callers that did not ask first must
    // expect null.
    host.Error("GenericClass::ConstructObjectFrom: panic - can't find constructor to impicity create object '%s'",
               GetFullName().c_str());
    return nullptr;
}

void GenericClass::RegisterClassNamespaceDetails(CHost& host, lua_State* L)
{
    for (auto& constant : m_Constants) {
        lua_pushstring(L, constant.first.c_str());
        constant.second->PutOnStack(L);
        // The key and the value lie above the table, which puts it at -3; rawset pops both, so the
        // table is on top again for the next constant and for the bases.
        lua_rawset(L, -3);
    }
    for (auto& converter : m_Converters) {
        if (!converter.second->ShouldRegisterNameSpaceDetails())
            continue;
        if (GenericClass* target = converter.second->GetTargetGenericClass(host))
            target->RegisterClassNamespaceDetails(host, L);
    }
}

// Looks at this class's own converters only; a holder further along the graph does not count.
bool GenericClass::IsHolder() const
{
    for (const auto& converter : m_Converters)
        if (!converter.second->IsFixedTarget())
            return true;
    return false;
}

void GenericClass::GiveUpOwnership(LuaCustomVariable& record)
{
    // What a holder holds is shared through its count, which the engine's
    // own holder takes: the holder itself stays the script's, and goes with
    // its record.
    if (record.klass->IsHolder())
        return;
    if (record.anchor && !record.anchored) {
        // The object's own anchor decides what happens to it.
        ObjectAnchor& anchor = *record.anchor;
        // The counted reference is taken before the owned flag is cleared, so the views that share
        // this anchor keep a living object after the engine lets go of its own. An object already
        // counted is not counted twice.
        if (anchor.owned && anchor.object && !anchor.counted && anchor.klass->IsReferenceCounted()) {
            anchor.klass->m_Lifetime.addRef(anchor.object);
            anchor.counted = 1;
        }
        anchor.owned = 0;
        // Copied so that the record's flags agree with its anchor's.
        record.counted = anchor.counted;
    } else if (record.owned && record.value && !record.counted && record.klass->IsReferenceCounted()) {
        record.klass->m_Lifetime.addRef(record.value);
        record.counted = 1;
    }
    record.owned = 0;
}

bool GenericClass::IsOwnedByScript(const LuaCustomVariable& record)
{
    // An anchored record shows something inside another object, so it is not the script's,
    // whatever its flags say.
    if (record.anchored || !LiveObject(&record))
        return false;
    // An object with views is owned through its own anchor.
    return record.anchor ? record.anchor->owned != 0 : record.owned != 0;
}

void GenericClass::ReleaseObject(const GenericClass& klass, void* object, bool owned, bool counted)
{
    const ObjectLifetime& lifetime = klass.m_Lifetime;
    // A counted reference is given back even when the object is not owned, as after
    // GiveUpOwnership. With neither flag the object is left alone.
    if (counted) {
        lifetime.release(object);
    } else if (owned) {
        // An object nobody counts goes from 0 to 1 and back, and the release deletes it; one the
        // engine holds once goes from 1 to 2 to 1 and stays.
        if (lifetime.addRef) {
            // Deleted only when no holder on the engine side counts it.
            lifetime.addRef(object);
            lifetime.release(object);
        } else if (lifetime.destroy) {
            lifetime.destroy(object);
        }
    }
}

void GenericClass::ReleaseAnchor(ObjectAnchor* anchor)
{
    // Walks up the parents in a loop: a freed anchor gives up its hold on its parent, which may
    // free that too. It stops at a null anchor or one that still has holders.
    while (anchor && --anchor->holders == 0) {
        // Asked before the link is released, since the token may not be used afterwards.
        const bool ended = anchor->life && !anchor->life->IsAlive();
        if (anchor->object && !ended)
            ReleaseObject(*anchor->klass, anchor->object, anchor->owned != 0, anchor->counted != 0);
        if (anchor->life)
            anchor->life->ReleaseLink();
        // Read before the delete. The parent is let go only after the object is released, because
        // the object may lie inside the parent's.
        ObjectAnchor* const parent = anchor->parent;
        delete anchor;
        anchor = parent;
    }
}

int GenericClass::CollectRecord(lua_State* L, const Loki::TypeInfo& type)
{
    LuaCustomVariable* record = ToCustomVariable(L, 1);
    // Only the class's own __gc touches its records (a script can call any
    // metatable's __gc with any value).
    if (!record || !(record->klass->m_Type == type))
        return 0;
    // The fields are copied to locals because the release below needs them after the record has
    // been emptied.
    const GenericClass& klass = *record->klass;
    zu::misc::CLifeToken* const life = record->life;
    // An object the engine ended is gone, or the engine's again: not the record's to release.
    const bool ended = life && !life->IsAlive() && klass.TracksLife();
    void* const object = ended ? nullptr : record->value;
    const bool owned = record->owned != 0;
    const bool counted = record->counted != 0;
    ObjectAnchor* const anchor = record->anchor;
    const bool ownAnchor = anchor && !record->anchored;
    // Emptied first: nothing can reach the object through this record again,
    // and a second __gc (the collector's after a script's) releases nothing.
    record->value = nullptr;
    record->owned = 0;
    record->counted = 0;
    record->anchor = nullptr;
    record->anchored = 0;
    record->life = nullptr;
    if (life)
        life->ReleaseLink();
    // The owned and counted flags read from the record are not used here; ReleaseAnchor goes by
    // the anchor's.
    if (ownAnchor) {
        // The object has views: the last holder releases it.
        ReleaseAnchor(anchor);
        return 0;
    }
    if (object)
        ReleaseObject(klass, object, owned, counted);
    // For a view into another object this gives up its hold on that object, after its own counted
    // reference is back. Without an anchor it does nothing.
    ReleaseAnchor(anchor);
    return 0;
}

} // namespace mluabind::i
