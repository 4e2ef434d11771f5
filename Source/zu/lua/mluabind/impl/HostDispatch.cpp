// Overload selection for bound free functions and class-table calls.
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/GenericFunction.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/OverloadSelection.h"

#include <cassert>
#include <cstring>
#include <string>
#include <lua.hpp>

namespace mluabind {

namespace {

// At most this many tied (or unmatched) overloads are listed in a report.
constexpr int kMaxListedCandidates = 19;
// The candidate list of a report is cut to this size, terminator included.
constexpr size_t kCandidateTextSize = 4096;

using FunctionSelection = i::OverloadSelection<i::GenericFunction, kMaxListedCandidates>;

// Kept out of the dispatcher so that its frame stays small on the hot path.
__attribute__((noinline)) void ReportNoSingleMatch(CHost* host, lua_State* L, const FunctionSelection& selection)
{
    const std::string list = selection.CandidateText(L, kCandidateTextSize);
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    name = name ? name : "";
    const i::SimpleString parameters = i::GetParametersInfo(L, 1);
    host->Error("Can't match function to call %s, candidates are:\n%sParameters are:\n%sCaused by: %s.\n", name,
                list.c_str(), parameters.c_str(), selection.Cause());
}

} // namespace

int CHost::LuaGlobalFunctionDispatcher(lua_State* L)
{
    CHost* host = GetCurrentHost();
    if (!host)
        return i::FailWithoutHost(L, "LuaGlobalFunctionDispatcher");
    CallStateScope callState(host, L);

    const FunctionSet* set = host->FindFunctionSet(L);
    if (!set)
        return 0;

    FunctionSelection selection;
    for (i::GenericFunction* overload : *set)
        selection.Score(overload, overload->MatchParams(L));
    if (i::GenericFunction* chosen = selection.Single()) {
        i::HostImplicitCreatedStackFrameGuard temporaries(host);
        return chosen->PerformCall(host, L);
    }
    ReportNoSingleMatch(host, L, selection);
    return 0;
}

const CHost::FunctionSet* CHost::FindFunctionSet(lua_State* L)
{
    // Closures carry their overload set; the name is the way in for any other.
    if (const auto* set = static_cast<const FunctionSet*>(lua_touserdata(L, lua_upvalueindex(2))))
        return set;
    size_t nameLength = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(1), &nameLength);
    assert(name && "the upvalue of a bound function is its full name");
    if (!name)
        return nullptr;
    auto entry = m_Functions.find(std::string_view(name, nameLength));
    if (entry == m_Functions.end()) {
        Error("LuaGlobalFunctionDispatcher: panic - can't find GenericFunction %s!\n", name);
        return nullptr;
    }
    return &entry->second;
}

int CHost::LuaGlobalConstructorsDispatcher(lua_State* L)
{
    CHost* host = GetCurrentHost();
    if (!host)
        return i::FailWithoutHost(L, "LuaGlobalConstructorsDispatcher");
    CallStateScope callState(host, L);
    assert(lua_islightuserdata(L, lua_upvalueindex(1)) && "the upvalue of a class table's __call is its class");
    auto* klass = static_cast<i::GenericClass*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!klass)
        return 0;
    // Arguments 1.. are the constructor's, without the class table.
    lua_remove(L, 1);
    return klass->ConstructorCallDispatcher(host, L);
}

} // namespace mluabind
