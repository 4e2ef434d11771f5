/*
 * Holds the fallback accessors of a bound field and the error reports used by its templates. A
 * report only hands text to the host, so the caller itself must leave the field unassigned.
 */
#include "zu/lua/mluabind/impl/GenericMember.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"

#include <cassert>

namespace mluabind::i {

int GenericMember::PerformIndexOperator(CHost*, lua_State*, void*, bool, int)
{
    // Where NDEBUG removes the assert, a missing override yields 0, meaning no values pushed.
    assert(false && "every kind of member defines its reading");
    return 0;
}

int GenericMember::PerformNewIndexOperator(CHost*, lua_State*, void*, bool, int)
{
    assert(false && "every kind of member defines its assignment");
    return 0;
}

// Also reached for text pointers and for types that can't be copy-assigned, not just const
// members.
void ReportConstMemberAssignment(CHost* host)
{
    host->Error("MemberClass::PerformNewIndexOperator: can't assign to a const variable.\n");
}

void ReportUnconvertibleMemberValue(CHost* host)
{
    host->Error("MemberClass::PerformNewIndexOperator: can't convert a variable to assign.\n");
}

void ReportMissingSetter(CHost* host)
{
    host->Error("FreePropertyClass::PerformNewIndexOperator: can't assign - no setter available.\n");
}

void ReportConstPropertyAssignment(CHost* host)
{
    host->Error("FreePropertyClass::PerformNewIndexOperator: can't change property at const object.\n");
}

void ReportUnconvertibleSetterValue(CHost* host, lua_State* L, int valueIndex)
{
    // The local keeps the text alive while Error reads it through c_str().
    const SimpleString value = GetParametersInfo(L, valueIndex);
    host->Error("FreePropertyClass::PerformNewIndexOperator: can't convert params to call setter.\nParameters are:\n%s",
                value.c_str());
}

} // namespace mluabind::i
