#include "ScriptTestSupport.h"

#include "support/LuaList.h"
#include "support/MessageRecorder.h"
#include "qe/BaseSceneObject.h"
#include "qe/Scene.h"
#include "qe/SceneWidget.h"
#include "zu/gui/Widget.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace qe::test {

// CreateScript records before it runs the function, so its line precedes those the function adds.
// The name is looked up in _G, so the function must be global.
const char* const kObjectScriptSide = R"(
function pre_click_event() record('pre_click_event') end
function post_click_event() record('post_click_event') end
function wrone_item_click() record('wrone_item_click') end
function empty_script_function(self) record('empty_script_function', self) end
quest = {}
function quest.SetScriptObject(object) record('quest.SetScriptObject', object) end
function CreateScript(name, object) record('CreateScript', name, object) _G[name](object) end
click_running = false
function IsClikThread() record('IsClikThread') return click_running end
)";

namespace {

// select('#', ...) also counts nil arguments, so record('f', nil, 2) gives "f nil 2". Userdata
// must offer GetId, or the call raises an error.
const char* const kRecorder = R"(
calls = {}
function record(...)
    local parts = {}
    for i = 1, select('#', ...) do
        local value = select(i, ...)
        if type(value) == 'userdata' then value = value.GetId() end
        parts[#parts + 1] = tostring(value)
    end
    calls[#calls + 1] = table.concat(parts, ' ')
end
)";

std::string Number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// The id as a script string (the id class itself is not bound here).
const char* IdText(const CBaseSceneObject* object)
{
    return object->GetId().c_str();
}

const char* SceneIdText(const CScene* scene)
{
    return scene->GetId().c_str();
}

const char* WidgetIdText(const zu::gui::CWidget* widget)
{
    // Static, so the returned pointer outlives the call; the next call overwrites the text.
    static IdString id;
    id = widget->GetId();
    return id.c_str();
}

// A position as "(x,y)".
const char* VectorText(const zu::misc::Vector<float>* vector)
{
    static std::string text;
    text = "(" + Number(vector->x) + "," + Number(vector->y) + ")";
    return text.c_str();
}

} // namespace

RecordingState::RecordingState(const std::string& id) : RecordingState(id, true) {}

// m_Boxes is declared before m_Lua, so it is built first and destroyed last.
RecordingState::RecordingState(const std::string& id, bool standIns)
    : m_Boxes(new zu::test::MessageRecorder()), m_Lua(id, false)
{
    if (!standIns) {
        Run(kRecorder);
        return;
    }
    m_Lua.StartBinding();
    m_Lua.Insert(*mluabind::Declare("qe") +
                 mluabind::Class<CBaseSceneObject>("CBaseSceneObject").Method("GetId", &IdText) +
                 mluabind::Class<CScene>("CScene").Method("GetId", &SceneIdText) +
                 mluabind::Class<zu::gui::CWidget>("CWidget").Method("GetId", &WidgetIdText) +
                 mluabind::Class<CSceneWidget>("CSceneWidget").Base<zu::gui::CWidget>() +
                 mluabind::Class<zu::misc::Vector<float>>("FloatVector").Method("GetId", &VectorText));
    mluabind::CHost::FinishBinding();
    Run(kRecorder);
}

// Defined here because the unique_ptr needs the complete MessageRecorder to delete it.
RecordingState::~RecordingState() = default;

void RecordingState::Run(const std::string& code)
{
    EXPECT_TRUE(m_Lua.Run(code)) << code;
}

std::vector<std::string> RecordingState::TakeCalls()
{
    return zu::test::TakeStrings(m_Lua, "calls");
}

std::string RecordingState::Global(const char* name)
{
    lua_State* L = m_Lua.GetLuaState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    // lua_tostring gives null for anything but a string or number, so false becomes "boolean". The
    // text is copied before the pop, since Lua owns it.
    const std::string value = text ? text : (lua_isnil(L, -1) ? "nil" : lua_typename(L, lua_type(L, -1)));
    lua_pop(L, 1);
    return value;
}

std::vector<std::string> RecordingState::Reports() const
{
    std::vector<std::string> texts;
    for (const auto& box : m_Boxes->Boxes())
        texts.push_back(box.caption + ": " + box.text);
    return texts;
}

void RecordingState::ExpectNoReports() const
{
    for (const std::string& report : Reports())
        ADD_FAILURE() << report;
}

} // namespace qe::test
