#pragma once
// Stored scripts (level, scene, object and init scripts) are bare Lua
// statements kept in the quest data. To run one, the engine wraps it into a
// function and runs that text in the level's script state, "qe_level". The
// function's head shares the script's first line, so line N of an error is
// line N of the script as the game maker wrote it; the closing `end` always
// stands on a line of its own, so a script whose last line is a `--` comment
// still closes.
#include "zu/lua/ScriptName.h"

#include <string>

namespace zu::lua {
class CLua;
}

namespace qe {

// The id of the level's script state, which the scripts create.
extern const char* const kLevelStateId;

// The level's script state; null, with an error line naming what cannot
// run (`what`), when there is none.
zu::lua::CLua* FindLevelState(const char* what);

// Replaces text with "function NAME(PARAMETERS) " PROLOGUE SCRIPT EPILOGUE
// "\nend". A prologue ends in "; ", not a line feed, to keep the script's
// lines (the semicolon keeps a script that opens with a parenthesis a
// statement of its own). The caller's buffer is reused, so building a text
// allocates only when it outgrows every earlier one.
void WrapStoredScript(std::string& text, zu::lua::ScriptName name, const char* parameters, const char* prologue,
                      const std::string& script, const char* epilogue);

// Defines the script as the function "NAME(PARAMETERS)" in the level's
// state and returns that state, ready for the call. Null, defining nothing,
// for an empty script, without the state (logged, naming `what`), and when
// the text does not compile (the runtime reports it): the name then still
// holds an earlier script, which must not be called in its place.
zu::lua::CLua* DefineStoredFunction(zu::lua::ScriptName name, const char* parameters, const std::string& script,
                                    const char* what);

// The chunk that defines a level's init script as the global function
// "__g_InitScript": "__g_InitScript = function () " SCRIPT "\nend".
std::string MakeInitScriptChunk(const std::string& script);

} // namespace qe
