// BindZU, and the helpers every registration file uses.
#include "zu/lua/LuaBindings.h"

#include "zu/core/Application.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/ScriptPath.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/misc/RefCountedObj.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <typeinfo>

namespace zu::lua {

namespace {

// A refusal's explanation is cut to this size, terminator included.
constexpr size_t kReasonSize = 512;

// The classes BindMisc and BindLua register: a state that has either has been equipped.
bool IsEquipped(const CLua& lua)
{
    return lua.FindCPPGenericClass(Loki::TypeInfo(typeid(zu::misc::CRefCountedObj))) != nullptr ||
           lua.FindCPPGenericClass(Loki::TypeInfo(typeid(CLua))) != nullptr;
}

void WalkNamespaces(lua_State* L, void* context)
{
    // Raw access only, and no object with a destructor alive: a memory
    // error may leave this function at any push.
    const char* path = static_cast<const char*>(context);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    while (*path != '\0') {
        const char* dot = std::strchr(path, '.');
        const size_t length = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
        lua_pushlstring(L, path, length);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, path, length);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        if (!lua_istable(L, -1))
            return;
        lua_remove(L, -2);
        path = dot ? dot + 1 : path + length;
    }
}

// False, after reporting, for a path that is not whole.
bool IsWholePath(bool whole, const char* who)
{
    if (!whole)
        ReportScriptError(who, "the path holds a NUL character");
    return whole;
}

} // namespace

void ReportScriptError(const char* who, const char* format, ...)
{
    mluabind::CHost* host = mluabind::CHost::GetCurrentHost();
    if (!host)
        return;
    char reason[kReasonSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
    host->Error("%s: error - %s.\n", who, reason);
}

void ReportTreeLoop(const char* who, const char* child, const char* parent)
{
    ReportScriptError(who, "\"%s\" is or holds \"%s\": the tree would loop", child, parent);
}

bool IsText(const char* text, const char* who)
{
    if (!text)
        mluabind::i::ReportNilText(who);
    return text != nullptr;
}

bool IsText(const wchar_t* text, const char* who)
{
    if (!text)
        mluabind::i::ReportNilText(who);
    return text != nullptr;
}

bool IsPath(const std::wstring& path, const char* who)
{
    return IsWholePath(path.find(L'\0') == std::wstring::npos, who);
}

bool IsPath(const std::string& path, const char* who)
{
    return IsWholePath(path.find('\0') == std::string::npos, who);
}

bool IsPath(const ScriptPath& path, const char* who)
{
    return IsWholePath(path.text == nullptr || std::strlen(path.text) == path.length, who);
}

void DeclareNamespace(CLua& lua, const char* path)
{
    // A collector step during the walk may run a script's finaliser, which
    // calls the engine as this state.
    mluabind::CHost::LuaCallScope scope(&lua);
    if (!scope.Entered()) {
        lua.ReportNestingLimit("DeclareNamespace");
        return;
    }
    if (lua.RunProtected(&WalkNamespaces, const_cast<char*>(path)) != 0)
        mluabind::i::ReportErrorValue(&lua, lua.GetLuaState());
}

void BindZU(CLua& lua)
{
    if (IsEquipped(lua)) {
        lua.Error("BindZU: error - the state \"%s\" has the framework's script API already.\n", lua.GetId().c_str());
        return;
    }
    BindCore(lua);
    BindGraphics(lua);
    BindMisc(lua);
    BindLua(lua);
    BindGUI(lua);
    BindSound(lua);
    BindDiag(lua);
    // Last, so that the application's classes find the framework's bases.
    if (zu::core::g_Application != nullptr)
        zu::core::g_Application->DoCustomZULuaBinding(lua);
}

} // namespace zu::lua
