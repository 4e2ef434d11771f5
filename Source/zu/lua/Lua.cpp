#include "zu/lua/Lua.h"

#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/lua/ScriptResources.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/RunningScripts.h"
#include "zu/misc/ReleaseGate.h"
#include "zu/misc/sys/FileWatcher.h"
#include "zu/misc/unicode.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <lfs.h>
#include <lua.hpp>
#include <vector>

namespace zu::lua {

std::map<std::string, CLua*> CLua::m_Luas;
int CLua::m_GCStep = 5;

namespace {

// Script error texts are cut to this size, terminator included.
constexpr size_t kErrorTextSize = 65536;
// The collector pass runs when the frame time has moved on by more than this.
constexpr uint32_t kCollectorPeriodMs = 1000;
// The watcher's interval argument.
constexpr unsigned int kWatchIntervalMs = 1000;

uint32_t g_LastCollectorPass = 0;

// Opens LuaFileSystem and makes require 'lfs' find this copy.
void OpenFileSystem(lua_State* L)
{
    const int base = lua_gettop(L);
    luaopen_lfs(L);
    const int library = lua_gettop(L);
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, library);
            lua_setfield(L, -2, "lfs");
        }
    }
    lua_settop(L, base);
}

// The text of the load-failure box that comes before the compiler's own
// message; empty for a status that has none.
std::string LoadFailureText(const std::string& path, int status)
{
    const char* kind = status == LUA_ERRSYNTAX ? "LUA_ERRSYNTAX" : (status == LUA_ERRMEM ? "LUA_ERRMEM" : nullptr);
    return kind ? "failed to load lua file: " + path + " (" + kind + ")" : std::string();
}

} // namespace

CLuaLink::CLuaLink(CLua* lua) : m_Slot(lua ? lua->m_Slot : nullptr) {}

CLua::CLua(const std::string& id, bool watch)
    : m_State(GetLuaState()), m_Id(id), m_Watcher(watch ? new zu::misc::CFileWatcher(true, kWatchIntervalMs) : nullptr),
      m_Slot(std::make_shared<CLua*>(this)), m_Born(zu::misc::CReleaseGate::BirthMark())
{
    luaL_openlibs(m_State);
    // A stop of the scripts reaches the coroutines they run.
    mluabind::i::TrackCoroutines(m_State);
    OpenFileSystem(m_State);
    if (!m_Id.empty())
        m_Luas.emplace(m_Id, this);
}

CLua::~CLua()
{
    Unlink();
    // Pending __gc functions still find the host's classes.
    lua_close(m_State);
    m_State = nullptr;
    delete m_Watcher;
}

void CLua::Unlink()
{
    if (!m_Id.empty()) {
        auto entry = m_Luas.find(m_Id);
        if (entry != m_Luas.end() && entry->second == this)
            m_Luas.erase(entry);
    }
    *m_Slot = nullptr;
}

void CLua::DestroyOwnedByScript(CLua* lua)
{
    if (!lua)
        return;
    // Its code may be on the stack and go on after the collection that let
    // it go, and the engine may go on with what its calls held: it goes now
    // from the registry and its links, and its memory when the gate opens.
    lua->Unlink();
    zu::misc::CReleaseGate::DestroyWhenOpen(lua, [](void* state) { delete static_cast<CLua*>(state); }, lua->m_Born);
}

CLua* CLua::GetLua(const std::string& id)
{
    auto entry = m_Luas.find(id);
    return entry == m_Luas.end() ? nullptr : entry->second;
}

bool CLua::Run(const char* code)
{
    // As luaL_loadstring: the code names its own chunk.
    code = code ? code : "";
    return RunChunk(code, std::strlen(code), code);
}

bool CLua::Run(const std::string& code, const std::string& chunkName)
{
    // "=": the name as it stands, not as a file name nor as code.
    return RunChunk(code.data(), code.size(), ("=" + chunkName).c_str());
}

bool CLua::RunChunk(const char* code, size_t size, const char* chunkName)
{
    LuaCallScope scope(this);
    if (!scope.Entered()) {
        ReportNestingLimit("Run");
        return false;
    }
    // Lua reads the code (and makes the chunk's name) while it compiles and
    // collects, and a finaliser may change the text the caller holds (an
    // object's script built in a buffer every object script shares): it
    // compiles a copy.
    const std::string text(code, size);
    const std::string name(chunkName == code ? std::string() : std::string(chunkName));
    const char* const chunk = chunkName == code ? text.c_str() : name.c_str();
    const int base = lua_gettop(m_State);
    if (luaL_loadbuffer(m_State, text.data(), text.size(), chunk) != 0 || lua_pcall(m_State, 0, 0, 0) != 0) {
        HandleError();
        lua_settop(m_State, base);
        return false;
    }
    return true;
}

bool CLua::Run(const std::wstring& code)
{
    // Lua reads its source as bytes; its text is UTF-8, as the script files are.
    const std::string narrow = zu::misc::WStringToUTF8(code);
    if (narrow.empty() && !code.empty()) {
        Error("Run: error - the code holds a value that is no character.");
        return false;
    }
    return Run(narrow);
}

void CLua::LoadScript(const std::string& path)
{
    // Open for the whole load: the script may have this state let go, which
    // then waits until the state is done with it.
    LuaCallScope scope(this);
    if (!scope.Entered()) {
        ReportNestingLimit("LoadScript");
        return;
    }
    // The chunk's name is made while Lua compiles and collects, and the
    // caller's path may lie where a finaliser changes it.
    const std::string chunk(path);
    auto* resources = ScriptResources();
    unsigned long size = 0;
    if (const void* bytes = resources->ReadOnlyMemMap(chunk.c_str(), &size)) {
        const int base = lua_gettop(m_State);
        const int status = luaL_loadbuffer(m_State, static_cast<const char*>(bytes), size, chunk.c_str());
        if (status == 0) {
            if (lua_pcall(m_State, 0, 0, 0) != 0)
                HandleError();
        } else {
            // Its box comes with the compiler's message, once that is in the file.
            m_BoxBeforeError = LoadFailureText(chunk, status);
            HandleError();
            m_BoxBeforeError.clear();
        }
        lua_settop(m_State, base);
        resources->ReadOnlyMemUnmap(bytes);
    }
    if (m_Watcher)
        m_Watcher->WatchFile(zu::misc::UTF8ToWString(chunk), false);
}

void CLua::LoadLuaScripts(const std::string& prefix)
{
    LuaCallScope scope(this);
    if (!scope.Entered()) {
        ReportNestingLimit("LoadLuaScripts");
        return;
    }
    // Collected first: loading may map and unmap resources while listing would still run.
    std::vector<std::string> names;
    ScriptResources()->SearchForFilesBeginWith(
        prefix.c_str(),
        [](void* user, const char* name) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
        &names);
    for (const std::string& name : names) {
        if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (name.find('/', prefix.size()) != std::string::npos || name.find(".lua") == std::string::npos)
            continue;
        LoadScript(name);
    }
}

void CLua::CheckFileChanges()
{
    if (!m_Watcher || !m_Watcher->IsFilesChanged())
        return;
    LuaCallScope scope(this);
    if (!scope.Entered()) {
        ReportNestingLimit("CheckFileChanges");
        return;
    }
    for (const std::wstring& file : m_Watcher->GetChangedFiles())
        LoadScript(zu::misc::WStringToUTF8(file));
    m_Watcher->ResetChanges();
}

void CLua::UpdateLuas()
{
    const uint32_t now = zu::core::CTimeManager::m_CurrentTime;
    if (static_cast<uint64_t>(now) <= static_cast<uint64_t>(g_LastCollectorPass) + kCollectorPeriodMs)
        return;
    g_LastCollectorPass = now;
    // A step may collect the script object that owns another state, or (its
    // finaliser calling the owner) this one: the registry changes under the
    // pass, so the pass walks links taken before it.
    std::vector<CLuaLink> states;
    states.reserve(m_Luas.size());
    for (auto& entry : m_Luas)
        states.emplace_back(entry.second);
    for (const CLuaLink& link : states)
        if (CLua* const lua = link.Get())
            lua->StepCollector();
}

void CLua::StepCollector()
{
    // Script finalisers run during the step: they may call the engine, which
    // serves them as this state, and an error they raise is a script error.
    LuaCallScope scope(this);
    if (!scope.Entered())
        return;
    int step = m_GCStep;
    const auto collect = [](lua_State* L, void* context) { lua_gc(L, LUA_GCSTEP, *static_cast<int*>(context)); };
    if (RunProtected(collect, &step) != 0)
        HandleError();
}

void CLua::Error(const char* format, ...)
{
    static char text[kErrorTextSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    text[kErrorTextSize - 2] = '\0';
    zu::diag::message::ShowScriptError(text, m_BoxBeforeError.c_str());
}

void CLua::HandleError()
{
    if (lua_gettop(m_State) != 0)
        mluabind::i::ReportErrorValue(this, m_State);
}

} // namespace zu::lua
