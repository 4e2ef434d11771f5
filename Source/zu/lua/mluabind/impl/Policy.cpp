/*
 * Ownership moves between script and engine by changing an object's record around a bound call.
 * The static entry points in the header forward to the two list runners, which call the hooks of
 * each listed policy. Before hooks give up script ownership, and the After hook takes it.
 */
#include "zu/lua/mluabind/impl/Policy.h"

#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <cassert>
#include <lua.hpp>

namespace mluabind::i {

void GenericMethodPolicy::RunBeforeListed(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst,
                                          int firstArgument)
{
    for (GenericMethodPolicy* listed : m_Policies)
        listed->BeforePerformCallV(host, L, object, isConst, firstArgument);
}

int GenericMethodPolicy::RunAfterListed(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst,
                                        int results)
{
    for (GenericMethodPolicy* listed : m_Policies)
        results = listed->AfterPerformCallV(host, L, object, isConst, results);
    return results;
}

bool GenericMethodPolicy::HandsResultToScript(const GenericMethodPolicy* policy)
{
    if (!policy)
        return false;
    for (const GenericMethodPolicy* listed : policy->m_Policies)
        if (listed->GivesResultToScript())
            return true;
    return false;
}

AdoptPolicy::AdoptPolicy(int _ind) : m_Index(_ind)
{
    assert(_ind >= -1 && "_ind >= -1");
}

void AdoptPolicy::BeforePerformCallV(CHost*, lua_State* L, LuaCustomVariable* object, bool, int firstArgument)
{
    if (m_Index == 0) {
        if (object)
            GenericClass::GiveUpOwnership(*object);
        return;
    }
    // Parameter numbers start at 1, so with firstArgument 3, policy index 1 gives slot 3 and index
    // 2 gives slot 4. The test below skips arguments the call did not receive.
    const int index = firstArgument + m_Index - 1;
    if (m_Index > 0 && lua_gettop(L) >= index)
        if (LuaCustomVariable* record = ToCustomVariable(L, index))
            GenericClass::GiveUpOwnership(*record);
}

int AdoptPolicy::AfterPerformCallV(CHost*, lua_State* L, LuaCustomVariable*, bool, int results)
{
    // With exactly one result, the stack top is the returned object; with none, slot -1 would be
    // some other value.
    if (m_Index == -1 && results == 1)
        if (LuaCustomVariable* record = ToCustomVariable(L, -1))
            record->owned = 1;
    return results;
}

} // namespace mluabind::i
