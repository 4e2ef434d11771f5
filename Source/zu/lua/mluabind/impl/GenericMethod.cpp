#include "zu/lua/mluabind/impl/GenericMethod.h"

#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <cassert>
#include <cstdio>

namespace mluabind::i {

namespace {
// The verbose name of one method is cut to this size, terminator included.
constexpr size_t kVerboseNameSize = 512;
} // namespace

GenericMethod::GenericMethod(bool isConst, bool selfArgument, const char* name, MatcherFunction matcher,
                             VerboseParametersFunction verbose, GenericMethodPolicy* policy)
    : m_Const(isConst),
      m_SelfArgument(selfArgument),
      m_Name(name),
      m_Matcher(matcher),
      m_Verbose(verbose),
      m_Policy(policy)
{
}

GenericMethod::~GenericMethod()
{
    // Policies live in host memory: destroyed in place, never deleted.
    if (m_Policy)
        m_Policy->~GenericMethodPolicy();
}

int GenericMethod::MatchParams(lua_State* L, const LuaCustomVariable* object) const
{
    constexpr int kCant = ParameterMatcherBase::CantBeConverted;
    if (object->isConst && !m_Const)
        return kCant;
    int start = 1;
    if (m_SelfArgument) {
        if (ToCustomVariable(L, 1) != object)
            return kCant;
        start = 2;
    }
    const int cost = m_Matcher(L, start, 0, true);
    assert(cost >= 1 && cost <= kCant);
    // A non-const object prefers the non-const overload of a signature.
    if (!object->isConst && m_Const && cost < kCant)
        return cost * 2 < kCant ? cost * 2 : kCant;
    return cost;
}

int GenericMethod::PerformCall(CHost* host, lua_State* L, LuaCustomVariable* object, void* self, int objectIndex)
{
    // The object of a member operator is argument 1; its parameters follow.
    const int first = m_SelfArgument ? 2 : 1;
    GenericMethodPolicy::RunBefore(m_Policy, host, L, object, m_Const, first);
    const int results = PerformCallV(host, L, self, first, objectIndex);
    return GenericMethodPolicy::RunAfter(m_Policy, host, L, object, m_Const, results);
}

int GenericMethod::PerformCallV(CHost*, lua_State*, void*, int, int)
{
    assert(false && "every kind of method defines its call");
    return 0;
}

SimpleString GenericMethod::GetVerboseName(lua_State*) const
{
    char text[kVerboseNameSize];
    const SimpleString parameters = m_Verbose(CHost::GetCurrentHost());
    std::snprintf(text, sizeof text, "%s(%s)", m_Name.c_str(), parameters.c_str());
    SimpleString name(text);
    if (m_Const)
        name += " const";
    return name;
}

} // namespace mluabind::i
