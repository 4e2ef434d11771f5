#pragma once
// The engine's script state: a binding host with Lua's standard libraries and
// LuaFileSystem opened, a name under which the engine and scripts find it
// again, and an optional file watcher. It loads scripts (through
// ScriptResources()), runs code text, and reports script errors to the user
// (a "Lua Error" box and the log) instead of raising them, so script code that
// hits a binding error goes on with nil. The frame loop steps the collector of
// every named state once a second.
//
// A state a script created dies when the script's object of it is collected,
// which may happen while the state's own code is still running (its code has
// the owner drop it). The state then leaves the registry and its links at
// once, and is destroyed once the release gate opens (zu/misc/ReleaseGate.h).
// A state a script got by id (GetLua) and kept tells the script's value when
// it has been destroyed.
#include "zu/lua/LuaLink.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/misc/LifeToken.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace zu::misc {
class CFileWatcher;
}

namespace zu::lua {

class CLua : public mluabind::CHost, public zu::misc::CLifeTracked
{
public:
    // A non-empty id not taken yet registers the state under it; a second
    // state with a taken id works but cannot be found and is not collected
    // by UpdateLuas.
    CLua(const std::string& id, bool watch);
    ~CLua() override;

    // How the binding runtime destroys a state a script owns: the state
    // leaves the registry and its links now, and is destroyed at once when
    // no call into any script runs and no engine pass holds releases,
    // otherwise once they are all done.
    static void DestroyOwnedByScript(CLua* lua);

    static CLua* GetLua(const std::string& id);
    const std::string& GetId() const { return m_Id; }

    // Compiles and runs code text; false after reporting a compile or run error.
    bool Run(const char* code);
    bool Run(const std::string& code) { return Run(code.c_str()); }
    bool Run(const std::wstring& code);
    // The same with the chunk named: Lua puts the name, cut to 59 characters,
    // before the line number of every error in the code, at compile time and
    // whenever a function it defines fails later (the code text stands there
    // otherwise).
    bool Run(const std::string& code, const std::string& chunkName);

    // Runs one script resource; a missing one is skipped silently.
    void LoadScript(const std::string& path);
    // Runs every script directly inside the folder the prefix names (names
    // holding ".lua"; sub-folders are not entered), in the order listed.
    void LoadLuaScripts(const std::string& prefix);
    // Runs again the scripts the watcher reports as changed.
    void CheckFileChanges();

    // The collector pass of the frame loop: at most once a second, one
    // incremental step of m_GCStep on every registered state.
    static void UpdateLuas();
    static void SetGCStep(int step) { m_GCStep = step; }

    // Reports the text as every script error is reported
    // (zu::diag::message::ShowScriptError: an error line, then, when that
    // line was written rather than counted, a "Lua Error" box once a run,
    // for the run's first three errors, after the load-failure box of a
    // file that does not compile), and returns. Texts are cut to 65,534
    // characters.
    void Error(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Reports the error value on the stack top (a string or number) and pops it.
    virtual void HandleError();

    static std::map<std::string, CLua*> m_Luas;
    static int m_GCStep;

private:
    friend class CLuaLink;

    // Compiles and runs the code under the chunk name Lua takes (the code
    // itself, "=text" or "@file"); false after reporting an error.
    bool RunChunk(const char* code, size_t size, const char* chunkName);
    // One protected collector step of m_GCStep; an error a finaliser raises is reported.
    void StepCollector();
    // Leaves the registry (when it holds this state under the id) and makes
    // every link lead nowhere.
    void Unlink();

    lua_State* m_State;
    std::string m_Id;
    zu::misc::CFileWatcher* m_Watcher;
    // A box that Error shows before its own once the text is logged: the
    // load failure of the file whose compile error is being reported.
    std::string m_BoxBeforeError;
    // What links share; holds this state until Unlink.
    std::shared_ptr<CLua*> m_Slot;
    // When the state was made, for the release gate.
    const uint32_t m_Born;
};

} // namespace zu::lua
