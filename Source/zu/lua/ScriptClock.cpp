#include "zu/lua/ScriptClock.h"

namespace zu::lua {

uint32_t g_ScriptFrameTime = 0;

} // namespace zu::lua
