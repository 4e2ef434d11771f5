/*
 * Keeps a borrowed script state and calls its thread function each time ResumeLuaThreads runs. The
 * state may be destroyed elsewhere, so SetLua accepts only one that the registry finds under its
 * id, and GetLua repeats that lookup and forgets a state that has gone. Code that needs the state
 * must therefore ask GetLua and not read m_Lua directly.
 */
#include "qe/LuaThreadManager.h"

#include "qe/ScriptRunGuard.h"
#include "zu/core/TimerGroup.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"

namespace qe {

void CLuaThreadManager::SetLua(zu::lua::CLua& lua)
{
    if (zu::lua::CLua::GetLua(lua.GetId()) != &lua) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogError,
                                         "Script threads need a state registered under its id; the state \"%s\" "
                                         "is not, so no state hosts the threads",
                                         lua.GetId().c_str());
        Clear();
        return;
    }
    m_Lua = &lua;
    // The id is copied because it could not be read from the state once that is destroyed.
    m_LuaId = lua.GetId();
}

void CLuaThreadManager::Clear()
{
    m_Lua = nullptr;
    m_LuaId.clear();
}

zu::lua::CLua* CLuaThreadManager::GetLua()
{
    // Only addresses are compared: the state may be gone.
    if (m_Lua && zu::lua::CLua::GetLua(m_LuaId) != m_Lua) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "The script state \"%s\" of the script threads was destroyed; the threads "
                                         "stop until a state is set",
                                         m_LuaId.c_str());
        // Clearing also keeps the warning to one line for each lost state: later calls find m_Lua
        // null and skip the lookup.
        Clear();
    }
    return m_Lua;
}

float CLuaThreadManager::GetElapsedTime() const
{
    const zu::core::CGroupTimer* const timer = m_Timer.Get();
    return timer ? float(timer->GetTime()) : 0.0f;
}

void CLuaThreadManager::Error(const std::string& text) const
{
    // The flag keeps the box back, never the line: each script error is in the log.
    if (m_ErrorFlag)
        zu::diag::message::LogScriptError(text.c_str());
    else
        zu::diag::message::ShowScriptError(text.c_str());
}

void CLuaThreadManager::ResumeLuaThreads()
{
    // A resumed object script may remove its object.
    const CScriptRunGuard running;
    if (zu::lua::CLua* const lua = GetLua())
        zu::lua::CallScript(lua, "ManageThreads");
}

} // namespace qe
