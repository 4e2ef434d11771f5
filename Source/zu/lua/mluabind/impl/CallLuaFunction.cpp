#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"

#include <cstring>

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

// Runs in protected mode: the lookup, the arguments, the call and the
// conversion of the result all allocate in Lua.
void CallLuaFunctionBase::Body(lua_State* L, void* context)
{
    auto& call = *static_cast<Call*>(context);
    if (!FindLuaFunction(L, call.name))
        return;
    call.found = true;
    call.push(call, L);
    lua_call(L, call.nargs, call.convert ? 1 : 0);
    if (call.convert)
        call.converted = call.convert(call, L, lua_gettop(L));
}

bool CallLuaFunctionBase::Perform(Call& call)
{
    CHost* host = call.host;
    CHost::LuaCallScope scope(host);
    if (!scope.Entered()) {
        host->ReportNestingLimit("CallLuaFunction");
        return false;
    }
    if (host->RunProtected(&Body, &call) != 0) {
        ReportErrorValue(host, host->GetLuaState());
        return false;
    }
    if (!call.found) {
        host->Error("CallLuaFunction: error - can't find function %s.", call.name ? call.name : "");
        return false;
    }
    if (call.convert && !call.converted) {
        host->Error("CallLuaFunction: return value can't be converted to desired type.");
        return false;
    }
    return true;
}

} // namespace mluabind::i
