#pragma once
// Object scripts run as script threads that live in Lua: the engine keeps
// none of them. The manager remembers the script state that hosts them and
// the group timer that measures their time, and once per frame calls the
// state's Lua function "ManageThreads", which resumes them. That state must
// define "ManageThreads", "CreateScript" (starts a named function as a
// thread with an object as its argument) and "IsClikThread" (whether a click
// script still runs); the engine never defines them.
//
// The state is usually one that a script created and the collector may
// delete. The manager therefore keeps it only while the state is still
// registered under its id: a state that died is forgotten the next time the
// manager looks, and a state that cannot be found by its id (no id, or one
// taken by another state) is refused, since its death could not be seen.
// Main thread only.
#include "zu/core/TimerGroup.h"
#include "zu/misc/LifeToken.h"

#include <loki/Singleton.h>

#include <string>

namespace zu::lua {
class CLua;
}

namespace qe {

class CLuaThreadManager
{
public:
    // Replaces the state (a refused one leaves none).
    void SetLua(zu::lua::CLua& lua);
    // Forgets the state; the timer stays.
    void Clear();
    // The state, or null when none is set or it has been destroyed.
    zu::lua::CLua* GetLua();

    // The timer is not owned; null is allowed. A script may remove it while
    // threads wait: the manager then has no timer.
    void SetTimer(const zu::core::CGroupTimer* timer) { m_Timer.Set(timer); }
    // The timer's time in milliseconds; 0 without a timer.
    float GetElapsedTime() const;

    // A script error that the scripts met in a thread (the text of a failed
    // resume): reported as every script error is
    // (zu::diag::message::ShowScriptError), its box kept back while the
    // error flag is set.
    void Error(const std::string& text) const;

    // Calls "ManageThreads" without arguments in the state; nothing without
    // one. A missing function or a script error is reported by the script
    // runtime and the frame goes on.
    void ResumeLuaThreads();

private:
    zu::lua::CLua* m_Lua = nullptr; // not owned; checked against the registry before use
    std::string m_LuaId;
    zu::misc::CLifeLink<const zu::core::CGroupTimer> m_Timer;
    bool m_ErrorFlag = false;
};

// The engine's manager, created on first use and never destroyed.
typedef Loki::SingletonHolder<CLuaThreadManager, Loki::CreateUsingNew, Loki::NoDestroy> g_LuaThreadManager;

} // namespace qe
