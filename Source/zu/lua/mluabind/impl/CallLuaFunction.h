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
    // One call: what to call, and how its arguments and result travel.
    struct Call
    {
        CHost* host;
        const char* name;
        int nargs;
        // Pushes the leading nargs arguments.
        void (*push)(const Call& call, lua_State* L);
        const void* arguments;
        // Converts the value at index into *result; false when it does not
        // fit. Null when no result is wanted.
        bool (*convert)(const Call& call, lua_State* L, int index);
        void* result;
        bool found;
        bool converted;
    };

    // Finds the function, pushes the arguments, calls it and converts its
    // result, all in protected mode (see CHost::RunProtected), with the host
    // current. Reports every failure through the host; true when the call ran
    // and its result converted. The stack is left as it was.
    static bool Perform(Call& call);

private:
    static void Body(lua_State* L, void* context);
};

template <class R, class... A>
struct CallLuaFunction : private CallLuaFunctionBase
{
    static_assert(sizeof...(A) <= 10, "calls into Lua take at most ten arguments");

    // nargs: how many of the leading arguments are passed (0 to the count given).
    static R Do(CHost* host, const char* name, int nargs, const A&... arguments)
    {
        const std::tuple<const A&...> packed(arguments...);
        nargs = nargs < 0 ? 0 : (nargs > static_cast<int>(sizeof...(A)) ? static_cast<int>(sizeof...(A)) : nargs);
        if constexpr (std::is_void_v<R>) {
            Call call{host, name, nargs, &Push, &packed, nullptr, nullptr, false, false};
            Perform(call);
        } else {
            R result{};
            Call call{host, name, nargs, &Push, &packed, &Convert, &result, false, false};
            if (!Perform(call))
                return R{};
            return result;
        }
    }

private:
    using Arguments = std::tuple<const A&...>;

    static void Push(const Call& call, lua_State* L)
    {
        const auto& arguments = *static_cast<const Arguments*>(call.arguments);
        PushLeading(call.host, L, call.nargs, std::index_sequence_for<A...>(), arguments);
    }

    static bool Convert(const Call& call, lua_State* L, int index)
    {
        if constexpr (std::is_void_v<R>)
            return true;
        else
            return HackVoid<R>::Convert(call.host, L, index, *static_cast<R*>(call.result));
    }

    template <size_t... I>
    static void PushLeading([[maybe_unused]] CHost* host, [[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs,
                            std::index_sequence<I...>, [[maybe_unused]] const Arguments& arguments)
    {
        ((static_cast<int>(I) < nargs ? PushArgument<A>(host, L, std::get<I>(arguments)) : static_cast<void>(0)),
         ...);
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
