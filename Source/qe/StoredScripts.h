#pragma once
// Stored scripts (level, scene, object and init scripts) are bare Lua
// statements kept in the quest data. To run one, the engine wraps it into a
// function and runs that text in the level's script state. The closing
// `end` always stands on a line of its own, so a script whose last line is
// a `--` comment still closes.
#include <string>

namespace qe {

// Replaces text with "function NAME(PARAMETERS)\n" PROLOGUE SCRIPT EPILOGUE
// "\nend". The caller's buffer is reused, so building a text allocates only
// when it outgrows every earlier one.
void WrapStoredScript(std::string& text, const char* name, const char* parameters, const char* prologue,
                      const std::string& script, const char* epilogue);

// The chunk that defines a level's init script as the global function
// "__g_InitScript": "__g_InitScript = function () " SCRIPT "\nend".
std::string MakeInitScriptChunk(const std::string& script);

} // namespace qe
