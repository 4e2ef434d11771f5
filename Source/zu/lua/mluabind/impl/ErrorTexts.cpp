#include "zu/lua/mluabind/impl/ErrorTexts.h"

#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <cassert>
#include <lua.hpp>

namespace mluabind::i {

SimpleString GetParameterInfo(lua_State* L, int index)
{
    SimpleString line("* ");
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
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

} // namespace mluabind::i
