#pragma once
// Runs a Lua function `loop(n)` of a script state once per benchmark
// iteration, with the state's host current, and counts n items each time; or
// two such loops back to back, to print the ratio of their times.
#include "zu/lua/mluabind/impl/Host.h"

#include "support/PairTimer.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <string>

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

// first(n) and second(n) timed back to back in every iteration; prints the
// microseconds of each, first_per_second (the ratio of their fastest pieces)
// and first_per_second_mean.
inline void TimeLuaLoopPair(benchmark::State& state, mluabind::CHost& host, const char* first, const char* second,
                            const std::string& firstName, const std::string& secondName, int callsPerPiece)
{
    lua_State* L = host.GetLuaState();
    mluabind::CHost::LuaCallScope scope(&host);
    CPairTimer timer;
    for (auto _ : state) {
        bool ran = true;
        timer.TimeFirst([&] { ran = CallLuaLoop(state, L, first, callsPerPiece) && ran; });
        timer.TimeSecond([&] { ran = CallLuaLoop(state, L, second, callsPerPiece) && ran; });
        if (!ran)
            break;
    }
    timer.Report(state, firstName + "_us", secondName + "_us", firstName + "_per_" + secondName + "_mean");
    timer.ReportFastest(state, firstName + "_per_" + secondName);
}

} // namespace zu::bench
