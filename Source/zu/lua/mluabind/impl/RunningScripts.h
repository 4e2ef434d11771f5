#pragma once
// The scripts running now, and their stop.
//
// A script runs in a Lua thread: a state's main thread, or a coroutine. The
// engine calls into a state with its host on the host's call stack
// (CHost::LuaCallStack), so the stack names every state the engine runs
// now. A script enters a coroutine through coroutine.resume or a function
// coroutine.wrap made, which TrackCoroutines puts in the place of Lua's own:
// each of those entries is a link of a chain that lives in its caller's
// frame. A signal handler can walk both.
//
// A stop (StopRunningScripts, from the end watch: platform/sys/EndWatch.h)
// stops every script running where it stands: Lua raises an error at its
// next instruction, "<place>: script stopped: it ran on when the game had
// to end", and again at every instruction after that until the call it
// runs in has returned to the engine, so a script that catches the error
// (pcall) still returns. Raised again, the error keeps the place it was
// first raised at in that call of the engine: where the script ran on. A
// call made into a stopped state is stopped with it; so is every call made
// while platform::sys::ScriptsMustStop(). The calls cost nothing more
// between stops: the stack is kept anyway. A hook the game set with
// debug.sethook gives way to the stop's own while the stop holds, and comes
// back, with its mask and count, when it is over.
//
// Main thread only (the thread the first binding host was made on).
#include <cstdint>

struct lua_State;

namespace mluabind::i {


// Stops every script running now. Async-signal-safe, on the main thread.
void StopRunningScripts();
// Every stop is over: the scripts running now go on as if none had been made.
void EndStops();
// The game's close begins, with its whole bound: the stops made before it
// are over, and the end watch watches the close from now
// (platform::sys::CloseBegins). EndClose when it has ended.
void BeginClose(uint32_t forcedEndBound);
void EndClose();
// Whether a script runs; any thread may ask.
bool ScriptsRunning();
// Which run of scripts goes on: a number that changes each time a script
// begins with none running, 0 while none runs. Any thread may ask.
unsigned ScriptRun();

// Puts the tracking resume and wrap in the state's coroutine table: they
// behave as Lua's own, results, errors and depth.
void TrackCoroutines(lua_State* L);

// Has the end watch call StopRunningScripts on this thread; once.
void InstallScriptStopper();

// The call stack's part: the call at this height of the stack is stopped as
// it begins; a stopped call leaves.
void StopCall(int height);
void LeaveStoppedCall(int height);
// The call at this height begins while platform::sys::StopsAbout(): it is
// stopped when scripts must stop, and when it is made into a state a stop
// holds.
void BeginCallAfterStop(int height);

} // namespace mluabind::i
