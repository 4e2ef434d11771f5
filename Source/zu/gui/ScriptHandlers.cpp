#include "zu/gui/ScriptHandlers.h"

#include "zu/diag/Log.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"

#include <cstdio>
#include <cstring>

namespace zu::gui {

namespace {

using zu::lua::ScriptName;

const ScriptName kHandlerNames[CScriptHandlers::HandlerCount] = {
    ScriptName("OnChar"),        ScriptName("OnKeyDown"),    ScriptName("OnKeyUp"),       ScriptName("OnMouseMove"),
    ScriptName("OnMouseDown"),   ScriptName("OnMouseUp"),    ScriptName("OnDoubleClick"), ScriptName("OnMouseWheel"),
    ScriptName("OnChildAction"), ScriptName("DoDraw"),       ScriptName("DoUpdate"),
};

} // namespace

void CScriptHandlers::SetLua(zu::lua::CLua* lua)
{
    m_Lua = zu::lua::CLuaLink(lua);
    ClearCache();
}

bool CScriptHandlers::SetTable(const std::string& table)
{
    m_Table = table;
    ClearCache();
    return IsActive();
}

void CScriptHandlers::ClearCache()
{
    std::memset(m_Cache, Unknown, sizeof(m_Cache));
    m_TableState = TableUnchecked;
    ++m_Generation;
}

bool CScriptHandlers::CheckTable() const
{
    if (!IsActive())
        return false;
    if (m_TableState == TableUnchecked) {
        const uint32_t generation = m_Generation;
        const bool there = IsTable(*GetLua(), m_Table.c_str());
        // The look-up may run a finaliser that sets another table or state,
        // or lets the state go: the answer then holds for nothing set now,
        // and the next handler asks again.
        if (generation != m_Generation || !GetLua())
            return false;
        m_TableState = there ? TableThere : TableMissing;
        if (m_TableState == TableMissing)
            GetLua()->Error("Handler table \"%s\" is missing or not a table.", m_Table.c_str());
    }
    return m_TableState == TableThere;
}

bool CScriptHandlers::Find(Handler handler, Name& name) const
{
    if (!IsActive() || m_Cache[handler] == Absent)
        return false;
    // Asking Lua may run a finaliser that sets another table or state: what
    // was asked then is not remembered for them.
    const uint32_t generation = m_Generation;
    if (!CheckTable() || !Compose(kHandlerNames[handler], name)) {
        if (generation == m_Generation)
            m_Cache[handler] = Absent;
        return false;
    }
    if (m_Cache[handler] == Unknown) {
        const bool present = GetLua()->IsLuaFunctionExist(name);
        if (generation != m_Generation)
            return false;
        m_Cache[handler] = present ? Present : Absent;
    }
    return m_Cache[handler] == Present;
}

bool CScriptHandlers::Compose(ScriptName function, Name& name) const
{
    const int length = std::snprintf(name, kNameCapacity, "%s.%s", m_Table.c_str(), function.c_str());
    if (length >= 0 && size_t(length) < kNameCapacity)
        return true;
    name[0] = 0;
    zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogError,
                                     "Handler name \"%s.%s\" is longer than %zu characters and is not called",
                                     m_Table.c_str(), function.c_str(), kNameCapacity - 1);
    return false;
}

bool CScriptHandlers::IsTable(zu::lua::CLua& lua, const char* table)
{
    mluabind::CHost::LuaCallScope scope(&lua);
    // Too deep in nested calls to ask: the handlers' own lookups will tell.
    if (!scope.Entered())
        return true;
    // A finaliser run by the look-up may give the handlers another table.
    const mluabind::i::NameCopy name(table);
    struct Lookup
    {
        const char* name;
        int type;
    } lookup{name.c_str(), LUA_TNIL};
    const auto find = [](lua_State* L, void* context) {
        auto* wanted = static_cast<Lookup*>(context);
        if (mluabind::i::FindLuaFunction(L, wanted->name))
            wanted->type = lua_type(L, -1);
    };
    if (lua.RunProtected(find, &lookup) != 0) {
        mluabind::i::ReportErrorValue(&lua, lua.GetLuaState());
        return false;
    }
    return lookup.type == LUA_TTABLE || lookup.type == LUA_TUSERDATA;
}

} // namespace zu::gui
