/*
 * Turns script text stored with the quest into named Lua functions. The text is wrapped in a
 * function header and a closing "end", and running that chunk in the level's state defines the
 * function without executing its body. The init script has its own wrapper, which only builds the
 * chunk and leaves running it to the caller.
 */
#include "qe/StoredScripts.h"

#include "zu/diag/Log.h"
#include "zu/lua/Lua.h"

namespace qe {

const char* const kLevelStateId = "qe_level";

namespace {

const zu::lua::ScriptName kInitScriptFunction("__g_InitScript");

} // namespace

zu::lua::CLua* FindLevelState(const char* what)
{
    zu::lua::CLua* const level = zu::lua::CLua::GetLua(kLevelStateId);
    if (!level)
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogError, "No script state \"%s\": %s cannot run",
                                         kLevelStateId, what);
    return level;
}

// The text must not be the same string as the script, because it is cleared before the script is
// appended. Name "f", parameters "a" and script "return a" give "function f(a) return a", a line
// break and "end".
void WrapStoredScript(std::string& text, zu::lua::ScriptName name, const char* parameters, const char* prologue,
                      const std::string& script, const char* epilogue)
{
    text.clear();
    text += "function ";
    text += name.c_str();
    text += "(";
    text += parameters;
    text += ") ";
    text += prologue;
    text += script;
    text += epilogue;
    // The line break keeps a trailing "--" comment from swallowing the "end".
    text += "\nend";
}

// Returns the state only if the chunk ran, so a caller can go on to call the function there. An
// empty script gives null without a log entry.
zu::lua::CLua* DefineStoredFunction(zu::lua::ScriptName name, const char* parameters, const std::string& script,
                                    const char* what)
{
    if (script.empty())
        return nullptr;
    zu::lua::CLua* const level = FindLevelState(what);
    if (!level)
        return nullptr;
    std::string text;
    WrapStoredScript(text, name, parameters, "", script, "");
    return level->Run(text) ? level : nullptr;
}

// An empty script still yields a function, one that does nothing.
std::string MakeInitScriptChunk(const std::string& script)
{
    return std::string(kInitScriptFunction.c_str()) + " = function () " + script + "\nend";
}

} // namespace qe
