// Bound classes against the same operations written with the plain Lua C API
// (luaL_newmetatable, luaL_checkudata, userdata holding the object), in one
// state and one run, 10^6 operations per iteration:
// - calling a method that has two overloads (number and text); the plain
//   object's __index is its method table, the cheapest form there is;
// - reading a member; the plain object's __index is a C function that knows
//   the fields;
// - getting a view of a part of an object (a method that returns a reference
//   into it); the plain method pushes a userdata holding the part's address;
// - constructing a value and collecting it;
// - walking a bound list of 16 (and of 256) elements with its iterator, as
//   scripts walk the renderer's modes (begin, value, inc, == _end), against
//   the same walk over a Lua table of as many tables; one operation is one
//   element visited.
// BM_MethodWithTwoOverloadsPerPlain and BM_ViewOfAPartPerPlain time the bound
// and the plain form back to back and print the ratio of their fastest pieces
// of 10^4 calls (and of their means, bound_per_plain_mean).
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/STLContainers.h"

#include "support/LuaLoop.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <list>
#include <lua.hpp>
#include <new>

namespace {

constexpr int kOperationsPerIteration = 1000000;

struct Point
{
    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}
    double Move(double dx) { return x += dx; }
    double Move(const char* text) { return x += static_cast<double>(std::strlen(text)); }
    double x = 0;
    double y = 0;
};

// An object with parts: a view of a part reads the object's memory.
struct Segment
{
    Point& From() { return from; }
    Point from;
    Point to;
};

const char* const kPlainMetatable = "PlainPoint";
const char* const kPlainFieldsMetatable = "PlainPointFields";
const char* const kPlainSegmentMetatable = "PlainSegment";
const char* const kPlainPartMetatable = "PlainPart";

Point* CheckPlainPoint(lua_State* L, int index)
{
    return static_cast<Point*>(luaL_checkudata(L, index, kPlainMetatable));
}

// The two overloads, chosen by the argument's type.
int PlainMove(lua_State* L)
{
    Point* point = CheckPlainPoint(L, 1);
    if (lua_type(L, 2) == LUA_TNUMBER)
        lua_pushnumber(L, point->Move(lua_tonumber(L, 2)));
    else if (lua_type(L, 2) == LUA_TSTRING)
        lua_pushnumber(L, point->Move(lua_tostring(L, 2)));
    else
        return luaL_argerror(L, 2, "number or string expected");
    return 1;
}

int PlainFieldIndex(lua_State* L)
{
    auto* point = static_cast<Point*>(luaL_checkudata(L, 1, kPlainFieldsMetatable));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "x") == 0)
        lua_pushnumber(L, point->x);
    else if (std::strcmp(key, "y") == 0)
        lua_pushnumber(L, point->y);
    else
        lua_pushnil(L);
    return 1;
}

int PlainCollect(lua_State* L)
{
    CheckPlainPoint(L, 1)->~Point();
    return 0;
}

int PlainNew(lua_State* L)
{
    const double x = luaL_checknumber(L, 1);
    const double y = luaL_checknumber(L, 2);
    new (lua_newuserdata(L, sizeof(Point))) Point(x, y);
    luaL_getmetatable(L, kPlainMetatable);
    lua_setmetatable(L, -2);
    return 1;
}

int PlainFrom(lua_State* L)
{
    auto* segment = static_cast<Segment*>(luaL_checkudata(L, 1, kPlainSegmentMetatable));
    *static_cast<Point**>(lua_newuserdata(L, sizeof(Point*))) = &segment->From();
    luaL_getmetatable(L, kPlainPartMetatable);
    lua_setmetatable(L, -2);
    return 1;
}

void RegisterPlainSegment(lua_State* L)
{
    luaL_newmetatable(L, kPlainPartMetatable);
    lua_pop(L, 1);
    luaL_newmetatable(L, kPlainSegmentMetatable);
    lua_newtable(L);
    lua_pushcfunction(L, PlainFrom);
    lua_setfield(L, -2, "From");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    new (lua_newuserdata(L, sizeof(Segment))) Segment();
    luaL_getmetatable(L, kPlainSegmentMetatable);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "plain_segment");
}

void RegisterPlainPoint(lua_State* L)
{
    luaL_newmetatable(L, kPlainMetatable);
    lua_pushcfunction(L, PlainCollect);
    lua_setfield(L, -2, "__gc");
    lua_newtable(L);
    lua_pushcfunction(L, PlainMove);
    lua_setfield(L, -2, "Move");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_register(L, "PlainPoint", PlainNew);

    luaL_newmetatable(L, kPlainFieldsMetatable);
    lua_pushcfunction(L, PlainFieldIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    new (lua_newuserdata(L, sizeof(Point))) Point(0, 0);
    luaL_getmetatable(L, kPlainFieldsMetatable);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "plain_fields");
}

zu::lua::CLua& State()
{
    static zu::lua::CLua* lua = [] {
        auto* state = new zu::lua::CLua("", false);
        state->StartBinding();
        state->Insert(*mluabind::Declare("") +
                      mluabind::Class<Point>("Point")
                          .Constructor<>()
                          .Constructor<double, double>()
                          .Method("Move", static_cast<double (Point::*)(double)>(&Point::Move))
                          .Method("Move", static_cast<double (Point::*)(const char*)>(&Point::Move))
                          .Member("x", &Point::x)
                          .Member("y", &Point::y) +
                      mluabind::Class<Segment>("Segment").Constructor<>().Method("From", &Segment::From) +
                      mluabind::BindList<std::list<Point>>("PointsT"));
        mluabind::CHost::FinishBinding();
        RegisterPlainPoint(state->GetLuaState());
        RegisterPlainSegment(state->GetLuaState());
        state->Run("bound = Point(0, 0) plain = PlainPoint(0, 0)\n"
                   "function call_bound(n) local p = bound local s = 0 for i = 1, n do s = p.Move(1) end return s end\n"
                   "function call_plain(n) local p = plain local s = 0 for i = 1, n do s = p:Move(1) end return s end\n"
                   "function read_bound(n) local p = bound local s = 0 for i = 1, n do s = s + p.y end return s end\n"
                   "function read_plain(n) local p = plain_fields local s = 0 for i = 1, n do s = s + p.y end return s end\n"
                   "segment = Segment()\n"
                   "function view_bound(n) local s = segment local v for i = 1, n do v = s.From() end return n end\n"
                   "function view_plain(n) local s = plain_segment local v for i = 1, n do v = s:From() end "
                   "return n end\n"
                   "function make_bound(n) local P = Point for i = 1, n do local v = P(i, 2) end "
                   "collectgarbage() return n end\n"
                   "function make_plain(n) local P = PlainPoint for i = 1, n do local v = P(i, 2) end "
                   "collectgarbage() return n end\n"
                   "function bound_walk(l) return function(n) local s, seen = 0, 0 while seen < n do "
                   "local it = l.begin() while not (it == l._end()) do s = s + it.value.x seen = seen + 1 it.inc() end "
                   "end return s end end\n"
                   "function plain_walk(t) return function(n) local s, seen = 0, 0 while seen < n do "
                   "for i = 1, #t do s = s + t[i].x seen = seen + 1 end end return s end end\n"
                   "function plain_points(count) local t = {} for i = 1, count do t[i] = {x = 0, y = 0} end return t end\n"
                   "walk_bound, walk_plain = bound_walk(PointsT(16)), plain_walk(plain_points(16))\n"
                   "walk_long_bound, walk_long_plain = bound_walk(PointsT(256)), plain_walk(plain_points(256))\n");
        return state;
    }();
    return *lua;
}

void RunLoop(benchmark::State& state, const char* loop)
{
    zu::bench::RunLuaLoop(state, State(), loop, kOperationsPerIteration);
}

void BM_MethodWithTwoOverloadsBound(benchmark::State& state)
{
    RunLoop(state, "call_bound");
}
BENCHMARK(BM_MethodWithTwoOverloadsBound)->Unit(benchmark::kMillisecond);

void BM_MethodWithTwoOverloadsPlainCApi(benchmark::State& state)
{
    RunLoop(state, "call_plain");
}
BENCHMARK(BM_MethodWithTwoOverloadsPlainCApi)->Unit(benchmark::kMillisecond);

void BM_MethodWithTwoOverloadsPerPlain(benchmark::State& state)
{
    constexpr int kCallsPerPiece = 10000;
    zu::bench::TimeLuaLoopPair(state, State(), "call_bound", "call_plain", "bound", "plain", kCallsPerPiece);
}
BENCHMARK(BM_MethodWithTwoOverloadsPerPlain);

void BM_MemberReadBound(benchmark::State& state)
{
    RunLoop(state, "read_bound");
}
BENCHMARK(BM_MemberReadBound)->Unit(benchmark::kMillisecond);

void BM_MemberReadPlainCApi(benchmark::State& state)
{
    RunLoop(state, "read_plain");
}
BENCHMARK(BM_MemberReadPlainCApi)->Unit(benchmark::kMillisecond);

void BM_ViewOfAPartBound(benchmark::State& state)
{
    RunLoop(state, "view_bound");
}
BENCHMARK(BM_ViewOfAPartBound)->Unit(benchmark::kMillisecond);

void BM_ViewOfAPartPlainCApi(benchmark::State& state)
{
    RunLoop(state, "view_plain");
}
BENCHMARK(BM_ViewOfAPartPlainCApi)->Unit(benchmark::kMillisecond);

void BM_ViewOfAPartPerPlain(benchmark::State& state)
{
    constexpr int kCallsPerPiece = 10000;
    zu::bench::TimeLuaLoopPair(state, State(), "view_bound", "view_plain", "bound", "plain", kCallsPerPiece);
}
BENCHMARK(BM_ViewOfAPartPerPlain);

void BM_ConstructAndCollectBound(benchmark::State& state)
{
    RunLoop(state, "make_bound");
}
BENCHMARK(BM_ConstructAndCollectBound)->Unit(benchmark::kMillisecond);

void BM_ConstructAndCollectPlainCApi(benchmark::State& state)
{
    RunLoop(state, "make_plain");
}
BENCHMARK(BM_ConstructAndCollectPlainCApi)->Unit(benchmark::kMillisecond);

void BM_ListWalkBound(benchmark::State& state)
{
    RunLoop(state, "walk_bound");
}
BENCHMARK(BM_ListWalkBound)->Unit(benchmark::kMillisecond);

void BM_ListWalkPlainTable(benchmark::State& state)
{
    RunLoop(state, "walk_plain");
}
BENCHMARK(BM_ListWalkPlainTable)->Unit(benchmark::kMillisecond);

void BM_LongListWalkBound(benchmark::State& state)
{
    RunLoop(state, "walk_long_bound");
}
BENCHMARK(BM_LongListWalkBound)->Unit(benchmark::kMillisecond);

void BM_LongListWalkPlainTable(benchmark::State& state)
{
    RunLoop(state, "walk_long_plain");
}
BENCHMARK(BM_LongListWalkPlainTable)->Unit(benchmark::kMillisecond);

} // namespace
