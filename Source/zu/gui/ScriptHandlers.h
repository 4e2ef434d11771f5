#pragma once
// Script handlers of a GUI object (a window, a Lua widget): the functions of
// one Lua table, the overload table, in one script state, one function per
// input event, child action, draw and update, called by their dotted names
// ("menu.OnMouseDown"). Whether a table has a handler is asked of Lua once
// per handler, and remembered until the table or the state is set again: a
// function added to the table later is seen only then.
//
// Names are composed into a buffer of kNameCapacity bytes. A table name too
// long for that is refused with a log line: its handlers count as absent.
//
// The state is held by a link (LuaLink.h): scripts may let a state go while
// windows and widgets still name it, and from then on there are no handlers.
#include "zu/lua/LuaLink.h"
#include "zu/lua/ScriptName.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zu::gui {

class CScriptHandlers
{
public:
    enum Handler
    {
        HandlerOnChar,
        HandlerOnKeyDown,
        HandlerOnKeyUp,
        HandlerOnMouseMove,
        HandlerOnMouseDown,
        HandlerOnMouseUp,
        HandlerOnDoubleClick,
        HandlerOnMouseWheel,
        HandlerOnChildAction,
        HandlerDoDraw,
        HandlerDoUpdate,
        HandlerCount,
    };

    // "table.function" and its terminator.
    static constexpr size_t kNameCapacity = 128;
    typedef char Name[kNameCapacity];

    // The state that runs the handlers; null means no handlers. Clears the cache.
    void SetLua(zu::lua::CLua* lua);
    // Null also once the state has gone.
    zu::lua::CLua* GetLua() const { return m_Lua.Get(); }
    // Clears the cache. The table need not be there yet: it is looked for
    // at the first handler lookup (scripts may open a window before they
    // define its table). True when there are a state and a table name.
    bool SetTable(const std::string& table);
    const std::string& GetTable() const { return m_Table; }
    // Forgets which handlers were found, and whether the table was there.
    void ClearCache();
    // A state and a table are set.
    bool IsActive() const { return GetLua() != nullptr && !m_Table.empty(); }
    // True when there are a state and a table that is there. A name that
    // names no table is reported as a script error, once until the table or
    // the state is set again; its handlers then count as absent.
    bool CheckTable() const;

    // True when the handler is to be called: there are a state and a table
    // (CheckTable), and the table holds a value of the handler's name (asked
    // once). name receives the dotted name.
    bool Find(Handler handler, Name& name) const;
    // "table.function" into name, for functions looked up each time; false
    // (logged) when it does not fit.
    bool Compose(zu::lua::ScriptName function, Name& name) const;
    // Calls the function of that dotted name (a member of the table that
    // "lua_overload_table" or SetOverloadTable named) in the state with the
    // arguments (ScriptHandlersCall.h); errors are reported by the state.
    // Without a state, R's default.
    template <class R, class... A>
    R Call(const Name& name, const A&... arguments) const;

private:
    enum CacheEntry : uint8_t
    {
        Unknown = 0,
        Present = 1,
        Absent = 255,
    };

    // The name leads to a table (or an engine object, which can hold
    // functions too) in the state. The name is copied before Lua runs.
    static bool IsTable(zu::lua::CLua& lua, const char* table);

    enum TableState : uint8_t
    {
        TableUnchecked,
        TableThere,
        TableMissing,
    };

    zu::lua::CLuaLink m_Lua;
    std::string m_Table;
    mutable TableState m_TableState = TableUnchecked;
    mutable uint8_t m_Cache[HandlerCount] = {};
    // Counts the cache's clearings: a look-up knows whether the table or
    // the state was set again while Lua ran.
    uint32_t m_Generation = 0;
};

} // namespace zu::gui
