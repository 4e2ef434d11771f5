#include "zu/lua/mluabind/impl/RunningScripts.h"

#include "platform/sys/EndWatch.h"

#include <atomic>
#include <lua.hpp>

namespace mluabind::i {

namespace {

static_assert(std::atomic<RunningScript*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler walks the chain");

// The innermost entry. Written by the main thread, read there by the stop's
// signal handler; the entries' fields are in place before an entry is linked.
std::atomic<RunningScript*> g_Innermost{nullptr};
// How many entries the chain has, and which run of scripts it holds (one
// more each time the chain begins); the end watch asks from its own thread.
std::atomic<int> g_Depth{0};
std::atomic<unsigned> g_Run{0};
// A stop has set the hook on some state since the program began: only then
// may a state carry it stale (a coroutine a stopped script made).
volatile sig_atomic_t g_HookSet = 0;

void StopHook(lua_State* L, lua_Debug*)
{
    // Where the script stands now: the hook has no frame of its own.
    luaL_where(L, 0);
    lua_pushliteral(L, "script stopped: it ran on when the game had to end");
    lua_concat(L, 2);
    lua_error(L);
}

// At the thread's next instruction, and at every one after it.
void SetStopHook(lua_State* L)
{
    g_HookSet = 1;
    lua_sethook(L, &StopHook, LUA_MASKCOUNT, 1);
}

// Calls the function below the arguments (the Lua function a resume or a
// wrapped coroutine stands for) as the entry of the coroutine `thread`;
// leaves the results, or raises its error.
int CallAsEntryOf(lua_State* L, lua_State* thread, bool placeError)
{
    RunningScript entry;
    EnterScript(entry, thread);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    LeaveScript(entry);
    if (status != 0) {
        // Lua's wrap puts its caller's place before the coroutine's error;
        // called from here, it found no place to put.
        if (placeError && lua_isstring(L, -1)) {
            luaL_where(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        return lua_error(L);
    }
    return lua_gettop(L);
}

// coroutine.resume: Lua's own, with the coroutine entered.
int TrackedResume(lua_State* L)
{
    lua_State* const thread = lua_tothread(L, 1);
    luaL_argcheck(L, thread != nullptr, 1, "coroutine expected");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    return CallAsEntryOf(L, thread, false);
}

// The function a tracked wrap makes: Lua's own (upvalue 1) with its
// coroutine (upvalue 2) entered.
int TrackedWrapCall(lua_State* L)
{
    lua_State* const thread = lua_tothread(L, lua_upvalueindex(2));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    return CallAsEntryOf(L, thread, true);
}

// coroutine.wrap: Lua's own (upvalue 1), whose function goes with the
// coroutine it made, its first upvalue.
int TrackedWrap(lua_State* L)
{
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    lua_getupvalue(L, 1, 1);
    if (!lua_isthread(L, 2))
        return luaL_error(L, "coroutine.wrap made no coroutine");
    lua_pushcclosure(L, &TrackedWrapCall, 2);
    return 1;
}

// Replaces coroutine[name] by `tracked` with Lua's own as its upvalue.
void Replace(lua_State* L, int library, const char* name, lua_CFunction tracked)
{
    lua_getfield(L, library, name);
    if (lua_iscfunction(L, -1)) {
        lua_pushcclosure(L, tracked, 1);
        lua_setfield(L, library, name);
    } else {
        lua_pop(L, 1);
    }
}

} // namespace

void EnterScript(RunningScript& entry, lua_State* L)
{
    RunningScript* const outer = g_Innermost.load(std::memory_order_relaxed);
    entry.state = L;
    entry.outer = outer;
    entry.stopped = (outer != nullptr && outer->stopped) || platform::sys::ScriptsMustStop();
    if (entry.stopped)
        SetStopHook(L);
    else if (g_HookSet && lua_gethook(L) == &StopHook)
        // Left on a coroutine that a stopped script made: a stop takes
        // what runs, and this one was not running.
        lua_sethook(L, nullptr, 0, 0);
    if (outer == nullptr) {
        // 0 stands for no run.
        const unsigned run = g_Run.load(std::memory_order_relaxed) + 1;
        g_Run.store(run != 0 ? run : 1, std::memory_order_relaxed);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_Innermost.store(&entry, std::memory_order_relaxed);
    g_Depth.store(g_Depth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void LeaveScript(RunningScript& entry)
{
    g_Innermost.store(entry.outer, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_Depth.store(g_Depth.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    if (!entry.stopped)
        return;
    // The hook stays while a stopped entry further out runs on the same state.
    for (const RunningScript* further = entry.outer; further != nullptr; further = further->outer)
        if (further->state == entry.state && further->stopped)
            return;
    lua_sethook(entry.state, nullptr, 0, 0);
}

int ProtectedCall(lua_State* L, int nargs, int nresults)
{
    RunningScript entry;
    EnterScript(entry, L);
    const int status = lua_pcall(L, nargs, nresults, 0);
    LeaveScript(entry);
    return status;
}

void StopRunningScripts()
{
    for (RunningScript* entry = g_Innermost.load(std::memory_order_relaxed); entry != nullptr;
         entry = entry->outer) {
        entry->stopped = 1;
        SetStopHook(entry->state);
    }
}

bool ScriptsRunning()
{
    return g_Depth.load(std::memory_order_relaxed) > 0;
}

unsigned ScriptRun()
{
    return ScriptsRunning() ? g_Run.load(std::memory_order_relaxed) : 0;
}

void TrackCoroutines(lua_State* L)
{
    const int base = lua_gettop(L);
    lua_getglobal(L, "coroutine");
    if (lua_istable(L, -1)) {
        const int library = lua_gettop(L);
        Replace(L, library, "resume", &TrackedResume);
        Replace(L, library, "wrap", &TrackedWrap);
    }
    lua_settop(L, base);
}

void InstallScriptStopper()
{
    platform::sys::SetScriptStopper(&StopRunningScripts, &ScriptRun);
}

} // namespace mluabind::i
