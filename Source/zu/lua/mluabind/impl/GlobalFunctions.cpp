#include "zu/lua/mluabind/impl/GlobalFunctions.h"

#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include <lua.hpp>
#include <string>

namespace mluabind::i {

namespace {

enum class TypeText
{
    Plain,
    Extended,
    RunTime,
};

// All three look at the last argument.
int PushTypeText(lua_State* L, TypeText kind)
{
    const int top = lua_gettop(L);
    if (top == 0) {
        lua_pushstring(L, "nil");
        return 1;
    }
    const int type = lua_type(L, top);
    if (type == LUA_TLIGHTUSERDATA) {
        lua_pushstring(L, "raw pointer");
        return 1;
    }
    if (const LuaCustomVariable* record = ToCustomVariable(L, top)) {
        if (kind == TypeText::RunTime) {
            lua_pushstring(L, record->klass->GetTypeID().name());
            return 1;
        }
        std::string text = record->klass->GetFullName().c_str();
        if (kind == TypeText::Extended) {
            if (record->isConst)
                text += " const";
            if (record->owned)
                text += " own";
        }
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    lua_pushstring(L, lua_typename(L, type));
    return 1;
}

} // namespace

int LuaGetRTTIType(lua_State* L)
{
    return PushTypeText(L, TypeText::RunTime);
}

int LuaGetType(lua_State* L)
{
    return PushTypeText(L, TypeText::Plain);
}

int LuaGetTypeEx(lua_State* L)
{
    return PushTypeText(L, TypeText::Extended);
}

int LuaMakeConst(lua_State* L)
{
    const int top = lua_gettop(L);
    if (top == 0) {
        lua_pushnil(L);
        return 1;
    }
    if (LuaCustomVariable* record = ToCustomVariable(L, 1))
        record->isConst = top == 1 ? 1 : (lua_toboolean(L, 2) ? 1 : 0);
    lua_pushvalue(L, 1);
    return 1;
}

} // namespace mluabind::i
