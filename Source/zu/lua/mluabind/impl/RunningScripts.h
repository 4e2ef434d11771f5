#pragma once
// The scripts running now, and their stop.
//
// A script runs in a Lua thread: a state's main thread, or a coroutine. The
// engine enters a state through ProtectedCall, and a script enters a
// coroutine through coroutine.resume or a function coroutine.wrap made,
// which TrackCoroutines puts in the place of Lua's own. Each entry is a link
// of a chain that lives in its caller's frame, innermost first, so that a
// signal handler can walk it: every Lua thread running now, or waiting for
// one it called, is on it.
//
// A stop (StopRunningScripts, from the end watch: platform/sys/EndWatch.h)
// stops every script of the chain where it runs: Lua raises an error at its
// next instruction, "<place>: script stopped: it ran on when the game had
// to end", and again at every instruction after that until the entry has
// returned, so a script that catches the error (pcall) still returns.
// Scripts entered inside a stopped one, or while
// platform::sys::ScriptsMustStop(), are stopped at once. Between stops
// nothing runs but the chain's links: ordinary calls cost a few stores.
//
// Main thread only (the thread the first binding host was made on).
#include <csignal>

struct lua_State;

namespace mluabind::i {

struct RunningScript
{
    lua_State* state;
    RunningScript* outer;
    // Set by a signal handler on this thread.
    volatile sig_atomic_t stopped;
};

// Links the entry, which the caller keeps until LeaveScript; the caller
// then runs Lua on L.
void EnterScript(RunningScript& entry, lua_State* L);
void LeaveScript(RunningScript& entry);

// lua_pcall(L, nargs, nresults, 0) as an entry of its own: how the engine
// enters a state.
int ProtectedCall(lua_State* L, int nargs, int nresults);

// Stops every script of the chain. Async-signal-safe, on the main thread.
void StopRunningScripts();
// Whether a script runs; any thread may ask.
bool ScriptsRunning();
// Which run of scripts goes on: a number that changes each time a script
// begins with none running, 0 while none runs. Any thread may ask.
unsigned ScriptRun();

// Puts the tracking resume and wrap in the state's coroutine table.
void TrackCoroutines(lua_State* L);

// Has the end watch call StopRunningScripts on this thread; once.
void InstallScriptStopper();

} // namespace mluabind::i
