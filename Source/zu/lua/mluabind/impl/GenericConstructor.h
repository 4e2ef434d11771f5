#pragma once
// A bound constructor of a class: one overload of calling the class table.
// A one-parameter constructor that is not explicit also builds temporaries
// where a value of another type is given for a parameter of the class.
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/lua/mluabind/impl/Policy.h"

#include <loki/LokiTypeInfo.h>
#include <new>

namespace mluabind::i {

// Builds a new native object from the arguments from stack index `first` on;
// null when an argument could not be had (reported).
using CreateFunction = void* (*)(CHost* host, lua_State* L, int first);

class GenericConstructor
{
public:
    GenericConstructor(const Loki::TypeInfo& type, MatcherFunction matcher, VerboseParametersFunction verbose,
                       CreateFunction create, GenericMethodPolicy* policy, bool isExplicit, int parameterCount);
    ~GenericConstructor();
    GenericConstructor(const GenericConstructor&) = delete;
    GenericConstructor& operator=(const GenericConstructor&) = delete;

    int MatchParams(lua_State* L) const { return m_Matcher(L, 1, 0, true); }
    // One parameter, not explicit, and the value at index matches it without
    // a further implicit construction.
    bool CanWorkAsImplicitConstructor(CHost& host, lua_State* L, int index) const;
    // The object built from the arguments from `first` on. A one-parameter
    // constructor runs its policies around the creation, with the value at
    // `first` as parameter 1 (wherever it stands in the enclosing call).
    void* CreateObject(CHost* host, lua_State* L, int first);
    // Builds the object from the whole stack and pushes it as a new owned userdata.
    int PerformCall(CHost* host, lua_State* L);
    // "ShortClassName(int, const char*)".
    SimpleString GetVerboseName(lua_State* L) const;

private:
    Loki::TypeInfo m_Type;
    MatcherFunction m_Matcher;
    VerboseParametersFunction m_Verbose;
    CreateFunction m_Create;
    GenericMethodPolicy* m_Policy;
    bool m_Explicit;
    int m_ParameterCount;
};

// The create functions: `new T(arguments...)`, or a creating function that
// may refuse arguments it cannot build from (it reports and returns null).
template <class T, class... A>
struct CC
{
    static void* Create(CHost* host, lua_State* L, int first)
    {
        T* object = nullptr;
        ArgumentList<A...>::Apply(host, L, first, [&](auto&&... arguments) {
            object = new T(std::forward<decltype(arguments)>(arguments)...);
        });
        return object;
    }

    template <T* (*Factory)(A...)>
    static void* CreateWith(CHost* host, lua_State* L, int first)
    {
        T* object = nullptr;
        ArgumentList<A...>::Apply(host, L, first, [&](auto&&... arguments) {
            object = Factory(std::forward<decltype(arguments)>(arguments)...);
        });
        return object;
    }
};

} // namespace mluabind::i
