#pragma once
// The framework's script API: the registration functions that declare the
// engine's classes, functions and constants to a script state, each into its
// own namespace (the zu table is shared, and a namespace table that exists
// already is extended, never replaced). BindZU runs them all, once per state,
// in the order the API's base classes need: BindCore, BindGraphics, BindMisc
// (which registers zu.misc.CRefCountedObj, the base of every widget class),
// BindLua, BindGUI, BindSound, BindDiag, and last the application's own
// DoCustomZULuaBinding.
//
// Scripts call methods with a dot (obj.Method(x)); overloads are picked by
// how well the arguments fit, and a call the API refuses (no overload fits,
// an index out of range, a nil text) is reported through the state's error
// handler and yields nil, so the script goes on.
#include "zu/diag/Log.h"

namespace zu::lua {

class CLua;

// The platforms scripts can tell apart. The engine reports the Mac's: the
// game's scripts were written for it.
enum ZU_Platform
{
    ZU_Unknown = 0,
    ZU_Windows = 1,
    ZU_MacOSX = 2,
    ZU_iPhone = 3,
};
constexpr ZU_Platform g_ZUPlatform = ZU_MacOSX;

// Equips a state with the whole framework API. A state that has it already
// is left as it is and the call is reported: every class would be inserted a
// second time, which the binding runtime refuses.
void BindZU(CLua& lua);

// zu.core: the application, settings, timers and resource managers.
void BindCore(CLua& lua);
// zu.graphics: the renderer, colours, fonts, textures, images, particles, videos.
void BindGraphics(CLua& lua);
// std, the global text functions, the fixed strings of zu, zu.misc and zu.misc.anim.
void BindMisc(CLua& lua);
// zu.lua: script states and zu.lua.BindZU.
void BindLua(CLua& lua);
// zu.gui: widgets, windows, effects, the cursor, key codes and layout constants.
void BindGUI(CLua& lua);
// zu.sound: an empty namespace (sounds are reached through zu.core's audio manager).
void BindSound(CLua& lua);
// zu.diag: the log and the message boxes.
void BindDiag(CLua& lua);

// One log line holding the script's text as it stands (never used as a
// format). A nil text is a script error.
void LogA(const char* channel, zu::diag::LogLevel level, const char* text);
void LogW(const char* channel, zu::diag::LogLevel level, const wchar_t* text);

} // namespace zu::lua
