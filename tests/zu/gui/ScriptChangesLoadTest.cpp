// Loading a widget walks the settings tree it loads from, and a script
// widget's Load handler runs in the middle of that walk. Each walk that
// loads widgets (a widget's children, the panels of a tab widget, the rows
// and the cells of a table, the buttons of a radio group, a node loaded
// straight by a script or by the engine) is driven here by a Lua script
// that builds the tree itself and, from the first element's handler, takes
// that element out of the tree, takes out its next sibling, adds an
// element, or takes the walked group out of its own parent. Removed
// elements are not loaded after their removal, added ones wait for the next
// load, and a group taken out of the tree is loaded to its end from what
// the walk holds.
#include "KindsTestSupport.h"
#include "support/LuaList.h"
#include "support/MessageRecorder.h"
#include "zu/gui/LuaWidget.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/gui/Window.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Loaded;

const char* const kTemplates =
    "<window_template id='frame' background='frame'/>"
    "<button_template id='tab' image='states'/>"
    "<tab_template id='tabs' button_template='tab' back_image='frame'/>"
    "<table_template id='grid' default_back_image='frame'/>"
    "<checkbox_template id='plain' box_image='frame' check_image='tip' font='small'/>";

// The script side. tree (tests/lua/lib/tree.lua) builds the settings
// trees. Every walk below names its walked group `parent`, that group's own
// parent `outer`, the walked elements A, B and C, marks the group to load
// with `load`, and gives element(id) to make one more element. Each element
// holds a script widget whose Load records its id and runs the act filed
// under that id, once.
const char* const kScript = R"(
local core = zu.core
calls = {}
acts = {}

function build(shape) return tree(shape, groups) end

Recorder = {}
function Recorder.__CreateInstance() return '' end
function Recorder.Load(widget, node, templates)
  local id = node.GetValue('id').c_str()
  table.insert(calls, id)
  local act = acts[id]
  acts[id] = nil
  if act then act() end
end

local function recorder(id) return { 'lua_widget', { id = id, lua = 'walks', lua_overload_table = 'Recorder' } } end
local function named_recorder(id) local shape = recorder(id) shape.name = id return shape end

walks = {
  children = function()
    local element = named_recorder
    return element, { 'host', {}, { 'vbox', {}, element('A'), element('B'), element('C'), name = 'parent' },
                      name = 'outer', load = true }
  end,
  node = function()
    local element = named_recorder
    return element, { 'document', {}, { 'host', { window_template = 'frame' }, element('A'), element('B'),
                                         element('C'), name = 'parent', load = true }, name = 'outer' }
  end,
  tabs = function()
    local function element(id) return { 'tab', { caption = id }, recorder(id), name = id } end
    return element, { 'host', {}, { 'tab_widget', { tab_template = 'tabs' },
                                    { 'tabs', {}, element('A'), element('B'), element('C'), key = 'tabs',
                                      name = 'parent' }, name = 'outer' }, load = true }
  end,
  rows = function()
    local function element(id) return { 'row', {}, { 'cell', {}, recorder(id) }, name = id } end
    return element, { 'host', {}, { 'table_widget', { table_template = 'grid' },
                                    { 'rows', {}, element('A'), element('B'), element('C'), key = 'rows',
                                      name = 'parent' }, name = 'outer' }, load = true }
  end,
  cells = function()
    local function element(id) return { 'cell', {}, recorder(id), name = id } end
    return element, { 'host', {}, { 'table_widget', { table_template = 'grid' },
                                    { 'rows', {}, { 'row', {}, element('A'), element('B'), element('C'),
                                                    name = 'parent' }, key = 'rows', name = 'outer' } },
                      load = true }
  end,
  -- Each button loads the group's own node, and with it the script widget
  -- there: its handler runs once per button and records the same id.
  buttons = function()
    local function element(id) return { 'button', { caption = id }, name = id } end
    return element, { 'host', {}, { 'radio_group_widget', { checkbox_template = 'plain' },
                                    { 'buttons', {}, element('A'), element('B'), element('C'), name = 'parent' },
                                    recorder('button'), name = 'outer' }, load = true }
  end,
}

-- entry: 'script' loads through the widget's script API, 'engine' as the
-- engine's own code does.
function walk(kind, act, trigger, entry)
  groups = {}
  local element, shape = walks[kind]()
  local top = build(shape)
  local load = shape.load and top or groups.parent
  acts[trigger] = function() act(element) end
  if entry == 'script' then host.Load(load, templates) else engine_load(load) end
  acts = {}
end

-- A group the script made stays while a pointer it was handed through
-- lives: the collector lets those go, and a removed group goes with them.
removes_itself = function() groups.parent.RemoveChild(groups.A) collectgarbage() end
removes_its_sibling = function() groups.parent.RemoveChild(groups.B) collectgarbage() end
adds_one = function(element) groups.parent.AddChild(core.SettingsGroupPtrT(build(element('D'))), '') end
ends_its_container = function() groups.outer.RemoveChild(groups.parent) collectgarbage() end
)";

// The engine's own load of a window from a node, as the program loads its
// first one: nothing holds the node but its tree.
zu::gui::CWindow* g_EngineHost = nullptr;
const zu::core::CSettingsGroup* g_Templates = nullptr;

void EngineLoad(const zu::core::CSettingsGroup& node)
{
    g_EngineHost->Load(node, *g_Templates);
}

class ScriptChangesLoadTest : public ::testing::Test
{
protected:
    ScriptChangesLoadTest() : m_Layout(kTemplates, "<host/>")
    {
        zu::test::GuiResourcesFolder();
        zu::gui::loader::Initialize();
        g_EngineHost = m_EngineHost.get();
        g_Templates = &m_Layout.Templates();
        zu::lua::BindZU(m_Lua);
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Constant("host", m_Host.get()) +
                     mluabind::Constant("templates", &m_Layout.Templates()) +
                     mluabind::Function("engine_load", &EngineLoad));
        mluabind::CHost::FinishBinding();
        EXPECT_TRUE(m_Lua.Run("tree = dofile('" ZU_TEST_LUA_DIR "/lib/tree.lua')"));
        EXPECT_TRUE(m_Lua.Run(kScript));
    }

    zu::test::MessageRecorder m_Boxes;
    const zu::test::Layout m_Layout;
    // A script widget reads its node again after its children have loaded.
    const boost::intrusive_ptr<zu::gui::CLuaWidget> m_Host{new zu::gui::CLuaWidget("host")};
    const boost::intrusive_ptr<zu::gui::CWindow> m_EngineHost{new zu::gui::CWindow()};
    zu::lua::CLua m_Lua{"walks", false};
};

TEST_F(ScriptChangesLoadTest, EveryLoadingWalkSurvivesWhatTheHandlerDoesToTheTree)
{
    const struct
    {
        const char* act;
        Loaded loaded; // of A, B and C, in the order the walk met them
    } acts[] = {
        {"removes_itself", {"A", "B", "C"}},
        {"removes_its_sibling", {"A", "C"}},
        {"adds_one", {"A", "B", "C"}},
        {"ends_its_container", {"A", "B", "C"}},
    };
    const struct
    {
        const char* kind;
        const char* entry;
    } walks[] = {
        {"children", "script"}, {"node", "script"}, {"node", "engine"}, {"tabs", "script"},
        {"rows", "script"},     {"cells", "script"}, {"buttons", "script"},
    };
    for (const auto& walk : walks) {
        const bool buttons = std::string(walk.kind) == "buttons";
        for (const auto& act : acts) {
            const std::string trigger = buttons ? "button" : "A";
            const std::string call = std::string("walk('") + walk.kind + "', " + act.act + ", '" + trigger + "', '" +
                                     walk.entry + "')";
            EXPECT_TRUE(m_Lua.Run(call)) << call;
            Loaded expected = act.loaded;
            // One button for each entry met, and the group's own load of its node last.
            if (buttons)
                expected.assign(act.loaded.size() + 1, "button");
            EXPECT_EQ(zu::test::TakeStrings(m_Lua, "calls"), expected) << call;
        }
    }
    EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
}

} // namespace
