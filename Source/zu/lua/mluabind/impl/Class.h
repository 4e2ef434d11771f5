#pragma once
// Declaring a class for scripts, in one chained expression inside a binding
// phase:
//
//   mluabind::Class<CVec>("Vec")
//       .Constructor<float, float>()
//       .Method("Length", &CVec::Length)
//       .Method("Scale", &CVec::Scale)                 // overloads: one Method per signature
//       .Member("x", &CVec::x)
//       .Property("Angle", &GetAngle, &SetAngle)
//       .Constant("Dimensions", 2)
//       .Base<CShape>()                                // CShape inserted before CVec
//       .Operator(mluabind::self + mluabind::self)
//       .Operator(mluabind::other<float>() * mluabind::self)
//       .Operator(mluabind::i::OperatorUnm, &CVec::operator-);
//
// Every object is built in the binding host's memory and lives until the host
// is destroyed. A policy given to a method or constructor is kept by it and
// destroyed with it, so each callable gets its own, made in host memory:
// .Method("Attach", &CWidget::Attach, mluabind::i::NewInHostMemory<mluabind::i::AdoptPolicy>(1)).
#include "zu/lua/mluabind/impl/Converters.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/GenericConstructor.h"
#include "zu/lua/mluabind/impl/GenericMember.h"
#include "zu/lua/mluabind/impl/GenericMethod.h"
#include "zu/lua/mluabind/impl/Operators.h"
#include "zu/misc/RefCountedObj.h"

#include <type_traits>

namespace mluabind::i {

// A class may decide how the script side destroys the objects it owns, by a
// static DestroyOwnedByScript(T*): a script state, for one, must not end
// while its own code is still running.
template <class T, class = void>
constexpr bool kHasOwnDestruction = false;
template <class T>
constexpr bool kHasOwnDestruction<T, std::void_t<decltype(T::DestroyOwnedByScript(static_cast<T*>(nullptr)))>> =
    true;

// The policy argument's default: no policy.
inline GenericMethodPolicy NoPolicy()
{
    return GenericMethodPolicy(GenericMethodPolicy::NoPolicyTag());
}

template <class T>
class CCl : public GenericClass
{
public:
    explicit CCl(const char* name)
        : GenericClass(name, &MetaGC, Loki::TypeInfo(typeid(T)), Lifetime(), sizeof(T))
    {
    }

    // The __gc of every userdata of this class.
    static int MetaGC(lua_State* L) { return CollectRecord(L, typeid(T)); }

    // A member function of T (or of a base of T), or a free function whose
    // first parameter is the object (pointer or reference).
    template <class F>
    CCl& Method(const char* name, F function, const GenericMethodPolicy& policy = NoPolicy())
    {
        InsertMethod(name, &MakeMethod(name, function, GenericMethodPolicy::Stored(policy), false));
        return *this;
    }

    // new T(A...).
    template <class... A>
    CCl& Constructor(const GenericMethodPolicy& policy = NoPolicy(), bool isExplicit = false)
    {
        static_assert(sizeof...(A) <= 9, "constructors take at most nine parameters");
        InsertConstructor(&NewInHostMemory<GenericConstructor>(
            Loki::TypeInfo(typeid(T)), &MPM<A...>::MatchParams, &ParametersVerboseInfo<A...>, &CC<T, A...>::Create,
            GenericMethodPolicy::Stored(policy), isExplicit, static_cast<int>(sizeof...(A))));
        return *this;
    }

    // A constructor through a creating function T*(A...), for types whose own
    // constructors need their arguments checked first (it reports and
    // returns null when it cannot build).
    template <auto Factory>
    CCl& ConstructorWith(const GenericMethodPolicy& policy = NoPolicy(), bool isExplicit = false)
    {
        AddFactory<Factory>(Factory, policy, isExplicit);
        return *this;
    }

    template <class C, class M>
    CCl& Member(const char* name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to the class or a base of it");
        InsertMember(name, &NewInHostMemory<MbC<T, C, M>>(member));
        return *this;
    }

    template <class Getter>
    CCl& Property(const char* name, Getter getter)
    {
        InsertMember(name, &NewInHostMemory<FPC<T, Getter, std::nullptr_t>>(name, getter, nullptr));
        return *this;
    }

    template <class Getter, class Setter>
    CCl& Property(const char* name, Getter getter, Setter setter)
    {
        InsertMember(name, &NewInHostMemory<FPC<T, Getter, Setter>>(name, getter, setter));
        return *this;
    }

    // Class constants are numbers.
    template <class V>
    CCl& Constant(const char* name, V value)
    {
        static_assert(std::is_arithmetic_v<V> || std::is_enum_v<V>, "class constants are numbers");
        if constexpr (std::is_enum_v<V>)
            DeclareEnumerator(typeid(V), static_cast<int64_t>(value));
        InsertConstant(name, &NewInHostMemory<CCt<double>>(name, static_cast<double>(value)));
        return *this;
    }

    // Every bound call that takes a T by pointer needs one: nil, or a holder
    // of none, is refused with a script error instead of reaching the engine
    // as null.
    CCl& NeedsObject()
    {
        SetRefusesNull();
        return *this;
    }

    // B must be inserted into the host before this class.
    template <class B>
    CCl& Base()
    {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B is a base class of T");
        InsertConverter(&NewInHostMemory<ClassInheritanceConvertAdapter<T, B>>());
        return *this;
    }

    // A member function operator (the object is its left operand, argument 1
    // of the metamethod) or a free operator function (all operands are parameters).
    template <class F>
    CCl& Operator(LuaOperatorId id, F function)
    {
        if constexpr (std::is_member_function_pointer_v<F>)
            InsertOperator(id, &MakeMethod(g_LuaOperatorNames[id], function, nullptr, true));
        else
            InsertOperator(id, &MakeOperator(g_LuaOperatorNames[id], function));
        return *this;
    }

    // An operator expression of mluabind::self and mluabind::other<X>().
    template <LuaOperatorId Id, class Left, class Right>
    CCl& Operator(const OperatorExpression<Id, Left, Right>&)
    {
        using Expression = OperatorExpression<Id, Left, Right>;
        return Operator(Id, &Expression::template Apply<T>);
    }

private:
    static ObjectLifetime Lifetime()
    {
        ObjectLifetime lifetime;
        if constexpr (kHasOwnDestruction<T>) {
            lifetime.destroy = [](void* object) { T::DestroyOwnedByScript(static_cast<T*>(object)); };
        } else if constexpr (kHasElementViews<T>) {
            // The views of its elements end with the container.
            lifetime.destroy = [](void* object) {
                RenewElements(object);
                delete static_cast<T*>(object);
            };
        } else if constexpr (std::is_destructible_v<T>) {
            lifetime.destroy = [](void* object) { delete static_cast<T*>(object); };
        }
        if constexpr (std::is_base_of_v<zu::misc::CRefCountedObj, T>) {
            lifetime.addRef = [](void* object) { intrusive_ptr_add_ref(static_cast<T*>(object)); };
            lifetime.release = [](void* object) { intrusive_ptr_release(static_cast<T*>(object)); };
        }
        if constexpr (std::is_base_of_v<zu::misc::CLifeTracked, T>)
            lifetime.life = [](void* object) { return static_cast<const T*>(object)->GetLifeToken(); };
        return lifetime;
    }

    template <class F>
    static GenericMethod& MakeMethod(const char* name, F function, GenericMethodPolicy* policy, bool selfArgument)
    {
        return MakeMemberMethod(name, function, policy, selfArgument);
    }
    template <class R, class Object, class... A>
    static GenericMethod& MakeMethod(const char* name, R (*function)(Object, A...), GenericMethodPolicy* policy, bool)
    {
        static_assert(sizeof...(A) <= 7, "free functions bound as methods take at most seven more parameters");
        static_assert(IsClassParameter<Object> && (ClassShape<Object>::isPointer || ClassShape<Object>::isReference),
                      "the first parameter is the object, by pointer or reference");
        static_assert(std::is_base_of_v<typename ClassShape<Object>::Class, T>, "the object is of the class or a base");
        return NewInHostMemory<GMC<T, R, Object, A...>>(name, function, policy);
    }

#define MLUABIND_MAKE_MEMBER_METHOD(qualifiers)                                                                      \
    template <class C, class R, class... A>                                                                          \
    static GenericMethod& MakeMemberMethod(const char* name, R (C::*function)(A...) qualifiers,                      \
                                           GenericMethodPolicy* policy, bool selfArgument)                           \
    {                                                                                                                \
        static_assert(sizeof...(A) <= 9, "methods take at most nine parameters");                                    \
        using F = R (C::*)(A...) qualifiers;                                                                         \
        return NewInHostMemory<MC<T, F, A...>>(name, function, policy, selfArgument);                                \
    }
    MLUABIND_MAKE_MEMBER_METHOD()
    MLUABIND_MAKE_MEMBER_METHOD(const)
    MLUABIND_MAKE_MEMBER_METHOD(noexcept)
    MLUABIND_MAKE_MEMBER_METHOD(const noexcept)
#undef MLUABIND_MAKE_MEMBER_METHOD

    template <class R, class... A>
    static GenericMethod& MakeOperator(const char* name, R (*function)(A...))
    {
        static_assert(sizeof...(A) == 1 || sizeof...(A) == 2, "operators take one or two operands");
        return NewInHostMemory<BOG<R, A...>>(name, function);
    }

    template <auto Factory, class... A>
    void AddFactory(T* (*)(A...), const GenericMethodPolicy& policy, bool isExplicit)
    {
        InsertConstructor(&NewInHostMemory<GenericConstructor>(
            Loki::TypeInfo(typeid(T)), &MPM<A...>::MatchParams, &ParametersVerboseInfo<A...>,
            &CC<T, A...>::template CreateWith<Factory>, GenericMethodPolicy::Stored(policy), isExplicit,
            static_cast<int>(sizeof...(A))));
    }
};

} // namespace mluabind::i

namespace mluabind {

// A new class for T in host memory, named `name` (an empty name: the type's
// run-time name); add it to a declarator to make it visible.
template <class T>
i::CCl<T>& Class(const char* name)
{
    return i::NewInHostMemory<i::CCl<T>>(name);
}

} // namespace mluabind
