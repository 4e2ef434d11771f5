#include "zu/lua/mluabind/impl/RunningScripts.h"

#include "platform/sys/EndWatch.h"
#include "zu/lua/mluabind/impl/Host.h"

#include <atomic>
#include <lua.hpp>

namespace mluabind::i {

namespace {

// A coroutine a script entered: a link of the chain, innermost first.
struct CoroutineEntry
{
    lua_State* thread;
    CoroutineEntry* outer;
    // Set by a signal handler on this thread.
    std::atomic<bool> stopped;
};

static_assert(std::atomic<CoroutineEntry*>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free,
              "a signal handler walks the running scripts");

// Written by the main thread, read there by the stop's signal handler; an
// entry's fields are in place before it is linked.
std::atomic<CoroutineEntry*> g_InnermostCoroutine{nullptr};

CHost::LuaCallStack& Calls()
{
    return CHost::m_LuaCalls;
}

// The key, in a state's registry, of the error its stopped script was
// first stopped with.
char g_FirstStopKey;

void StopHook(lua_State* L, lua_Debug*)
{
    // Raised again until the stopped script returns, the error keeps the
    // place where the script ran on: caught by a pcall or a resume further
    // out, it would otherwise name only the place of the last catch.
    lua_pushlightuserdata(L, &g_FirstStopKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isstring(L, -1)) {
        lua_pop(L, 1);
        // Where the script stands now: the hook has no frame of its own.
        luaL_where(L, 0);
        lua_pushliteral(L, "script stopped: it ran on when the game had to end");
        lua_concat(L, 2);
        lua_pushlightuserdata(L, &g_FirstStopKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_error(L);
}

// At the thread's next instruction, and at every one after it.
void SetStopHook(lua_State* L)
{
    platform::sys::NoteScriptsStopped();
    lua_sethook(L, &StopHook, LUA_MASKCOUNT, 1);
}

// Calls the function below the arguments (the Lua function a resume or a
// wrapped coroutine stands for) as the entry of the coroutine `thread`;
// leaves the results, or raises its error.
int CallAsEntryOf(lua_State* L, lua_State* thread, bool placeError)
{
    CoroutineEntry entry;
    entry.thread = thread;
    entry.outer = g_InnermostCoroutine.load(std::memory_order_relaxed);
    entry.stopped.store(platform::sys::ScriptsMustStop(), std::memory_order_relaxed);
    if (entry.stopped.load(std::memory_order_relaxed))
        SetStopHook(thread);
    else if (platform::sys::StopsAbout() && lua_gethook(thread) == &StopHook)
        // Made by a script that was stopped, it took its hook; a stop takes
        // what runs, and this one was not running.
        lua_sethook(thread, nullptr, 0, 0);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_InnermostCoroutine.store(&entry, std::memory_order_relaxed);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    g_InnermostCoroutine.store(entry.outer, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A coroutine is entered once at a time: its hook goes with its entry.
    if (entry.stopped.load(std::memory_order_relaxed))
        lua_sethook(thread, nullptr, 0, 0);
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

void StopRunningScripts()
{
    CHost::LuaCallStack& calls = Calls();
    const int32_t top = calls.m_Top.load(std::memory_order_relaxed);
    for (int32_t height = 0; height <= top; ++height)
        StopCall(height);
    for (CoroutineEntry* entry = g_InnermostCoroutine.load(std::memory_order_relaxed); entry != nullptr;
         entry = entry->outer) {
        entry->stopped.store(true, std::memory_order_relaxed);
        SetStopHook(entry->thread);
    }
}

bool ScriptsRunning()
{
    return Calls().Depth() > 0;
}

unsigned ScriptRun()
{
    // Odd while one goes on, so never the 0 of none, however far the count
    // has wrapped.
    return ScriptsRunning() ? Calls().m_Run.load(std::memory_order_relaxed) << 1 | 1u : 0;
}

void StopCall(int height)
{
    CHost::LuaCallStack& calls = Calls();
    calls.m_Stopped[height].store(true, std::memory_order_relaxed);
    SetStopHook(calls.m_Hosts[height]->GetLuaState());
}

void LeaveStoppedCall(int height)
{
    CHost::LuaCallStack& calls = Calls();
    calls.m_Stopped[height].store(false, std::memory_order_relaxed);
    lua_State* const L = calls.m_Hosts[height]->GetLuaState();
    // The place was this call's: a stopped call further out that raises
    // again names where it stands itself.
    lua_pushlightuserdata(L, &g_FirstStopKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // The hook stays while a stopped call further out runs in the same state.
    for (int further = 0; further < height; ++further)
        if (calls.m_Stopped[further].load(std::memory_order_relaxed) && calls.m_Hosts[further]->GetLuaState() == L)
            return;
    lua_sethook(L, nullptr, 0, 0);
}

void BeginCallAfterStop(int height)
{
    CHost::LuaCallStack& calls = Calls();
    if (platform::sys::ScriptsMustStop())
        StopCall(height);
    else if (lua_gethook(calls.m_Hosts[height]->GetLuaState()) == &StopHook)
        calls.m_Stopped[height].store(true, std::memory_order_relaxed);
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
