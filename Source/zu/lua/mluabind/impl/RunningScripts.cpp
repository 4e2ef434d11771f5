#include "zu/lua/mluabind/impl/RunningScripts.h"

#include "platform/sys/EndWatch.h"
#include "zu/lua/mluabind/impl/Host.h"

#include <atomic>
#include <lua.hpp>

namespace mluabind::i {

namespace {

// The hook a thread had before a stop put its own: the game's, from
// debug.sethook, comes back when the stop is over.
struct SavedHook
{
    lua_Hook hook;
    int mask;
    int count;
    // Whether this record holds it: a thread stopped again, or a call into a
    // state that a call further out has stopped, finds the stop's own hook.
    bool held;
};

// A coroutine a script entered: a link of the chain, innermost first.
struct CoroutineEntry
{
    lua_State* thread;
    CoroutineEntry* outer;
    // Set by a signal handler on this thread.
    std::atomic<bool> stopped;
    SavedHook saved;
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

// The hooks of the calls on the call stack, by height.
SavedHook g_CallHooks[CHost::LuaCallStack::kCapacity];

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

// At the thread's next instruction, and at every one after it. `saved`
// keeps the hook it had, unless that is the stop's own.
void SetStopHook(lua_State* L, SavedHook& saved)
{
    platform::sys::NoteScriptsStopped();
    if (lua_gethook(L) != &StopHook)
        saved = SavedHook{lua_gethook(L), lua_gethookmask(L), lua_gethookcount(L), true};
    lua_sethook(L, &StopHook, LUA_MASKCOUNT, 1);
}

// The stop is over for this thread: the hook it had comes back, or none
// when `saved` does not hold it.
void TakeStopHook(lua_State* L, const SavedHook& saved)
{
    if (saved.held)
        lua_sethook(L, saved.hook, saved.mask, saved.count);
    else if (lua_gethook(L) == &StopHook)
        lua_sethook(L, nullptr, 0, 0);
}

// Forgets the place of the state's first stop, without allocating: a call
// that may run in a signal's wake must not raise a memory error.
void ForgetFirstStop(lua_State* L)
{
    lua_pushlightuserdata(L, &g_FirstStopKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool kept = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!kept)
        return;
    lua_pushlightuserdata(L, &g_FirstStopKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// What Lua's resume says of a coroutine it cannot resume; null for one it can.
const char* UnresumableStatus(lua_State* L, lua_State* thread)
{
    if (L == thread)
        return "running";
    switch (lua_status(thread)) {
    case LUA_YIELD:
        return nullptr;
    case 0: {
        lua_Debug frame;
        if (lua_getstack(thread, 0, &frame) > 0)
            return "normal";
        return lua_gettop(thread) == 0 ? "dead" : nullptr;
    }
    default:
        return "dead";
    }
}

// Resumes the coroutine `thread` with the `count` values on top of L's
// stack, as Lua's own resume does, with the coroutine entered: its results
// are moved onto L and their number returned, or -1 with its error on top.
// No C call of its own stands between: coroutines nest as deep as with
// Lua's own resume.
int EnterCoroutine(lua_State* L, lua_State* thread, int count)
{
    const char* const unresumable = UnresumableStatus(L, thread);
    if (!lua_checkstack(thread, count))
        luaL_error(L, "too many arguments to resume");
    if (unresumable != nullptr) {
        lua_pushfstring(L, "cannot resume %s coroutine", unresumable);
        return -1;
    }
    lua_xmove(L, thread, count);
    lua_setlevel(L, thread);

    CoroutineEntry entry;
    entry.thread = thread;
    entry.outer = g_InnermostCoroutine.load(std::memory_order_relaxed);
    entry.saved = SavedHook{nullptr, 0, 0, false};
    entry.stopped.store(platform::sys::ScriptsMustStop(), std::memory_order_relaxed);
    if (entry.stopped.load(std::memory_order_relaxed))
        SetStopHook(thread, entry.saved);
    else if (platform::sys::StopsAbout() && lua_gethook(thread) == &StopHook)
        // Made by a script that was stopped, it took its hook; a stop takes
        // what runs, and this one was not running.
        lua_sethook(thread, nullptr, 0, 0);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_InnermostCoroutine.store(&entry, std::memory_order_relaxed);
    // Protected in itself: nothing raised in the coroutine passes this frame.
    const int status = lua_resume(thread, count);
    g_InnermostCoroutine.store(entry.outer, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A coroutine is entered once at a time: its stop goes with its entry.
    if (entry.stopped.load(std::memory_order_relaxed))
        TakeStopHook(thread, entry.saved);

    if (status != 0 && status != LUA_YIELD) {
        lua_xmove(thread, L, 1);
        return -1;
    }
    const int results = lua_gettop(thread);
    if (!lua_checkstack(L, results + 1))
        luaL_error(L, "too many results to resume");
    lua_xmove(thread, L, results);
    return results;
}

// coroutine.resume, with the coroutine entered.
int TrackedResume(lua_State* L)
{
    lua_State* const thread = lua_tothread(L, 1);
    luaL_argcheck(L, thread != nullptr, 1, "coroutine expected");
    const int results = EnterCoroutine(L, thread, lua_gettop(L) - 1);
    if (results < 0) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, -(results + 1));
    return results + 1;
}

// The function a tracked wrap makes, its coroutine its upvalue.
int TrackedWrapCall(lua_State* L)
{
    lua_State* const thread = lua_tothread(L, lua_upvalueindex(1));
    const int results = EnterCoroutine(L, thread, lua_gettop(L));
    if (results >= 0)
        return results;
    // As Lua's own: the caller's place before the coroutine's error.
    if (lua_isstring(L, -1)) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// coroutine.wrap, with a coroutine made as coroutine.create makes it.
int TrackedWrap(lua_State* L)
{
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_State* const thread = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, thread, 1);
    lua_pushcclosure(L, &TrackedWrapCall, 1);
    return 1;
}

// Replaces Lua's own coroutine[name] by `tracked`.
void Replace(lua_State* L, int library, const char* name, lua_CFunction tracked)
{
    lua_getfield(L, library, name);
    const bool own = lua_iscfunction(L, -1);
    lua_pop(L, 1);
    if (own) {
        lua_pushcfunction(L, tracked);
        lua_setfield(L, library, name);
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
        if (!entry->stopped.load(std::memory_order_relaxed))
            entry->saved.held = false;
        entry->stopped.store(true, std::memory_order_relaxed);
        SetStopHook(entry->thread, entry->saved);
    }
}

void EndStops()
{
    // Innermost first: the hook a state had before any stop is kept by its
    // outermost stopped call, and comes back last.
    CHost::LuaCallStack& calls = Calls();
    for (int32_t height = calls.m_Top.load(std::memory_order_relaxed); height >= 0; --height) {
        if (!calls.m_Stopped[height].load(std::memory_order_relaxed))
            continue;
        calls.m_Stopped[height].store(false, std::memory_order_relaxed);
        lua_State* const L = calls.m_Hosts[height]->GetLuaState();
        ForgetFirstStop(L);
        TakeStopHook(L, g_CallHooks[height]);
    }
    for (CoroutineEntry* entry = g_InnermostCoroutine.load(std::memory_order_relaxed); entry != nullptr;
         entry = entry->outer) {
        if (!entry->stopped.load(std::memory_order_relaxed))
            continue;
        entry->stopped.store(false, std::memory_order_relaxed);
        TakeStopHook(entry->thread, entry->saved);
    }
}

void BeginClose(uint32_t forcedEndBound)
{
    // The watch first: a stop it sent a moment ago finds nothing to stop.
    platform::sys::CloseBegins(forcedEndBound);
    EndStops();
}

void EndClose()
{
    platform::sys::CloseEnds();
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
    if (!calls.m_Stopped[height].load(std::memory_order_relaxed))
        g_CallHooks[height].held = false;
    calls.m_Stopped[height].store(true, std::memory_order_relaxed);
    SetStopHook(calls.m_Hosts[height]->GetLuaState(), g_CallHooks[height]);
}

void LeaveStoppedCall(int height)
{
    CHost::LuaCallStack& calls = Calls();
    calls.m_Stopped[height].store(false, std::memory_order_relaxed);
    lua_State* const L = calls.m_Hosts[height]->GetLuaState();
    // The place was this call's: a stopped call further out that raises
    // again names where it stands itself.
    ForgetFirstStop(L);
    // The hook stays while a stopped call further out runs in the same state.
    for (int further = 0; further < height; ++further)
        if (calls.m_Stopped[further].load(std::memory_order_relaxed) && calls.m_Hosts[further]->GetLuaState() == L)
            return;
    TakeStopHook(L, g_CallHooks[height]);
}

void BeginCallAfterStop(int height)
{
    CHost::LuaCallStack& calls = Calls();
    if (platform::sys::ScriptsMustStop()) {
        StopCall(height);
    } else if (lua_gethook(calls.m_Hosts[height]->GetLuaState()) == &StopHook) {
        g_CallHooks[height].held = false;
        calls.m_Stopped[height].store(true, std::memory_order_relaxed);
    }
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
