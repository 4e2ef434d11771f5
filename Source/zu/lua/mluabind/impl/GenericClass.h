#pragma once
// The run-time description of one native type that scripts can see: its
// script names, its type identity, its __gc function, its vocabulary (methods,
// constructors, members, class constants, operators) and the converters that
// lead to its base classes or, for a smart pointer, to its pointee.
//
// This file holds what the host needs to register a class (identity, names,
// class constants, the reachability cache built from the converters); the
// metatables, member lookup and method and constructor matching build on it.
#include "zu/lua/mluabind/impl/DeclaratedClass.h"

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

// One step from a class to a class it converts to (a base, or a smart
// pointer's pointee).
class ClassConvertAdapter
{
public:
    virtual ~ClassConvertAdapter() = default;
    virtual Loki::TypeInfo GetTarget() const = 0;
    virtual GenericClass* GetTargetGenericClass(CHost& host) = 0;
    virtual void* ConvertToTarget(void* object) = 0;
    virtual bool CanPerformDowncast() const = 0;
    virtual void* ConvertFromTarget(void* object) = 0;
    // Whether the target's class constants also appear in this class's table.
    virtual bool ShouldRegisterNameSpaceDetails() const = 0;
};

class GenericClass : public DeclaratedClass
{
public:
    // An empty name is replaced by the type's run-time name. gc must not be null.
    GenericClass(const char* name, lua_CFunction gc, const Loki::TypeInfo& type);
    ~GenericClass() override;

    const Loki::TypeInfo& GetTypeID() const { return m_Type; }
    lua_CFunction GetDestructor() const { return m_Destructor; }
    bool HasConverters() const { return !m_Converters.empty(); }
    bool HasConstructors() const { return !m_Constructors.empty(); }

    bool InsertConstant(const char* name, GenericConstant* constant);
    // A second converter to the same target is ignored.
    bool InsertConverter(ClassConvertAdapter* converter);

    // Built once, when the host inserts the class; every class this one
    // converts to must be inserted already.
    void CreateReachableClassesCache(CHost& host);
    bool CanBeUpCastedTo(const Loki::TypeInfo& type) const;

    // With the class table on the stack top: stores the class constants in it,
    // then those of the bases (a base's constant overwrites an own one of the same name).
    void RegisterClassNamespaceDetails(CHost& host, lua_State* L);

    // Overload selection among the constructors, called through the class
    // table's __call (the class table already removed from the arguments).
    int ConstructorCallDispatcher(CHost* host, lua_State* L);

private:
    using Path = std::vector<GenericClass*>;

    std::map<Loki::TypeInfo, ClassConvertAdapter*> m_Converters;
    Loki::TypeInfo m_Type;
    lua_CFunction m_Destructor;
    std::vector<std::pair<ConstCharString, GenericMethod*>> m_Methods;
    std::vector<GenericConstructor*> m_Constructors;
    std::vector<std::pair<ConstCharString, GenericMember*>> m_Members;
    std::vector<std::pair<ConstCharString, GenericConstant*>> m_Constants;
    std::vector<std::pair<int, GenericMethod*>> m_Operators;
    // For every class reached through converters: the chain of classes on the
    // way, ending with this one (the first element converts straight to it).
    std::map<Loki::TypeInfo, Path> m_ReachableClasses;
};

} // namespace mluabind::i
