#pragma once
// The run-time description of one native type that scripts can see: its
// script names, its type identity, its __gc function, its vocabulary (methods,
// constructors, members, class constants, operators) and the converters that
// lead to its base classes or, for a smart pointer, to its pointee.
//
// A class turns native objects into Lua full userdata with a metatable,
// resolves obj.Name and obj.Name = value on them (methods first, then members
// and constants, each kind in the own class before its bases), dispatches
// Lua's operator metamethods to bound operators, and converts object pointers
// along the class graph. Overload selection lives in ClassDispatch.cpp, the
// metatables and metamethods in ClassMetatable.cpp.
#include "zu/lua/mluabind/impl/DeclaratedClass.h"
#include "zu/misc/LifeToken.h"

#include <cstddef>
#include <cstdint>
#include <loki/LokiTypeInfo.h>
#include <lua.hpp>
#include <map>
#include <utility>
#include <vector>

namespace mluabind {
class CHost;
}

namespace mluabind::i {

class GenericClass;
class GenericConstant;
class GenericConstructor;
class GenericMember;
class GenericMethod;
struct LuaCustomVariable;
struct ObjectAnchor;

// Operator ids, the index into g_LuaOperatorNames.
enum LuaOperatorId
{
    OperatorAdd = 0,
    OperatorSub = 1,
    OperatorMul = 2,
    OperatorDiv = 3,
    OperatorMod = 4,
    OperatorUnm = 5,
    OperatorEq = 6,
    OperatorLt = 7,
    OperatorLe = 8,
    OperatorToString = 9,
    OperatorConcat = 10,
    OperatorCall = 11,
    OperatorCount = 12,
};
extern const char* const g_LuaOperatorNames[OperatorCount];

// Global under which every state caches its class metatables by full name.
extern const char* const g_LuaOperatorClosuresStorage;

// One step from a class to a class it converts to (a base, or a smart
// pointer's pointee).
class ClassConvertAdapter
{
public:
    virtual ~ClassConvertAdapter() = default;
    virtual Loki::TypeInfo GetTarget() const = 0;
    virtual GenericClass* GetTargetGenericClass(CHost& host) = 0;
    // May give null only for a smart pointer that holds nothing.
    virtual void* ConvertToTarget(void* object) = 0;
    virtual bool CanPerformDowncast() const = 0;
    // Type-tested: null when the target object is not one of this class.
    virtual void* ConvertFromTarget(void* object) = 0;
    // Whether the target's class constants also appear in this class's table.
    virtual bool ShouldRegisterNameSpaceDetails() const = 0;
    // Whether the target object is the same for as long as the object is
    // (a base part is; a smart pointer's pointee changes with a swap).
    virtual bool IsFixedTarget() const = 0;
};

// How the native objects of a class are deleted and, for classes derived from
// zu::misc::CRefCountedObj, counted; for classes derived from
// zu::misc::CLifeTracked, how scripts learn that one has ended.
struct ObjectLifetime
{
    void (*destroy)(void* object) = nullptr;
    void (*addRef)(void* object) = nullptr;  // null: not reference-counted
    void (*release)(void* object) = nullptr; // deletes the object with its last reference
    zu::misc::CLifeToken* (*life)(void* object) = nullptr; // null: the class does not track its objects
};

class GenericClass : public DeclaratedClass
{
public:
    // An empty name is replaced by the type's run-time name. gc must not be null.
    GenericClass(const char* name, lua_CFunction gc, const Loki::TypeInfo& type,
                 const ObjectLifetime& lifetime = ObjectLifetime(), size_t objectSize = 0);
    ~GenericClass() override;

    const Loki::TypeInfo& GetTypeID() const { return m_Type; }
    // The bytes an object of the class takes (0: not told): what lies in
    // them lives as long as the object.
    size_t GetObjectSize() const { return m_ObjectSize; }
    lua_CFunction GetDestructor() const { return m_Destructor; }
    bool HasConverters() const { return !m_Converters.empty(); }
    // Whether the class holds another object (a smart pointer): it converts
    // to an object that is not a fixed part of it.
    bool IsHolder() const;
    bool HasConstructors() const { return !m_Constructors.empty(); }
    bool IsReferenceCounted() const { return m_Lifetime.addRef != nullptr; }
    // Whether every record of this class holds its object's own token.
    bool TracksLife() const { return m_Lifetime.life != nullptr; }
    // Whether a parameter of this class by pointer needs an object: nil, or a
    // holder of none, is then refused like a value of another type.
    bool RefusesNull() const { return m_RefusesNull; }
    void SetRefusesNull() { m_RefusesNull = true; }

    // Declarations. Methods and operators stay sorted (overloads of one name
    // or id adjacent, in declaration order).
    bool InsertMethod(const char* name, GenericMethod* method);
    bool InsertOperator(int id, GenericMethod* method);
    bool InsertConstructor(GenericConstructor* constructor);
    bool InsertMember(const char* name, GenericMember* member);
    bool InsertConstant(const char* name, GenericConstant* constant);
    // A second converter to the same target is ignored.
    bool InsertConverter(ClassConvertAdapter* converter);

    // Built once, when the host inserts the class; every class this one
    // converts to must be inserted already.
    void CreateReachableClassesCache(CHost& host);
    bool CanBeUpCastedTo(const Loki::TypeInfo& type) const;
    // The object pointer converted to `type` along the shortest path of
    // converters (type must be reachable). Null stays null; an empty smart
    // pointer gives null.
    void* UpCastToType(CHost& host, const Loki::TypeInfo& type, void* object) const;
    // Up-cast, else a type-tested down-cast, else a cross-cast through the
    // bases; null when the object is not of the type.
    void* SafeCastToType(CHost& host, const Loki::TypeInfo& type, void* object) const;

    // Implicit construction: whether a one-parameter, non-explicit constructor
    // accepts the value at index (without a further implicit construction),
    // and building the object with the first one that does.
    bool CanBeImplicityConstructedFrom(CHost& host, lua_State* L, int index) const;
    void* ConstructObjectFrom(CHost& host, lua_State* L, int index) const;
    // Deletes an object of this class (temporaries, owned records).
    void DestroyObject(void* object) const { m_Lifetime.destroy(object); }
    void (*GetDestroyFunction() const)(void*) { return m_Lifetime.destroy; }

    // With the class table on the stack top: stores the class constants in it,
    // then those of the bases (a base's constant overwrites an own one of the same name).
    void RegisterClassNamespaceDetails(CHost& host, lua_State* L);

    // Gives the full userdata on the stack top this class's metatable.
    void SetMetatables(lua_State* L);
    // Pushes a new userdata record (null object, this class, owned, not const)
    // with the metatable; the caller fills in the object.
    LuaCustomVariable* ConstructLuaUserdataObject(lua_State* L);

    // What a view takes of an engine object before its push allocates. Lua
    // may run finalisers inside any allocation, and one may end the object
    // (its owner's userdata collected, a script's finaliser calling the
    // engine): only a link taken before says so afterwards, and only a count
    // taken before keeps it. A hold is handed over to the record the push
    // makes, or given back with DropHold.
    struct ObjectHold
    {
        void* object = nullptr;
        zu::misc::CLifeToken* life = nullptr; // linked: the object's own token, else its storage's
        bool counted = false;                 // one counted reference taken
    };
    // Takes the hold, allocating nothing. storage: the token of the storage
    // the object lies in, for a class that does not track its objects (see
    // StorageView). counted: take a counted reference (reference-counted
    // classes only). An object that has ended already gives an empty hold.
    ObjectHold HoldObject(void* object, zu::misc::CLifeToken* storage, bool counted) const;
    void DropHold(ObjectHold& hold) const;
    // Pushes a view of the held object, taking over the hold; nil, reported
    // as any use of an ended object is, when the object ended before the
    // view stood (during the push itself). Null for nil.
    LuaCustomVariable* PushHeld(lua_State* L, ObjectHold& hold, bool isConst);
    // Pushes a record of the object with the metatable: a view (owned false),
    // held as HoldObject holds it, or an object the script owns. An engine
    // object that has ended already is pushed as nil (the result is null).
    LuaCustomVariable* PushObject(lua_State* L, void* object, bool owned, bool isConst,
                                  zu::misc::CLifeToken* storage = nullptr, bool counted = false);

    // The engine takes over the object of a record: the script no longer
    // deletes it. A script-owned reference-counted object keeps one counted
    // reference in its record (or its anchor) instead.
    static void GiveUpOwnership(LuaCustomVariable& record);
    // Whether the script's collector would delete the record's object: the
    // script made it (or got it by value) and has not handed it over. Views
    // into other objects and engine objects are not the script's.
    static bool IsOwnedByScript(const LuaCustomVariable& record);
    // The __gc of the class of type `type`: deletes an owned object (a
    // reference-counted one only when nothing else holds it), gives back a
    // counted reference, and leaves the record empty so that a later use is
    // reported instead of reaching freed memory. An object with views is
    // released by the last of its anchor's holders instead; an object the
    // engine has ended is not touched.
    static int CollectRecord(lua_State* L, const Loki::TypeInfo& type);

    // The C functions installed in metatables and method values.
    static int MetaOperatorIndex(lua_State* L);
    // The __index of a metatable made while no host was current: it has no
    // method value cache.
    static int MetaOperatorIndexUncached(lua_State* L);
    static int MetaOperatorNewIndex(lua_State* L);
    static int LuaOperatorCallProxieFunction(lua_State* L);
    static int LuaMethodCallProxieFunction(lua_State* L);

    // Overload selection among the methods [first, first + count) of this
    // class (a run of one name, or of one operator id) for the object of
    // record, whose pointer converted to this class is self. objectIndex is
    // where the object's userdata can be read (results that point into the
    // object keep it alive); 0 when nowhere.
    template <class Key>
    int MethodCallDispatcher(CHost* host, lua_State* L, LuaCustomVariable* record, void* self, int objectIndex,
                             const char* name, const std::pair<Key, GenericMethod*>* first, int count);
    // Overload selection among the constructors, called through the class
    // table's __call (the class table already removed from the arguments).
    int ConstructorCallDispatcher(CHost* host, lua_State* L);

private:
    using Path = std::vector<GenericClass*>;

    // The overloads of one method name, as a method value reaches them.
    struct MethodRun
    {
        const char* name;
        GenericClass* klass;
        uint32_t first;
        uint32_t count;
    };

    // Deletes an owned object (a reference-counted one only when nothing
    // else counts it) or gives back a counted reference.
    static void ReleaseObject(const GenericClass& klass, void* object, bool owned, bool counted);
    // Lets go of one hold on the anchor; the last holder releases its object
    // and then its hold on the parent anchor.
    static void ReleaseAnchor(ObjectAnchor* anchor);
    const MethodRun* FindMethodRun(const char* name) const;
    // visit(target class, object converted to it, converter) for each
    // converter, in converter order, until one returns true; whether one did.
    template <class Visit>
    bool AnyConverterTarget(CHost& host, void* object, Visit visit);
    // The class (this or one reached through converters, searched depth
    // first in converter order) that declares the method, with the object
    // pointer converted to it; `fixed` turns false when the way there passes
    // a smart pointer (the converted pointer must then be found again at
    // each call).
    const MethodRun* FindMethod(CHost& host, const char* name, void*& object, bool& fixed);
    bool PushMemberOrConstant(CHost& host, lua_State* L, const char* name, void* object, bool isConst);
    bool AssignMember(CHost& host, lua_State* L, const char* name, void* object);
    ClassConvertAdapter* FindConverter(const Loki::TypeInfo& type) const;
    // Builds the class's metatable, once per class (a class belongs to one
    // state); it may allocate.
    void PrepareMetatable(lua_State* L);
    // Pushes a record of hold.object with the metatable, taking over the hold.
    LuaCustomVariable* NewRecord(lua_State* L, ObjectHold& hold, bool owned, bool isConst);
    // HoldObject and PushHeld themselves, for this class's own pushes.
    ObjectHold TakeHold(void* object, zu::misc::CLifeToken* storage, bool counted) const;
    LuaCustomVariable* PushHold(lua_State* L, ObjectHold& hold, bool isConst);
    // The record on the stack top holds an object that ended during its
    // push: emptied and replaced by nil, reported.
    LuaCustomVariable* RefuseEndedInPush(lua_State* L, LuaCustomVariable* record);
    // obj.Name, found in the class graph; `cached`: the method value is
    // stored in the cache that is upvalue 1 of the running __index.
    static int Index(CHost* host, lua_State* L, bool cached);

    std::map<Loki::TypeInfo, ClassConvertAdapter*> m_Converters;
    Loki::TypeInfo m_Type;
    lua_CFunction m_Destructor;
    ObjectLifetime m_Lifetime;
    size_t m_ObjectSize;
    bool m_RefusesNull = false;
    std::vector<std::pair<ConstCharString, GenericMethod*>> m_Methods;
    std::vector<GenericConstructor*> m_Constructors;
    std::vector<std::pair<ConstCharString, GenericMember*>> m_Members;
    std::vector<std::pair<ConstCharString, GenericConstant*>> m_Constants;
    std::vector<std::pair<int, GenericMethod*>> m_Operators;
    // For every class reached through converters: the chain of classes on the
    // way, ending with this one (the first element converts straight to it).
    std::map<Loki::TypeInfo, Path> m_ReachableClasses;
    // Built with the cache: one entry per method name, sorted by name.
    std::vector<MethodRun> m_MethodRuns;
    // The metatable, once built, as a reference in the registry.
    int m_MetatableRef = LUA_NOREF;
};

} // namespace mluabind::i
