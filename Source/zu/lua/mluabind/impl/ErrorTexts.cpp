/*
 * Builds the texts of script error reports and hands them to a host. The describing functions read
 * the Lua stack without changing it, and larger texts are joined from their results. Some
 * reporters are given their host; the misuse reporters look up the current one and drop the report
 * when there is none.
 */
#include "zu/lua/mluabind/impl/ErrorTexts.h"

#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <lua.hpp>

namespace mluabind::i {

SimpleString GetParameterInfo(lua_State* L, int index)
{
    SimpleString line("* ");
    // The actual type is tested, since lua_isnumber would also accept a string such as "12".
    // Functions, threads and empty indexes fall to the default.
    switch (lua_type(L, index)) {
    case LUA_TNIL: line += "lua type: nil"; break;
    case LUA_TBOOLEAN: line += "boolean"; break;
    case LUA_TLIGHTUSERDATA: line += "raw pointer"; break;
    case LUA_TNUMBER: line += "number"; break;
    case LUA_TSTRING: line += "string"; break;
    case LUA_TTABLE: line += "table"; break;
    case LUA_TUSERDATA:
        if (const LuaCustomVariable* record = ToCustomVariable(L, index)) {
            line += "custom class: ";
            if (record->isConst)
                line += "const ";
            line += record->klass->GetFullName();
        } else {
            line += "unknown"; // a userdata of another library
        }
        break;
    default: line += "unknown"; break;
    }
    return line;
}

SimpleString GetParametersInfo(lua_State* L, int start)
{
    assert(start != 0);
    const int top = lua_gettop(L);
    // With three values, -2 becomes 2, while -5 becomes -1 and is then raised to 1, so a start too
    // far down describes the whole stack.
    if (start < 0)
        start = start + top + 1;
    if (start < 1)
        start = 1;
    if (start > top)
        return SimpleString("None\n");
    SimpleString text;
    for (int index = start; index <= top; ++index) {
        text += GetParameterInfo(L, index);
        text += "\n";
    }
    return text;
}

SimpleString GetVerboseClassName(CHost* host, const Loki::TypeInfo& type, bool isConst)
{
    assert(host != nullptr);
    SimpleString name(isConst ? "const " : "");
    // A null host still gives a usable text where asserts are compiled out.
    const GenericClass* klass = host ? host->FindCPPGenericClass(type) : nullptr;
    name += klass ? klass->GetFullName().c_str() : "unknown type";
    return name;
}

SimpleString ConCatTwoParameterStrings(const SimpleString& a, const SimpleString& b)
{
    if (b.empty())
        return a;
    SimpleString text(a);
    text += ", ";
    text += b;
    return text;
}

std::string GetClassNameFromDistinguishedName(const std::string& name)
{
    // A name without a dot comes back whole; one that ends in a dot gives an empty text.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Each path pops exactly one value, so the caller's stack is one lower whether or not something
// was reported.
void ReportErrorValue(CHost* host, lua_State* L)
{
    std::string text;
    switch (lua_type(L, -1)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char* value = lua_tolstring(L, -1, &length);
        // Copied while the value is still on the stack: once popped, Lua may collect the string
        // and free its characters.
        text.assign(value, length);
        break;
    }
    case LUA_TNUMBER: {
        // lua_tostring would turn the number into a string inside the state.
        char number[64];
        std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(L, -1));
        text = number;
        break;
    }
    default: lua_pop(L, 1); return;
    }
    // Popped first: reporting may run scripts on this stack.
    lua_pop(L, 1);
    host->Error("%s", text.c_str());
}

int FailWithoutHost(lua_State* L, const char* who)
{
    // The text is formatted into a Lua string because lua_error takes its value from the stack top
    // and does not return, so the return only satisfies the signature.
    lua_pushfstring(L, "%s: panic - no binding host serves this call", who);
    return lua_error(L);
}

void ReportNullObject(CHost* host, const char* who, const GenericClass* klass)
{
    host->Error("%s: error - the object of class %s is null or was destroyed.\n", who,
                klass ? klass->GetFullName().c_str() : "unknown type");
}

void ReportNotAnObject(CHost* host, const char* who)
{
    host->Error("%s: panic - the value is not an engine object.\n", who);
}

namespace {

// The arguments go on to a printf-style call unchecked, so their types must match the format, as
// the unsigned long positions match %lu.
template <class... Arguments>
void ReportMisuse(const char* format, Arguments... arguments)
{
    if (CHost* host = CHost::GetCurrentHost())
        host->Error(format, arguments...);
}

} // namespace

void ReportIteratorAtEnd(const char* who)
{
    ReportMisuse("%s: error - the iterator is at its end.\n", who);
}

void ReportIteratorAtBeginning(const char* who)
{
    ReportMisuse("%s: error - the iterator is at its beginning.\n", who);
}

void ReportInvalidIterator(const char* who)
{
    ReportMisuse("%s: error - the iterator is not at a position of its container.\n", who);
}

void ReportForeignIterator(const char* who)
{
    ReportMisuse("%s: error - the iterator belongs to another container.\n", who);
}

void ReportEmptyContainer(const char* who)
{
    ReportMisuse("%s: error - the container is empty.\n", who);
}

void ReportPositionOutOfRange(const char* who, unsigned long position, unsigned long length)
{
    ReportMisuse("%s: error - position %lu is beyond the length %lu.\n", who, position, length);
}

void ReportTooManyElements(const char* who, unsigned long count)
{
    ReportMisuse("%s: error - %lu elements are more than the container can hold.\n", who, count);
}

void ReportNilText(const char* who)
{
    ReportMisuse("%s: error - the text is nil.\n", who);
}

void ReportNotAdoptable(const std::type_info& holder)
{
    // The host is fetched here, not through ReportMisuse, because finding the class name needs it
    // too.
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return;
    const SimpleString name = GetVerboseClassName(host, Loki::TypeInfo(holder), false);
    host->Error("%s: error - the object is not the script's to hand over: the holder would delete it under its "
                "owner.\n",
                name.c_str());
}

void ReportEmptyHolder(const std::type_info& owner, const std::type_info& holder)
{
    CHost* host = CHost::GetCurrentHost();
    if (!host)
        return;
    // Both names stay in locals so that their characters outlive the call that prints them.
    const SimpleString ownerName = GetVerboseClassName(host, Loki::TypeInfo(owner), false);
    const SimpleString holderName = GetVerboseClassName(host, Loki::TypeInfo(holder), false);
    host->Error("%s: error - the %s given holds no object, and the engine needs one there.\n", ownerName.c_str(),
                holderName.c_str());
}

void AppendCandidate(std::string& list, size_t capacity, const SimpleString& verbose)
{
    // Compared before subtracting, as the unsigned difference would wrap for a full list. With
    // capacity 16 and 10 bytes listed, 5 fit: a candidate of 8 is cut to 5. The capacity must be
    // at least 1.
    const size_t room = capacity - 1 > list.size() ? capacity - 1 - list.size() : 0;
    list.append(verbose.c_str(), std::min(room, verbose.size()));
    // A cut candidate fills the list and gets no line feed; one of 3 bytes in the same example
    // reaches 13 and gets it.
    if (list.size() < capacity - 1)
        list += '\n';
}

} // namespace mluabind::i
