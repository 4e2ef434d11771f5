/*
 * Wraps the virtual PerformCallV of a bound free function in its policy hooks and builds the
 * signature text. PerformCall checks no arguments itself, so the overload must have been matched
 * beforehand.
 */
#include "zu/lua/mluabind/impl/GenericFunction.h"

#include "zu/lua/mluabind/impl/Host.h"

namespace mluabind::i {

GenericFunction::GenericFunction(const char* name, MatcherFunction matcher, VerboseParametersFunction verbose,
                                 GenericMethodPolicy* policy, lua_CFunction soleOverloadDispatcher)
    : DeclaratedClass(name, name),
      m_Matcher(matcher),
      m_Verbose(verbose),
      m_Policy(policy),
      m_ResultToScript(GenericMethodPolicy::HandsResultToScript(policy)),
      m_SoleOverloadDispatcher(soleOverloadDispatcher)
{
}

GenericFunction::~GenericFunction()
{
    // Policies live in host memory: destroyed in place, never deleted.
    if (m_Policy)
        m_Policy->~GenericMethodPolicy();
}

int GenericFunction::PerformCall(CHost* host, lua_State* L)
{
    GenericMethodPolicy::RunBefore(m_Policy, host, L, nullptr, false);
    const int results = PerformCallV(host, L);
    // The After hooks are given the result count and their return value replaces it, so this
    // value, not results, is the count the caller gets.
    return GenericMethodPolicy::RunAfter(m_Policy, host, L, nullptr, false, results);
}

SimpleString GenericFunction::GetVerboseName(lua_State*) const
{
    SimpleString text(GetFullName());
    text += "(";
    text += m_Verbose(CHost::GetCurrentHost());
    text += ")";
    return text;
}

} // namespace mluabind::i
