#pragma once
// Runs a Lua function `loop(n)` of a script state once per benchmark
// iteration, with the state's host current, and counts n items each time.
#include "zu/lua/mluabind/impl/Host.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace zu::bench {

// Calls loop(n) once; false (the error reported to the benchmark) when it failed.
inline bool CallLuaLoop(benchmark::State& state, lua_State* L, const char* loop, int n)
{
    lua_getglobal(L, loop);
    lua_pushinteger(L, n);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return true;
}

inline void RunLuaLoop(benchmark::State& state, mluabind::CHost& host, const char* loop, int itemsPerIteration)
{
    lua_State* L = host.GetLuaState();
    mluabind::CHost::LuaCallScope scope(&host);
    for (auto _ : state)
        if (!CallLuaLoop(state, L, loop, itemsPerIteration))
            break;
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
}

} // namespace zu::bench
