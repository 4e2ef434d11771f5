// Calls across the script boundary, each against the plain Lua C API in the
// same run: a bound C++ function called from Lua (10^6 calls per iteration)
// against the same function registered with lua_pushcfunction, and a Lua
// function called from C++ through CallLuaFunction against a plain lua_pcall,
// with numbers and with an engine object.
//
// The *PerPlain benchmarks time the runtime and its yardstick back to back
// and print the ratio of their fastest pieces of 10^4 calls (and of their
// means, *_mean). The plain function reads its arguments unchecked
// (lua_tointeger takes anything); the checked one refuses what the binding
// refuses (a wrong argument count or type), the least a C function that
// behaves like the binding must do, and the checked closure also reads the
// function it calls from its upvalue, as one C function serving many names
// must: checked_per_plain and closure_per_plain are the floors under
// bound_per_plain (each check is one more call of the Lua API).
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/misc/RefCountedObj.h"

#include "support/LuaLoop.h"
#include "support/PairTimer.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <string>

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

int CheckedAdd(lua_State* L)
{
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TNUMBER || lua_type(L, 2) != LUA_TNUMBER)
        return luaL_error(L, "add takes two numbers");
    lua_pushinteger(L, Add(static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2))));
    return 1;
}

// CheckedAdd serving any function of its signature, as one C function behind
// many names must: the function comes from the closure's upvalue.
using AddFunction = int (*)(int, int);
AddFunction g_ClosureAdd = Add;

int CheckedClosureCall(lua_State* L)
{
    const auto* function = static_cast<const AddFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!function || lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TNUMBER || lua_type(L, 2) != LUA_TNUMBER)
        return luaL_error(L, "add takes two numbers");
    lua_pushinteger(L, (*function)(static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2))));
    return 1;
}

// An engine object a handler is called with, as a widget's handler gets its
// widget; counted, and telling when it ends, as widgets are.
struct Target : zu::misc::CRefCountedObj
{
    int Number() const { return 7; }
};

// One script state with the forms of Add and a Lua add, built once.
zu::lua::CLua& State()
{
    static zu::lua::CLua* lua = [] {
        auto* state = new zu::lua::CLua("", false);
        state->StartBinding();
        state->Insert(*mluabind::Declare("") + mluabind::Function("bound_add", &Add) +
                      mluabind::Class<Target>("Target").Method("Number", &Target::Number));
        mluabind::CHost::FinishBinding();
        lua_register(state->GetLuaState(), "plain_add", PlainAdd);
        lua_register(state->GetLuaState(), "checked_add", CheckedAdd);
        lua_pushlightuserdata(state->GetLuaState(), &g_ClosureAdd);
        lua_pushcclosure(state->GetLuaState(), CheckedClosureCall, 1);
        lua_setglobal(state->GetLuaState(), "closure_add");
        state->Run("function lua_add(a, b) return a + b end\n"
                   "function lua_take(target, n) return n end\n"
                   "function loop_bound(n) local f = bound_add local s = 0 for i = 1, n do s = f(i, 2) end return s end\n"
                   "function loop_plain(n) local f = plain_add local s = 0 for i = 1, n do s = f(i, 2) end return s end\n"
                   "function loop_checked(n) local f = checked_add local s = 0 for i = 1, n do s = f(i, 2) end "
                   "return s end\n"
                   "function loop_closure(n) local f = closure_add local s = 0 for i = 1, n do s = f(i, 2) end "
                   "return s end\n");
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

// 10^4 calls of each form per timed piece.
constexpr int kCallsPerPiece = 10000;

void TimeLoops(benchmark::State& state, const char* first, const char* second, const std::string& firstName,
               const std::string& secondName)
{
    zu::bench::TimeLuaLoopPair(state, State(), first, second, firstName, secondName, kCallsPerPiece);
}

void BM_LuaCallsBoundFunctionPerPlain(benchmark::State& state)
{
    TimeLoops(state, "loop_bound", "loop_plain", "bound", "plain");
}
BENCHMARK(BM_LuaCallsBoundFunctionPerPlain);

void BM_LuaCallsCheckedFunctionPerPlain(benchmark::State& state)
{
    TimeLoops(state, "loop_checked", "loop_plain", "checked", "plain");
}
BENCHMARK(BM_LuaCallsCheckedFunctionPerPlain);

void BM_LuaCallsCheckedClosurePerPlain(benchmark::State& state)
{
    TimeLoops(state, "loop_closure", "loop_plain", "closure", "plain");
}
BENCHMARK(BM_LuaCallsCheckedClosurePerPlain);

int CallThroughRuntime(zu::lua::CLua& lua, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += mluabind::i::CallLuaFunction<int, int, int>::Do(&lua, "lua_add", 2, i, 2);
    return sum;
}

// False when a call failed.
bool CallThroughPlainPcall(lua_State* L, int n, int& sum)
{
    for (int i = 0; i < n; ++i) {
        lua_getglobal(L, "lua_add");
        lua_pushinteger(L, i);
        lua_pushinteger(L, 2);
        if (lua_pcall(L, 2, 1, 0) != 0)
            return false;
        sum += static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

void BM_EngineCallsLuaPerPlainPcall(benchmark::State& state)
{
    zu::lua::CLua& lua = State();
    lua_State* L = lua.GetLuaState();
    zu::bench::CPairTimer timer;
    for (auto _ : state) {
        int sum = 0;
        bool ran = true;
        timer.TimeFirst([&] { sum += CallThroughRuntime(lua, kCallsPerPiece); });
        timer.TimeSecond([&] { ran = CallThroughPlainPcall(L, kCallsPerPiece, sum); });
        benchmark::DoNotOptimize(sum);
        if (!ran) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    timer.Report(state, "runtime_us", "pcall_us", "runtime_per_pcall_mean");
    timer.ReportFastest(state, "runtime_per_pcall");
}
BENCHMARK(BM_EngineCallsLuaPerPlainPcall);

int CallWithObjectThroughRuntime(zu::lua::CLua& lua, Target& target, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += mluabind::i::CallLuaFunction<int, Target*, int>::Do(&lua, "lua_take", 2, &target, i);
    return sum;
}

// The same calls made plainly: the object as a light userdata.
bool CallWithObjectThroughPlainPcall(lua_State* L, Target& target, int n, int& sum)
{
    for (int i = 0; i < n; ++i) {
        lua_getglobal(L, "lua_take");
        lua_pushlightuserdata(L, &target);
        lua_pushinteger(L, i);
        if (lua_pcall(L, 2, 1, 0) != 0)
            return false;
        sum += static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

// The engine calls a script with an engine object, as it calls a widget's
// handlers, against the plainest such call.
void BM_EngineCallsLuaWithAnObjectPerPlainPcall(benchmark::State& state)
{
    zu::lua::CLua& lua = State();
    lua_State* L = lua.GetLuaState();
    const boost::intrusive_ptr<Target> target(new Target());
    zu::bench::CPairTimer timer;
    for (auto _ : state) {
        int sum = 0;
        bool ran = true;
        timer.TimeFirst([&] { sum += CallWithObjectThroughRuntime(lua, *target, kCallsPerPiece); });
        timer.TimeSecond([&] { ran = CallWithObjectThroughPlainPcall(L, *target, kCallsPerPiece, sum); });
        benchmark::DoNotOptimize(sum);
        if (!ran) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    timer.Report(state, "runtime_us", "pcall_us", "runtime_per_pcall_mean");
    timer.ReportFastest(state, "runtime_per_pcall");
}
BENCHMARK(BM_EngineCallsLuaWithAnObjectPerPlainPcall);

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
