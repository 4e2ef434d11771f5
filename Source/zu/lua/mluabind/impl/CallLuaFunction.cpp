#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <cstring>
#include <string>

namespace mluabind::i {

namespace {

int GetFieldThunk(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

// Pushes container[key]. Plain tables are read directly; anything with an
// index metamethod is read in protected mode, and false (nothing pushed) is
// returned when that raised an error.
bool GetField(lua_State* L, int container, const char* key, size_t length)
{
    if (lua_type(L, container) == LUA_TTABLE) {
        bool plain = true;
        if (lua_getmetatable(L, container)) {
            lua_pushliteral(L, "__index");
            lua_rawget(L, -2);
            plain = lua_isnil(L, -1);
            lua_pop(L, 2);
        }
        if (plain) {
            lua_pushlstring(L, key, length);
            lua_rawget(L, container);
            return true;
        }
    }
    lua_pushcfunction(L, GetFieldThunk);
    lua_pushvalue(L, container);
    lua_pushlstring(L, key, length);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool FindFuntionLocal(lua_State* L, int container, const char* name)
{
    const char* dot = std::strchr(name, '.');
    const size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    if (length > kMaxNameComponent)
        return false;
    if (!GetField(L, container, name, length))
        return false;
    if (!dot) {
        if (!lua_isnil(L, -1))
            return true;
        lua_pop(L, 1);
        return false;
    }
    const int type = lua_type(L, -1);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) {
        lua_pop(L, 1);
        return false;
    }
    const int inner = lua_gettop(L);
    const bool found = FindFuntionLocal(L, inner, dot + 1);
    if (found)
        lua_remove(L, inner);
    else
        lua_pop(L, 1);
    return found;
}

} // namespace

bool FindLuaFunction(lua_State* L, const char* name)
{
    return name && FindFuntionLocal(L, LUA_GLOBALSINDEX, name);
}

bool CallLuaFunctionBase::Prepare(CHost* host, const CHost::LuaCallScope& scope, const char* name)
{
    if (!scope.Entered()) {
        host->ReportNestingLimit("CallLuaFunction");
        return false;
    }
    if (!FindLuaFunction(host->GetLuaState(), name)) {
        host->Error("CallLuaFunction: error - can't find function %s.", name ? name : "");
        return false;
    }
    return true;
}

bool CallLuaFunctionBase::ProtectedCall(CHost* host, int base, int nargs, int nresults)
{
    lua_State* L = host->GetLuaState();
    if (lua_pcall(L, nargs, nresults, 0) == 0)
        return true;
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // Copied: Error may raise, and the message must not be a format.
        const std::string text = lua_tostring(L, -1);
        lua_settop(L, base);
        host->Error("%s", text.c_str());
    } else {
        lua_settop(L, base);
    }
    return false;
}

void CallLuaFunctionBase::ReportUnconvertibleResult(CHost* host)
{
    host->Error("CallLuaFunction: return value can't be converted to desired type.");
}

} // namespace mluabind::i
