#pragma once
// The engine's calls into the scripts by name. Every one goes through one of
// two forms, so that what the engine calls can be read off its code (the
// README's "What the engine calls in the scripts" is held to it by
// tests/zu/lua/ScriptCallsTest.cpp):
//
//   CallScript<bool>(level, "IsClikThread");
//       a function whose name the engine fixes: a string literal at the
//       call, or a ScriptName made of one;
//   CallGivenScript<void>(lua, NamedBy("on_action_script"), name, this, action, widget);
//       a function whose name the game gives; NamedBy says where (the
//       gui.xml attribute or the script method that sets it). The name is
//       copied first: it lies in an engine object, where a script the call
//       runs may set another; one composed in the caller's own buffer
//       comes as a ComposedName, which needs no copy.
//
// The other names of script functions in the engine's code (those it
// defines, writes into script text it runs, or looks for in a handler
// table) are ScriptName values, made of a string literal where they stand.
//
// Both forms call through the binding runtime (CallLuaFunction.h) with every
// argument given: the state reports a missing function, an error raised in
// it and a result that does not fit R (naming the function), and the call
// then gives R's default. A null state calls nothing and gives R's default.
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptName.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <cstddef>
#include <type_traits>

namespace zu::lua {

namespace script_call {

template <class R, class... A>
R Call(CLua* state, const char* name, const A&... arguments)
{
    if (!state)
        return R();
    return mluabind::i::CallLuaFunction<R, std::decay_t<A>...>::Do(state, name, int(sizeof...(A)), arguments...);
}

} // namespace script_call

template <class R = void, class... A>
R CallScript(CLua* state, ScriptName function, const A&... arguments)
{
    return script_call::Call<R>(state, function.c_str(), arguments...);
}

template <class R = void, size_t N, class... A>
R CallScript(CLua* state, const char (&function)[N], const A&... arguments)
{
    return script_call::Call<R>(state, function, arguments...);
}

template <class R = void, size_t N, class... A>
R CallScript(CLua* state, char (&function)[N], const A&... arguments) = delete;

// name: the whole name called ("puzzle.OnMouseDown", "menu.OnChar").
template <class R = void, class... A>
R CallGivenScript(CLua* state, NamedBy, const char* name, const A&... arguments)
{
    const mluabind::i::NameCopy copy(name);
    return script_call::Call<R>(state, copy.c_str(), arguments...);
}

// Whether the function the last call of these forms (that has ended) called
// was ended by an error raised in it, a stop of the scripts among them,
// rather than by its return: whether it did not run to its end.
inline bool LastScriptCallRaised()
{
    return mluabind::i::g_LastCallRaised;
}

// A name composed in a buffer of the caller's own frame (a handler's
// "table.OnMouseDown"), where no script reaches it.
class ComposedName
{
public:
    template <size_t N>
    explicit ComposedName(const char (&buffer)[N]) : m_Name(buffer)
    {
    }
    const char* c_str() const { return m_Name; }

private:
    const char* m_Name;
};

template <class R = void, class... A>
R CallGivenScript(CLua* state, NamedBy, ComposedName name, const A&... arguments)
{
    return script_call::Call<R>(state, name.c_str(), arguments...);
}

} // namespace zu::lua
