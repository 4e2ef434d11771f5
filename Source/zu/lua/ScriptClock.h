#pragma once
// The frame time, in milliseconds, by which the collector pass of the script
// states goes (once a second). It is the time manager's frame time
// (zu::core::CTimeManager::m_CurrentTime) once the time manager is part of
// this build; until then the frame loop, and tests, set it here.
#include <cstdint>

namespace zu::lua {

extern uint32_t g_ScriptFrameTime;

inline uint32_t ScriptFrameTime()
{
    return g_ScriptFrameTime;
}

} // namespace zu::lua
