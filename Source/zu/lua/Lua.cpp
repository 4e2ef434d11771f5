#include "zu/lua/Lua.h"

#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/lua/ScriptResources.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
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

// The load-failure box that comes before the compiler's own message.
void ShowLoadFailure(const std::string& path, int status)
{
    const char* kind = status == LUA_ERRSYNTAX ? "LUA_ERRSYNTAX" : (status == LUA_ERRMEM ? "LUA_ERRMEM" : nullptr);
    if (!kind)
        return;
    std::vector<char> text(path.size() + 64);
    std::snprintf(text.data(), text.size(), "failed to load lua file: %s (%s)", path.c_str(), kind);
    zu::diag::message::ShowA(text.data());
}

} // namespace

CLua::CLua(const std::string& id, bool watch)
    : m_State(GetLuaState()), m_Id(id), m_Watcher(watch ? new zu::misc::CFileWatcher(true, kWatchIntervalMs) : nullptr)
{
    luaL_openlibs(m_State);
    OpenFileSystem(m_State);
    if (!m_Id.empty())
        m_Luas.emplace(m_Id, this);
}

CLua::~CLua()
{
    if (!m_Id.empty()) {
        auto entry = m_Luas.find(m_Id);
        if (entry != m_Luas.end() && entry->second == this)
            m_Luas.erase(entry);
    }
    // Pending __gc functions still find the host's classes.
    lua_close(m_State);
    m_State = nullptr;
    delete m_Watcher;
}

CLua* CLua::GetLua(const std::string& id)
{
    auto entry = m_Luas.find(id);
    return entry == m_Luas.end() ? nullptr : entry->second;
}

bool CLua::Run(const char* code)
{
    LuaCallScope scope(this);
    if (!scope.Entered()) {
        ReportNestingLimit("Run");
        return false;
    }
    const int base = lua_gettop(m_State);
    if (luaL_loadstring(m_State, code ? code : "") != 0 || lua_pcall(m_State, 0, 0, 0) != 0) {
        HandleError();
        lua_settop(m_State, base);
        return false;
    }
    return true;
}

bool CLua::Run(const std::wstring& code)
{
    return Run(zu::misc::WStringToANSI(code));
}

void CLua::LoadScript(const std::string& path)
{
    auto* resources = ScriptResources();
    unsigned long size = 0;
    if (const void* bytes = resources->ReadOnlyMemMap(path.c_str(), &size)) {
        const int base = lua_gettop(m_State);
        const int status = luaL_loadbuffer(m_State, static_cast<const char*>(bytes), size, path.c_str());
        if (status == 0) {
            LuaCallScope scope(this);
            if (!scope.Entered()) {
                lua_settop(m_State, base);
                ReportNestingLimit("LoadScript");
            } else if (lua_pcall(m_State, 0, 0, 0) != 0) {
                HandleError();
            }
        } else {
            ShowLoadFailure(path, status);
            HandleError();
        }
        lua_settop(m_State, base);
        resources->ReadOnlyMemUnmap(bytes);
    }
    if (m_Watcher)
        m_Watcher->WatchFile(zu::misc::ANSIToWString(path), false);
}

void CLua::LoadLuaScripts(const std::string& prefix)
{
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
    for (const std::wstring& file : m_Watcher->GetChangedFiles())
        LoadScript(zu::misc::WStringToANSI(file));
    m_Watcher->ResetChanges();
}

void CLua::UpdateLuas()
{
    const uint32_t now = zu::core::CTimeManager::m_CurrentTime;
    if (static_cast<uint64_t>(now) <= static_cast<uint64_t>(g_LastCollectorPass) + kCollectorPeriodMs)
        return;
    g_LastCollectorPass = now;
    // A step may collect the script object that owns another state: its
    // entry leaves the map, which keeps the iterator of this one valid.
    for (auto& entry : m_Luas)
        entry.second->StepCollector();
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
    zu::diag::message::ShowA("Lua Error", text);
    zu::diag::g_Log::Instance().LogA("lua", zu::diag::LogError, "%s", text);
}

void CLua::HandleError()
{
    if (lua_gettop(m_State) != 0)
        mluabind::i::ReportErrorValue(this, m_State);
}

} // namespace zu::lua
