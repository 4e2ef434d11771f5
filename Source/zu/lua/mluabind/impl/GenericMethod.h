#pragma once
// A bound method: one overload of a method name (or of an operator) of a
// class. Kinds: MC (a member function, called virtually when it is virtual),
// GMC (a free function whose first parameter is the object) and BOG (a free
// operator whose operands are all parameters).
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/lua/mluabind/impl/Policy.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace mluabind::i {

class GenericMethod
{
public:
    // selfArgument: the object is also argument 1 of the call (member operators).
    GenericMethod(bool isConst, bool selfArgument, const char* name, MatcherFunction matcher,
                  VerboseParametersFunction verbose, GenericMethodPolicy* policy);
    virtual ~GenericMethod();
    GenericMethod(const GenericMethod&) = delete;
    GenericMethod& operator=(const GenericMethod&) = delete;

    bool IsConst() const { return m_Const; }
    const char* GetName() const { return m_Name.c_str(); }
    // Whether the policy makes the returned object the script's own.
    bool GivesResultToScript() const { return m_ResultToScript; }

    // The cost of calling this overload on the object with the stack as
    // arguments: impossible for a non-const method on a const object,
    // doubled for a const method on a non-const object.
    int MatchParams(lua_State* L, const LuaCustomVariable* object) const
    {
        if (object->isConst && !m_Const)
            return ParameterMatcherBase::CantBeConverted;
        if (m_SelfArgument)
            return MatchWithSelfArgument(L, object);
        return ConstPreference(m_Matcher(L, 1, 0, true), object);
    }
    // Policies' Before hooks, the call on self (the object converted to the
    // declaring class), then the After hooks; the result count. objectIndex:
    // where the object's userdata is on the stack (0: nowhere).
    int PerformCall(CHost* host, lua_State* L, LuaCustomVariable* object, void* self, int objectIndex)
    {
        // The object of a member operator is argument 1; its parameters follow.
        const int first = m_SelfArgument ? 2 : 1;
        if (!m_Policy)
            return PerformCallV(host, L, self, first, objectIndex);
        GenericMethodPolicy::RunBefore(m_Policy, host, L, object, m_Const, first);
        const int results = PerformCallV(host, L, self, first, objectIndex);
        return GenericMethodPolicy::RunAfter(m_Policy, host, L, object, m_Const, results);
    }
    // "name(int, const char*)", then " const" for a const method.
    SimpleString GetVerboseName(lua_State* L) const;

    // Extracts the parameters from stack index `first` on, calls, pushes the result.
    virtual int PerformCallV(CHost* host, lua_State* L, void* self, int first, int objectIndex);

private:
    int MatchWithSelfArgument(lua_State* L, const LuaCustomVariable* object) const;
    // A non-const object prefers the non-const overload of a signature.
    int ConstPreference(int cost, const LuaCustomVariable* object) const
    {
        if (!m_Const || cost >= ParameterMatcherBase::CantBeConverted || object->isConst)
            return cost;
        return cost * 2 < ParameterMatcherBase::CantBeConverted ? cost * 2 : ParameterMatcherBase::CantBeConverted;
    }

    bool m_Const;
    bool m_SelfArgument;
    bool m_ResultToScript;
    ConstCharString m_Name;
    MatcherFunction m_Matcher;
    VerboseParametersFunction m_Verbose;
    GenericMethodPolicy* m_Policy;
};

// The parts of a member function pointer type.
template <class F>
struct MemberFunctionTraits;

#define MLUABIND_MEMBER_FUNCTION_TRAITS(qualifiers, constness)                                                       \
    template <class C, class R, class... A>                                                                          \
    struct MemberFunctionTraits<R (C::*)(A...) qualifiers>                                                           \
    {                                                                                                                \
        using Class = C;                                                                                             \
        using Result = R;                                                                                            \
        static constexpr bool isConst = constness;                                                                   \
    };
MLUABIND_MEMBER_FUNCTION_TRAITS(, false)
MLUABIND_MEMBER_FUNCTION_TRAITS(const, true)
MLUABIND_MEMBER_FUNCTION_TRAITS(noexcept, false)
MLUABIND_MEMBER_FUNCTION_TRAITS(const noexcept, true)
#undef MLUABIND_MEMBER_FUNCTION_TRAITS

// A member function F of T (or of a base of T) with parameters A.
template <class T, class F, class... A>
class MC : public GenericMethod
{
public:
    using Traits = MemberFunctionTraits<F>;
    static_assert(std::is_base_of_v<typename Traits::Class, T>, "the method belongs to the class or a base of it");

    MC(const char* name, F function, GenericMethodPolicy* policy, bool selfArgument)
        : GenericMethod(Traits::isConst, selfArgument, name, &MPM<A...>::MatchParams, &ParametersVerboseInfo<A...>,
                        policy),
          m_Function(function)
    {
    }

    int PerformCallV(CHost* host, lua_State* L, void* self, int first, int objectIndex) override
    {
        T* object = static_cast<T*>(self);
        const ResultSource<T> source{object, objectIndex, GetName(), &typeid(T), GivesResultToScript()};
        return CallAndPush<typename Traits::Result, A...>(
            host, L, first, source, [&](auto&&... arguments) -> decltype(auto) {
                return (object->*m_Function)(std::forward<decltype(arguments)>(arguments)...);
            });
    }

private:
    F m_Function;
};

// The object argument of a free function that takes it as Object (a pointer
// or a reference to T or to a base of T).
template <class Object, class T>
decltype(auto) ObjectArgument(T* object)
{
    if constexpr (std::is_pointer_v<Object>)
        return static_cast<Object>(object);
    else
        return static_cast<Object>(*object);
}

template <class Object>
constexpr bool IsConstObjectParameter =
    std::is_const_v<std::remove_pointer_t<std::remove_reference_t<Object>>>;

// A free function R(Object, A...) called as a method of T.
template <class T, class R, class Object, class... A>
class GMC : public GenericMethod
{
public:
    using Function = R (*)(Object, A...);

    GMC(const char* name, Function function, GenericMethodPolicy* policy)
        : GenericMethod(IsConstObjectParameter<Object>, false, name, &MPM<A...>::MatchParams,
                        &ParametersVerboseInfo<A...>, policy),
          m_Function(function)
    {
    }

    int PerformCallV(CHost* host, lua_State* L, void* self, int first, int objectIndex) override
    {
        T* object = static_cast<T*>(self);
        const ResultSource<T> source{object, objectIndex, GetName(), &typeid(T), GivesResultToScript()};
        return CallAndPush<R, A...>(host, L, first, source, [&](auto&&... arguments) -> decltype(auto) {
            return m_Function(ObjectArgument<Object>(object), std::forward<decltype(arguments)>(arguments)...);
        });
    }

private:
    Function m_Function;
};

// A free operator: its operands (one for "__unm", else two) are parameters,
// so the class may stand on either side.
template <class R, class... A>
class BOG : public GenericMethod
{
public:
    using Function = R (*)(A...);

    BOG(const char* name, Function function)
        : GenericMethod(true, false, name, &MPM<A...>::MatchParams, &ParametersVerboseInfo<A...>, nullptr),
          m_Function(function)
    {
    }

    int PerformCallV(CHost* host, lua_State* L, void*, int first, int) override
    {
        HostImplicitCreatedStackFrameGuard temporaries(host);
        using Operand = std::tuple_element_t<kSourceOperand, std::tuple<A...>>;
        const ArgumentSource<kSourceOperand, A...> source{GetName(), &typeid(typename ClassShape<Operand>::Class),
                                                          false};
        return CallAndPush<R, A...>(host, L, first, source, m_Function);
    }

private:
    // A result that refers into an operand (an iterator moved by a number)
    // keeps the script-owned object behind the first class operand alive.
    static constexpr int kSourceOperand = IsClassParameter<std::tuple_element_t<0, std::tuple<A...>>> ? 0 : 1;

    Function m_Function;
};

} // namespace mluabind::i
