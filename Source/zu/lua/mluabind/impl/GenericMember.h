#pragma once
// Fields of bound objects, read as obj.Name and assigned as obj.Name = value:
// MbC (a data member) and FPC (a property: a getter and an optional setter,
// free functions of the object).
#include "zu/lua/mluabind/impl/ElementStorage.h"
#include "zu/lua/mluabind/impl/GenericMethod.h"
#include "zu/misc/LifeToken.h"

#include <cstddef>
#include <type_traits>

namespace mluabind::i {

class GenericMember
{
public:
    virtual ~GenericMember() = default;
    // Pushes the field of the object (already converted to the declaring
    // class); objectIndex is where its userdata is. Returns the values pushed.
    virtual int PerformIndexOperator(CHost* host, lua_State* L, void* object, bool isConst, int objectIndex);
    // Assigns the value at valueIndex to the field. Returns 0.
    virtual int PerformNewIndexOperator(CHost* host, lua_State* L, void* object, bool isConst, int valueIndex);
};

// Reports for MbC, out of line.
void ReportConstMemberAssignment(CHost* host);
void ReportUnconvertibleMemberValue(CHost* host);

template <class M>
struct LinkedClass
{
    using Type = void;
};
template <class U>
struct LinkedClass<zu::misc::CLifeLink<U>>
{
    using Type = U;
};

// A data member M of class C, a base of T (or T itself). A member that names
// another object is a link (zu::misc::CLifeLink): read, it gives the object
// while it lives and nil once it has ended; assigned, it links the object
// given. A raw pointer is refused: the object it names may have gone by the
// time a script reads it.
template <class T, class C, class M>
class MbC : public GenericMember
{
    using Linked = typename LinkedClass<M>::Type;
    static constexpr bool kIsLink = !std::is_void_v<Linked>;
    static_assert(!(std::is_pointer_v<M> && IsClassParameter<M>),
                  "a member that names another object is a zu::misc::CLifeLink, not a raw pointer");

public:
    explicit MbC(M C::*member) : m_Member(member) {}

    int PerformIndexOperator(CHost* host, lua_State* L, void* object, bool isConst, int objectIndex) override
    {
        T* const self = static_cast<T*>(object);
        M& field = self->*m_Member;
        // Never refused: a field lies in the object.
        const ResultSource<T> source{self, objectIndex, "", &typeid(T), false};
        if constexpr (kIsLink) {
            if (isConst)
                return PushResult<const Linked*>(host, L, static_cast<const Linked*>(field.Get()), source);
            return PushResult<Linked*>(host, L, field.Get(), source);
        } else if constexpr (IsClassParameter<M>) {
            // A view into the object; const when the object is.
            if (isConst)
                return PushResult<const M&>(host, L, static_cast<const M&>(field), source);
            return PushResult<M&>(host, L, field, source);
        } else {
            return Pusher<M>::Push(host, L, field);
        }
    }

    // Text pointers are not assigned: the script's text would not outlive the
    // call, and the object would keep a pointer into freed memory.
    static constexpr bool kAssignable = std::is_copy_assignable_v<M> && !std::is_const_v<M> && !IsTextPointer<M>;
    using Assigned = std::conditional_t<kIsLink, Linked*, std::conditional_t<IsClassParameter<M>, const M&, M>>;

    int PerformNewIndexOperator(CHost* host, lua_State* L, void* object, bool, int valueIndex) override
    {
        if constexpr (!kAssignable) {
            ReportConstMemberAssignment(host);
        } else {
            if (Param<Assigned>::Match(L, valueIndex, true) >= ParameterMatcherBase::CantBeConverted) {
                ReportUnconvertibleMemberValue(host);
                return 0;
            }
            HostImplicitCreatedStackFrameGuard temporaries(host);
            T* target = static_cast<T*>(object);
            ArgumentList<Assigned>::Apply(host, L, valueIndex, [&](auto&& value) {
                if constexpr (kIsLink) {
                    (target->*m_Member).Set(value);
                } else {
                    // A container assigned over lets its elements go.
                    LetElementsGo(target->*m_Member);
                    target->*m_Member = std::forward<decltype(value)>(value);
                }
            });
        }
        return 0;
    }

private:
    M C::*m_Member;
};

// Reports for FPC, out of line.
void ReportMissingSetter(CHost* host);
void ReportConstPropertyAssignment(CHost* host);
void ReportUnconvertibleSetterValue(CHost* host, lua_State* L, int valueIndex);

// A property of T, named `name`: Getter is R(*)(Object), Setter
// void(*)(Object, V) or std::nullptr_t for a read-only property.
template <class T, class Getter, class Setter>
class FPC;

template <class T, class R, class GetObject, class Setter>
class FPC<T, R (*)(GetObject), Setter> : public GenericMember
{
public:
    FPC(const char* name, R (*getter)(GetObject), Setter setter) : m_Name(name), m_Getter(getter), m_Setter(setter)
    {
    }

    int PerformIndexOperator(CHost* host, lua_State* L, void* object, bool, int objectIndex) override
    {
        T* const self = static_cast<T*>(object);
        const ResultSource<T> source{self, objectIndex, m_Name.c_str(), &typeid(T), false};
        return PushResult<R>(host, L, m_Getter(ObjectArgument<GetObject>(self)), source);
    }

    int PerformNewIndexOperator(CHost* host, lua_State* L, void* object, bool isConst, int valueIndex) override
    {
        if constexpr (std::is_same_v<Setter, std::nullptr_t>) {
            ReportMissingSetter(host);
        } else {
            Assign(host, L, object, isConst, valueIndex, m_Setter);
        }
        return 0;
    }

private:
    template <class SetObject, class V>
    void Assign(CHost* host, lua_State* L, void* object, bool isConst, int valueIndex, void (*setter)(SetObject, V))
    {
        if (isConst) {
            ReportConstPropertyAssignment(host);
            return;
        }
        if (Param<V>::Match(L, valueIndex, true) >= ParameterMatcherBase::CantBeConverted) {
            ReportUnconvertibleSetterValue(host, L, valueIndex);
            return;
        }
        HostImplicitCreatedStackFrameGuard temporaries(host);
        T* target = static_cast<T*>(object);
        ArgumentList<V>::Apply(host, L, valueIndex, [&](auto&& value) {
            setter(ObjectArgument<SetObject>(target), std::forward<decltype(value)>(value));
        });
    }

    ConstCharString m_Name;
    R (*m_Getter)(GetObject);
    Setter m_Setter;
};

} // namespace mluabind::i
