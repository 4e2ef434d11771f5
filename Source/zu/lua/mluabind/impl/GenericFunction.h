#pragma once
// A bound free function: one overload of a script-visible function name. The
// host keeps the overloads of each full name and picks one per call by cost.
#include "zu/lua/mluabind/impl/DeclaratedClass.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/lua/mluabind/impl/Policy.h"

#include <type_traits>
#include <utility>

namespace mluabind::i {

class GenericFunction : public DeclaratedClass
{
public:
    GenericFunction(const char* name, MatcherFunction matcher, VerboseParametersFunction verbose,
                    GenericMethodPolicy* policy, lua_CFunction soleOverloadDispatcher);
    ~GenericFunction() override;

    // The cost of calling this overload with the whole stack as arguments.
    int MatchParams(lua_State* L) const { return m_Matcher(L, 1, 0, true); }
    // Policies' Before hooks, the call, then the After hooks; the result count.
    int PerformCall(CHost* host, lua_State* L);
    // The C function behind the name while this is its only overload (the
    // host's dispatcher otherwise): it needs no choice, only a match.
    lua_CFunction GetSoleOverloadDispatcher() const { return m_SoleOverloadDispatcher; }
    // "full.name(int, const char*)", for error texts.
    SimpleString GetVerboseName(lua_State* L) const;

    virtual int PerformCallV(CHost* host, lua_State* L) = 0;

protected:
    bool HasPolicy() const { return m_Policy != nullptr; }
    // Whether the policy makes the returned object the script's own.
    bool GivesResultToScript() const { return m_ResultToScript; }

private:
    MatcherFunction m_Matcher;
    VerboseParametersFunction m_Verbose;
    GenericMethodPolicy* m_Policy;
    bool m_ResultToScript;
    lua_CFunction m_SoleOverloadDispatcher;
};

template <class R, class... A>
class FunctionClass final : public GenericFunction
{
public:
    using Function = R (*)(A...);

    FunctionClass(const char* name, Function function, GenericMethodPolicy* policy)
        : GenericFunction(name, &MPM<A...>::MatchParams, &ParametersVerboseInfo<A...>, policy, &DispatchSole),
          m_Function(function)
    {
    }

    int PerformCallV(CHost* host, lua_State* L) override
    {
        return CallAndPush<R, A...>(host, L, 1, Source(), m_Function);
    }

private:
    // Matching and calling in one function that the compiler sees whole.
    // Whatever is not a plain matching call (nothing matches and it must be
    // reported, or overloads were added under the name since the closure was
    // made) takes the host's dispatcher.
    [[gnu::flatten]] static int DispatchSole(lua_State* L)
    {
        CHost* host = CHost::GetCurrentHost();
        const auto* set = static_cast<const CHost::FunctionSet*>(lua_touserdata(L, lua_upvalueindex(2)));
        if (!host || !set || set->size() != 1)
            return CHost::LuaGlobalFunctionDispatcher(L);
        CHost::CallStateScope callState(host, L);
        if (MPM<A...>::MatchParams(L, 1, 0, true) >= ParameterMatcherBase::CantBeConverted)
            return CHost::LuaGlobalFunctionDispatcher(L);
        // A set of one holds the function whose closure this is.
        auto& self = static_cast<FunctionClass&>(*set->front());
        HostImplicitCreatedStackFrameGuard temporaries(host);
        if (self.HasPolicy())
            return self.PerformCall(host, L);
        return CallAndPush<R, A...>(host, L, 1, self.Source(), self.m_Function);
    }

    // A view the function returns is held to the first object it was given,
    // as a method's is to its object (the free helpers that find an object
    // inside a clip take the clip first), and may lie in its memory.
    static constexpr int kSourceArgument = FirstObjectParameter<A...>();

    ArgumentSource<kSourceArgument - 1, A...> Source() const
    {
        return {GetFullName().c_str(), nullptr, GivesResultToScript()};
    }

    Function m_Function;
};

// The per-count names the declarations use.
template <class R>
using FunctionClass0 = FunctionClass<R>;
template <class R, class A1>
using FunctionClass1 = FunctionClass<R, A1>;
template <class R, class A1, class A2>
using FunctionClass2 = FunctionClass<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using FunctionClass3 = FunctionClass<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4>
using FunctionClass4 = FunctionClass<R, A1, A2, A3, A4>;
template <class R, class A1, class A2, class A3, class A4, class A5>
using FunctionClass5 = FunctionClass<R, A1, A2, A3, A4, A5>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6>
using FunctionClass6 = FunctionClass<R, A1, A2, A3, A4, A5, A6>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using FunctionClass7 = FunctionClass<R, A1, A2, A3, A4, A5, A6, A7>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using FunctionClass8 = FunctionClass<R, A1, A2, A3, A4, A5, A6, A7, A8>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8, class A9>
using FunctionClass9 = FunctionClass<R, A1, A2, A3, A4, A5, A6, A7, A8, A9>;

} // namespace mluabind::i
