#pragma once
// Calls from the engine into Lua by dotted name ("Init", "quest.StartLevel",
// "cursor_lua_widget.SetGameCursor"):
//
//   bool saves = mluabind::i::CallLuaFunction<bool>::Do(&lua, "ShoudDisableSaves", 0);
//   mluabind::i::CallLuaFunction<void, int, const char*>::Do(&lua, "OnEvent", 2, 5, "click");
//
// The arguments are pushed by the same rules as bound results, the call runs
// in protected mode with the host as the current host, errors are reported
// through the host's Error, and the one result is converted to R (R's default
// on any failure). The Lua stack is left as it was on every path.
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/lua/mluabind/impl/Temporaries.h"

#include <lua.hpp>
#include <tuple>
#include <type_traits>

namespace mluabind::i {

// Name components longer than this are not looked up (nothing is found).
constexpr size_t kMaxNameComponent = 255;

// Resolves the dotted name from the globals. True: the (non-nil) value is
// pushed. False: the stack is as before. Tables and engine objects along the
// way are indexed with their metamethods; an index metamethod that raises an
// error counts as "not found" instead of escaping the caller.
bool FindLuaFunction(lua_State* L, const char* name);

// Converting the one result of a call. Class types use the parameter rules
// (the same class, a class that reaches it, or an implicit construction),
// under the generic-class machinery.
template <class R, class Enable = void>
struct HackVoid
{
    // False when the value at index does not fit R.
    static bool Convert(CHost* host, lua_State* L, int index, R& result)
    {
        using Traits = ParamTraits<const R&>;
        if (Traits::Match(L, index, true) >= ParameterMatcherBase::CantBeConverted)
            return false;
        HostImplicitCreatedStackFrameGuard temporaries(host);
        const R* object = Traits::Extract(host, L, index);
        if (!object)
            return false;
        result = *object;
        return true;
    }
};

template <>
struct HackVoid<bool>
{
    static bool Convert(CHost*, lua_State* L, int index, bool& result)
    {
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: result = lua_toboolean(L, index) != 0; return true;
        case LUA_TNUMBER: result = NumberToInteger<int64_t>(lua_tonumber(L, index)) != 0; return true;
        default: return false;
        }
    }
};

template <>
struct HackVoid<int>
{
    static bool Convert(CHost*, lua_State* L, int index, int& result)
    {
        switch (lua_type(L, index)) {
        case LUA_TNUMBER: result = NumberToInteger<int>(lua_tonumber(L, index)); return true;
        case LUA_TBOOLEAN: result = lua_toboolean(L, index) ? 1 : 0; return true;
        default: return false;
        }
    }
};

// The parts of Do that do not depend on the signature.
class CallLuaFunctionBase
{
protected:
    // Resolves the name and checks the nesting depth; reports and returns
    // false (stack unchanged) when the call cannot be made.
    static bool Prepare(CHost* host, const CHost::LuaCallScope& scope, const char* name);
    // Runs the pushed function with nargs arguments. On failure reports the
    // error text, restores the stack to base and returns false.
    static bool ProtectedCall(CHost* host, int base, int nargs, int nresults);
    static void ReportUnconvertibleResult(CHost* host);
};

template <class R, class... A>
struct CallLuaFunction : private CallLuaFunctionBase
{
    static_assert(sizeof...(A) <= 10, "calls into Lua take at most ten arguments");

    // nargs: how many of the leading arguments are passed (0 to the count given).
    static R Do(CHost* host, const char* name, int nargs, const A&... arguments)
    {
        lua_State* L = host->GetLuaState();
        const int base = lua_gettop(L);
        CHost::LuaCallScope scope(host);
        if (!Prepare(host, scope, name))
            return Default();
        nargs = nargs < 0 ? 0 : (nargs > static_cast<int>(sizeof...(A)) ? static_cast<int>(sizeof...(A)) : nargs);
        PushLeading(host, L, nargs, std::index_sequence_for<A...>(), arguments...);
        if (!ProtectedCall(host, base, nargs, std::is_void_v<R> ? 0 : 1))
            return Default();
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, base);
        } else {
            R result{};
            const bool converted = HackVoid<R>::Convert(host, L, lua_gettop(L), result);
            lua_settop(L, base);
            if (!converted) {
                ReportUnconvertibleResult(host);
                return Default();
            }
            return result;
        }
    }

private:
    static R Default()
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

    template <size_t... I>
    static void PushLeading([[maybe_unused]] CHost* host, [[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs,
                            std::index_sequence<I...>, const A&... arguments)
    {
        ((static_cast<int>(I) < nargs ? PushArgument<A>(host, L, arguments) : static_cast<void>(0)), ...);
    }

    // Objects are passed as mutable views (or copies); an argument that
    // cannot be pushed (its class was never bound, reported) is nil.
    template <class Argument>
    static void PushArgument(CHost* host, lua_State* L, const Argument& argument)
    {
        if (Pusher<Argument>::Push(host, L, argument) == 0) {
            lua_pushnil(L);
        } else if constexpr (IsClassParameter<Argument>) {
            if (LuaCustomVariable* record = ToCustomVariable(L, -1))
                record->isConst = 0;
        }
    }
};

} // namespace mluabind::i
