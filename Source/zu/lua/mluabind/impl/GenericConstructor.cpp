/*
 * Runs a bound constructor for a script call or to build a temporary. PerformCall looks up the
 * class, has CreateObject build the native object and pushes it as owned userdata, while
 * CreateObject alone returns the bare pointer. The two divide the policy hooks by parameter count,
 * so their conditions must stay exact opposites.
 */
#include "zu/lua/mluabind/impl/GenericConstructor.h"

#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"

namespace mluabind::i {

GenericConstructor::GenericConstructor(const Loki::TypeInfo& type, MatcherFunction matcher,
                                       VerboseParametersFunction verbose, CreateFunction create,
                                       GenericMethodPolicy* policy, bool isExplicit, int parameterCount)
    : m_Type(type),
      m_Matcher(matcher),
      m_Verbose(verbose),
      m_Create(create),
      m_Policy(policy),
      m_Explicit(isExplicit),
      m_ParameterCount(parameterCount)
{
}

GenericConstructor::~GenericConstructor()
{
    if (m_Policy)
        m_Policy->~GenericMethodPolicy();
}

bool GenericConstructor::CanWorkAsImplicitConstructor(CHost&, lua_State* L, int index) const
{
    // Implicit construction not allowed here: a temporary is never built
    // from another temporary.
    return m_ParameterCount == 1 && !m_Explicit &&
           m_Matcher(L, index, 1, false) < ParameterMatcherBase::CantBeConverted;
}

void* GenericConstructor::CreateObject(CHost* host, lua_State* L, int first)
{
    const bool runsPolicies = m_ParameterCount == 1;
    if (runsPolicies)
        GenericMethodPolicy::RunBefore(m_Policy, host, L, nullptr, false, first);
    void* object = m_Create(host, L, first);
    if (runsPolicies)
        GenericMethodPolicy::RunAfter(m_Policy, host, L, nullptr, false, 1);
    return object;
}

int GenericConstructor::PerformCall(CHost* host, lua_State* L)
{
    // A count of 1 gives false here and true in CreateObject; 0 or 2 gives the reverse. Without
    // this split, a one-parameter call would run its hooks twice.
    const bool runsPolicies = m_ParameterCount != 1;
    if (runsPolicies)
        GenericMethodPolicy::RunBefore(m_Policy, host, L, nullptr, false, 1);
    GenericClass* klass = host->FindCPPGenericClass(m_Type);
    if (!klass) {
        host->Error("CustomClass::Constructor panic - can't find GenericClass!\n");
        return 0;
    }
    void* object = CreateObject(host, L, 1);
    if (!object)
        return 0;
    klass->PushObject(L, object, true, false);
    // Where the hooks run here, RunAfter decides the result count; with one parameter they have
    // already run, and the pushed object is the single result.
    return runsPolicies ? GenericMethodPolicy::RunAfter(m_Policy, host, L, nullptr, false, 1) : 1;
}

SimpleString GenericConstructor::GetVerboseName(lua_State*) const
{
    // With no current host or no class found for the type, the RTTI name stands in.
    CHost* host = CHost::GetCurrentHost();
    const GenericClass* klass = host ? host->FindCPPGenericClass(m_Type) : nullptr;
    SimpleString name(klass ? klass->GetName() : SimpleString(m_Type.name()));
    name += "(";
    name += m_Verbose(host);
    name += ")";
    return name;
}

} // namespace mluabind::i
