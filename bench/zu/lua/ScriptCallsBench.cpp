// Calls across the script boundary, each against the plain Lua C API in the
// same run: a bound C++ function called from Lua (10^6 calls per iteration)
// against the same function registered with lua_pushcfunction, and a Lua
// function called from C++ through CallLuaFunction against a plain lua_pcall.
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include "support/LuaLoop.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace {

constexpr int kCallsPerIteration = 1000000;

int Add(int a, int b)
{
    return a + b;
}

int PlainAdd(lua_State* L)
{
    lua_pushinteger(L, Add(static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2))));
    return 1;
}

// One script state with both forms of Add and a Lua add, built once.
zu::lua::CLua& State()
{
    static zu::lua::CLua* lua = [] {
        auto* state = new zu::lua::CLua("", false);
        state->StartBinding();
        state->Insert(*mluabind::Declare("") + mluabind::Function("bound_add", &Add));
        mluabind::CHost::FinishBinding();
        lua_register(state->GetLuaState(), "plain_add", PlainAdd);
        state->Run("function lua_add(a, b) return a + b end\n"
                   "function loop_bound(n) local f = bound_add local s = 0 for i = 1, n do s = f(i, 2) end return s end\n"
                   "function loop_plain(n) local f = plain_add local s = 0 for i = 1, n do s = f(i, 2) end return s end\n");
        return state;
    }();
    return *lua;
}

void RunLoop(benchmark::State& state, const char* loop)
{
    zu::bench::RunLuaLoop(state, State(), loop, kCallsPerIteration);
}

void BM_LuaCallsBoundFunction(benchmark::State& state)
{
    RunLoop(state, "loop_bound");
}
BENCHMARK(BM_LuaCallsBoundFunction)->Unit(benchmark::kMillisecond);

void BM_LuaCallsPlainCFunction(benchmark::State& state)
{
    RunLoop(state, "loop_plain");
}
BENCHMARK(BM_LuaCallsPlainCFunction)->Unit(benchmark::kMillisecond);

void BM_EngineCallsLuaThroughRuntime(benchmark::State& state)
{
    zu::lua::CLua& lua = State();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mluabind::i::CallLuaFunction<int, int, int>::Do(&lua, "lua_add", 2, ++i, 2));
}
BENCHMARK(BM_EngineCallsLuaThroughRuntime);

void BM_EngineCallsLuaThroughPlainPcall(benchmark::State& state)
{
    lua_State* L = State().GetLuaState();
    int i = 0;
    for (auto _ : state) {
        lua_getglobal(L, "lua_add");
        lua_pushinteger(L, ++i);
        lua_pushinteger(L, 2);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
}
BENCHMARK(BM_EngineCallsLuaThroughPlainPcall);

} // namespace
