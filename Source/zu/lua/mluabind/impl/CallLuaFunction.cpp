#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"

#include <algorithm>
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
    // Later calls by this name can then take the direct way.
    CalledNameCache& learnt = call.host->GetCalledNameCache();
    if (call.learnName && !learnt.Find(call.name))
        learnt.Learn(L, call.name, kMaxNameComponent);
    if (!FindLuaFunction(L, call.name))
        return;
    call.found = true;
    call.push(call, L);
    lua_call(L, call.nargs, call.convert ? 1 : 0);
    if (call.convert)
        call.converted = call.convert(call, L, lua_gettop(L));
}

bool g_LastCallRaised = false;

bool CallLuaFunctionBase::PerformProtected(Call& call)
{
    CHost* host = call.host;
    // Set after the calls the function made: this one ends last.
    g_LastCallRaised = host->RunProtected(&Body, &call) != 0;
    if (g_LastCallRaised) {
        ReportErrorValue(host, host->GetLuaState());
        return false;
    }
    if (!call.found) {
        ReportNotFound(host, call.name);
        return false;
    }
    if (call.convert && !call.converted) {
        ReportNotConvertible(host, call.name);
        return false;
    }
    return true;
}

CallLuaFunctionBase::Lookup CallLuaFunctionBase::PushLearntFunction(CHost* host, lua_State* L, const char* name,
                                                                   int nargs)
{
    const CalledNameCache::Entry* learnt = host->GetCalledNameCache().Find(name);
    if (!learnt)
        return Lookup::kUnsure;
    // Lua promises LUA_MINSTACK free slots to the C code it calls (and to the
    // code that calls it first): within them pushing never grows the stack.
    // The look-up needs three (a container, a value, a metatable), the call
    // one for the function and one for each argument.
    const int base = lua_gettop(L);
    if (base + std::max(3, 1 + nargs) > LUA_MINSTACK)
        return Lookup::kUnsure;
    int container = LUA_GLOBALSINDEX;
    for (int component = 0; component < learnt->count; ++component) {
        // A raw read gives what an ordinary one does unless it finds nil:
        // then a metatable may index through a function, which only the
        // protected way may run.
        lua_rawgeti(L, LUA_REGISTRYINDEX, learnt->keys[component]);
        lua_rawget(L, container);
        const int type = lua_type(L, -1);
        if (type == LUA_TNIL) {
            const bool indexedOtherwise = lua_getmetatable(L, container) != 0;
            lua_settop(L, base);
            return indexedOtherwise ? Lookup::kUnsure : Lookup::kMissing;
        }
        if (container != LUA_GLOBALSINDEX)
            lua_replace(L, container);
        if (component + 1 == learnt->count)
            return Lookup::kFound;
        if (type == LUA_TTABLE) {
            container = base + 1;
            continue;
        }
        lua_settop(L, base);
        // An engine object answers through its __index.
        return type == LUA_TUSERDATA ? Lookup::kUnsure : Lookup::kMissing;
    }
    lua_settop(L, base);
    return Lookup::kUnsure;
}

bool CallLuaFunctionBase::CallPushed(CHost* host, lua_State* L, int nargs, int results)
{
    g_LastCallRaised = lua_pcall(L, nargs, results, 0) != 0;
    if (!g_LastCallRaised)
        return true;
    ReportErrorValue(host, L);
    return false;
}

void CallLuaFunctionBase::ReportNotFound(CHost* host, const char* name)
{
    host->Error("CallLuaFunction: error - can't find function %s.", name ? name : "");
}

void CallLuaFunctionBase::ReportNotConvertible(CHost* host, const char* name)
{
    host->Error("CallLuaFunction: return value can't be converted to desired type (%s).", name ? name : "");
}

} // namespace mluabind::i
