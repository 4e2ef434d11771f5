/*
 * Supplies the parts of a bound method that need no template: its set-up, the match for member
 * operators and the text of its signature. The matcher and the parameter text arrive as function
 * pointers, so one base class serves every parameter list.
 */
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
      m_ResultToScript(GenericMethodPolicy::HandsResultToScript(policy)),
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

int GenericMethod::MatchWithSelfArgument(lua_State* L, const LuaCustomVariable* object) const
{
    // Lua passes operands in written order, so an object that is the right operand is not argument
    // 1, and the overload drops out.
    if (ToCustomVariable(L, 1) != object)
        return ParameterMatcherBase::CantBeConverted;
    return ConstPreference(m_Matcher(L, 2, 0, true), object);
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
    // Added after the cut to 512 bytes, so even a shortened signature still shows that the method
    // is const.
    if (m_Const)
        name += " const";
    return name;
}

} // namespace mluabind::i
