// The engine goes on with widgets after the scripts it calls have returned,
// and those scripts may end them: an action carried up the tree to the
// widget's parents, the rest of an input or update pass, the method that
// called the script. A widget a script ends is refused to scripts at once
// and freed only once the engine is done with it, whoever ends it (the
// handler that runs, or a finaliser in the middle of the engine's work), and
// whatever it is to the call (the widget whose handler runs, its parent, the
// widget an action carries).
//
// A name the engine looks up is read as it was given, though a finaliser
// names another in the middle of the look-up.
//
// The tree: a window, the script widgets G and P in it, and in P the widget
// C, which tells P of a choice when it is pressed and goes on afterwards.
// P belongs to the script too, which keeps it in `kept` (tests/lua/lib/ends.lua
// has what ends).
#include "KindsTestSupport.h"
#include "ScriptEndsSupport.h"
#include "zu/core/SettingsGroup.h"
#include "zu/gui/LuaWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zu::gui::CBaseWidget;
using zu::misc::Vector;
using zu::test::EngineCall;
using Strings = std::vector<std::string>;

const char* const kScript = R"(
local gui = zu.gui
heard = {}
acts = {}
-- Each handler records what it got, runs the act filed under "<id> <event>"
-- once, and leaves the event to the engine.
local function hears(event)
  return function(w, a, b)
    local key = name(w) .. ' ' .. event
    table.insert(heard, event == 'action' and key .. ' ' .. name(b) or key)
    local act = acts[key]
    acts[key] = nil
    if act then act() end
    return false
  end
end
T = {}
function T.__CreateInstance()
  table.insert(heard, 'create')
  local act = acts.create
  acts.create = nil
  if act then act() end
  return ''
end
T.OnChildAction = hears('action')
T.OnMouseDown = hears('down')
T.DoUpdate = hears('update')
T.Load = hears('load')

local function widget(id)
  local w = gui.CLuaWidget(id, 0, 0)
  w.SetSize(100, 100)
  w.SetLua('ends')
  w.SetOverloadTable('T')
  return w
end
function build()
  root.RemoveAllWidgets()
  local g, p = widget('G'), widget('P')
  root.AddWidget(g)
  g.AddWidget(p)
  kept = p
  heard, acts = {}, {}
end

-- A state of the script's own, "s", whose handlers end it: they let its
-- only value go from this state and go on with what they were given.
function own_state()
  owner = zu.lua.CLua(std.string('s'), false)
  zu.lua.BindZU(owner)
  owner.Run(std.string([==[
    local function ends_state(w)
      zu.lua.CLua.GetLua('ends').Run(std.string('owner = nil collectgarbage() collectgarbage()'))
      if w then w.SetSize(60, 60) end
      return false
    end
    S = { OnMouseDown = ends_state, DoUpdate = ends_state, OnChildAction = ends_state, Load = ends_state }
    function S.__CreateInstance()
      if ends_in_creation then ends_state() end
      return ''
    end
    function S.Action(w) ends_state(w) end
  ]==]))
end
templates = zu.core.CSettingsGroup('templates')
node = zu.core.CSettingsGroup('node')
node.AddValue('lua', 'ends')
node.AddValue('lua_overload_table', 'T')
)";

struct Row
{
    const char* call;
    const char* act;
    Strings heard;
};

class ScriptEndsTest : public zu::test::ScriptEndsFixture
{
protected:
    ScriptEndsTest() : ScriptEndsFixture("P")
    {
        Start(kScript);
        m_Calls = {
            {"a click's action", "P action", [this] { Click(); }},
            {"an action from a script", "P action", [this] { ChooseFromScript(); }},
            {"a mouse pass", "P down", [this] { Click(); }},
            {"an update pass", "P update", [this] { m_Manager.Update(); }},
            {"instance creation", "create",
             [this] {
                 EXPECT_TRUE(m_Lua.Run("local c = find('C') local p = c and c.GetParentWidget() c = nil local w = p "
                                       "and __cast(p, zu.gui.CLuaWidget) if w then w.SetOverloadTable('T') end"));
             }},
            {"a load", "P load",
             [this] {
                 EXPECT_TRUE(m_Lua.Run("local c = find('C') local p = c and c.GetParentWidget() c = nil "
                                       "if p then p.Load(node, templates) end"));
             }},
        };
    }
};

} // namespace

// The widget C carries up the tree goes only where the tree still leads, and
// a handler is given it as nil once it has ended.
TEST_F(ScriptEndsTest, WhatAHandlerEndsIsFreedOnceTheEngineIsDoneWithIt)
{
    const Row rows[] = {
        {"a click's action", "itself", {"G down", "P down", "P action C"}},
        {"a click's action", "itself_by_hand", {"G down", "P down", "P action C"}},
        {"a click's action", "parent", {"G down", "P down", "P action C", "G action C"}},
        {"a click's action", "child", {"G down", "P down", "P action C", "G action C"}},
        {"an action from a script", "itself", {"P action C"}},
        {"an action from a script", "itself_by_hand", {"P action C"}},
        {"an action from a script", "parent", {"P action C"}},
        {"an action from a script", "child", {"P action C", "G action nil"}},
        {"a mouse pass", "itself", {"G down", "P down", "P action C"}},
        {"a mouse pass", "itself_by_hand", {"G down", "P down", "P action C"}},
        {"a mouse pass", "parent", {"G down", "P down", "P action C", "G action C"}},
        {"a mouse pass", "child", {"G down", "P down"}},
        {"an update pass", "itself", {"P update", "G update"}},
        {"an update pass", "itself_by_hand", {"P update", "G update"}},
        {"an update pass", "parent", {"P update", "G update"}},
        {"an update pass", "child", {"P update", "G update"}},
        {"instance creation", "itself", {"create"}},
        {"instance creation", "itself_by_hand", {"create"}},
        {"instance creation", "parent", {"create"}},
        {"instance creation", "child", {"create"}},
        {"a load", "itself", {"create", "P load"}},
        {"a load", "itself_by_hand", {"create", "P load"}},
        {"a load", "parent", {"create", "P load"}},
        {"a load", "child", {"create", "P load"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.call) + ", the handler ends " + row.act);
        Build();
        const size_t before = m_Boxes.Boxes().size();
        EXPECT_EQ(RunPlainly(Call(row.call), row.act), row.heard);
        zu::test::ExpectEndedObjectsFreed(m_Boxes, before);
    }
}

// The handler ends the very state it runs in (its only value, in another
// state, let go and collected), then goes on with the widget it was given:
// the state is destroyed once the call, and the engine's pass, are done.
TEST_F(ScriptEndsTest, AStateAHandlerEndsGoesOnceTheCallIsDone)
{
    const zu::test::Layout windowLayout("<window_template id='plain'/>",
                                        "<window id='root' window_template='plain' width='100' height='100' "
                                        "lua='s' lua_overload_table='S'/>");
    const zu::test::Layout actionLayout("<window_template id='plain'/>",
                                        "<window id='root' window_template='plain' width='100' height='100' "
                                        "lua='s' on_action_script='S.Action'/>");
    const auto parent = [this] { return m_Root->GetWidget("P", true); };
    const auto toState = [this, parent] {
        zu::gui::CLuaWidget* const widget = dynamic_cast<zu::gui::CLuaWidget*>(parent().get());
        widget->SetLua("s");
        return widget;
    };
    const struct
    {
        const char* handler;
        std::function<void()> run;
        const char* resized; // the widget the handler went on with
    } rows[] = {
        {"a click's handler, through the manager", [&] { toState()->SetOverloadTable("S"); Click(); }, "P"},
        {"a click's handler",
         [&] {
             toState()->SetOverloadTable("S");
             parent()->OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0, false);
         },
         "P"},
        {"an update handler", [&] { toState()->SetOverloadTable("S"); parent()->Update(); }, "P"},
        {"an action handler",
         [&] {
             toState()->SetOverloadTable("S");
             m_Root->GetWidget("C", true)->OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0, false);
         },
         "P"},
        {"instance creation",
         [&] {
             zu::lua::CLua::GetLua("s")->Run("ends_in_creation = true");
             toState()->SetOverloadTable("S");
         },
         nullptr},
        {"a load handler",
         [&] {
             zu::core::CSettingsGroup node("node");
             node.AddValue("lua", "s");
             node.AddValue("lua_overload_table", "S");
             parent()->Load(node, zu::core::CSettingsGroup("templates"));
         },
         "P"},
        {"a window's update handler",
         [&] {
             m_Root->Load(windowLayout.Node(), windowLayout.Templates());
             m_Root->Update();
         },
         "root"},
        {"a window's action script",
         [&] {
             m_Root->Load(actionLayout.Node(), actionLayout.Templates());
             m_Root->OnChildAction("chosen", m_Root->GetWidget("C", true).get());
         },
         "root"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.handler);
        Build();
        ASSERT_TRUE(m_Lua.Run("own_state()"));
        ASSERT_NE(zu::lua::CLua::GetLua("s"), nullptr);
        const size_t before = m_Boxes.Boxes().size();
        row.run();
        EXPECT_EQ(zu::lua::CLua::GetLua("s"), nullptr) << "the state went";
        if (row.resized) {
            const CBaseWidget::WidgetPtr resized = parent();
            const CBaseWidget* const widget =
                row.resized == std::string("root") ? static_cast<const CBaseWidget*>(m_Root.get()) : resized.get();
            EXPECT_EQ(widget->GetSize().x, 60) << "the handler went on with its widget";
        }
        zu::test::ExpectEndedObjectsFreed(m_Boxes, before);
        EXPECT_EQ(m_Boxes.Texts().size(), before);
        m_Root->SetSize(100, 100);
    }
}

// Each act again, run by a finaliser at each point of the engine's call in
// turn where Lua may collect: in the middle of finding a handler, pushing
// its arguments, the handler's own code, converting its answer.
TEST_F(ScriptEndsTest, WhatEndsAtAnyStepOfTheCallIsFreedOnceTheEngineIsDoneWithIt)
{
    EndAtEveryStep();
}

// A finaliser that names another handler table for the widget whose table
// is being looked up (a name longer than the first, so that its text moves):
// the look-up reads the name it was given, and the widget ends with the
// table named last, whose handlers it calls.
TEST_F(ScriptEndsTest, ATableNamedAgainWhileItIsLookedUpIsReadAsItWasGiven)
{
    ASSERT_TRUE(m_Lua.Run("FirstTableWithALongName = T SecondTableWithAStillLongerName = T"));
    for (int step = 1;; ++step) {
        SCOPED_TRACE("named again at step " + std::to_string(step));
        ASSERT_LT(step, 5000) << "the look-up never ends";
        Build();
        const size_t before = m_Boxes.Boxes().size();
        const zu::test::StepRun run = zu::test::CollectorSteps(m_Lua, m_Boxes)
                                          .InScript("kept.SetOverloadTable('FirstTableWithALongName')",
                                                    "kept.SetOverloadTable('SecondTableWithAStillLongerName')",
                                                    step);
        ASSERT_TRUE(m_Lua.Run("heard = {}"));
        Click();
        EXPECT_EQ(zu::test::TakeStrings(m_Lua, "heard"), (Strings{"G down", "P down", "P action C", "G action C"}));
        EXPECT_EQ(m_Boxes.Texts().size(), before) << m_Boxes.Texts().back();
        if (!run.ended)
            break;
    }
}

namespace {

// A widget W whose own press handler takes it out of its parent H (both
// over the whole window), and a probe: a script widget behind them that
// asks for every press and release, and tells whether the value the script
// kept of W still serves. A refused use is a script error, which yields nil.
const char* const kRemovedScript = R"(
local gui = zu.gui
heard = {}
local function probe(when)
  local id = removed and removed.GetId()
  table.insert(heard, when .. ' ' .. tostring(id ~= nil))
end
Removes = {}
function Removes.__CreateInstance() return '' end
function Removes.OnMouseDown(w, pos, button, keys, broadcast)
  if broadcast or removed then return false end
  removed = w
  if held then kept = gui.CWidgetPtrT(w) end
  if by_all then w.GetParentWidget().RemoveAllWidgets() else w.GetParentWidget().RemoveWidget(w) end
  collectgarbage() collectgarbage()
  probe('its own call')
  return true
end
Probe = {}
function Probe.__CreateInstance() return '' end
function Probe.OnMouseDown(w, pos, button, keys, broadcast) probe('the press, broadcast') return false end
function Probe.OnMouseUp(w, pos, button, keys, broadcast) probe('the release, broadcast') return false end
function after(when) probe(when) end

local function widget(id, layer, mask, table_name)
  local w = gui.CLuaWidget(id, layer, mask)
  w.SetSize(100, 100)
  w.SetLua('ends')
  if table_name then w.SetOverloadTable(table_name) end
  return w
end
function build(by_all_widgets, held_by_script)
  root.RemoveAllWidgets()
  removed, kept, by_all, held = nil, nil, by_all_widgets, held_by_script
  local probe_widget = widget('probe', 1, gui.CWidget.BroadcastOnMouseDown + gui.CWidget.BroadcastOnMouseUp, 'Probe')
  probe_widget.SetSize(0, 0)
  root.AddWidget(probe_widget)
  local h = widget('H', 2, 0, nil)
  root.AddWidget(h)
  h.AddWidget(widget('W', 2, 0, 'Removes'))
  heard = {}
end
)";

class RemovedWidgetTest : public zu::test::ScriptEndsFixture
{
protected:
    RemovedWidgetTest() : ScriptEndsFixture("W") { Start(kRemovedScript); }
};

} // namespace

// What the README tells of a widget that its own handler takes out of the
// tree: it serves to the end of that call, as the engine holds it for the
// pass that handed it the event; then it goes, unless something else holds
// it. RemoveAllWidgets takes it out at once: it goes before the rest of that
// press. RemoveWidget only marks it: it stays on its parent, and serves,
// until the parent's next update, also to a release that comes before it.
TEST_F(RemovedWidgetTest, AWidgetItsOwnHandlerTakesOutServesToTheEndOfThatCall)
{
    const struct
    {
        const char* how;
        bool byAllWidgets;
        bool heldByScript;
        Strings heard;
    } rows[] = {
        {"its parent's RemoveWidget",
         false,
         false,
         {"its own call true", "the press, broadcast true", "between events true", "the release, broadcast true",
          "after the parent's update false"}},
        {"its parent's RemoveAllWidgets",
         true,
         false,
         {"its own call true", "the press, broadcast false", "between events false", "the release, broadcast false",
          "after the parent's update false"}},
        {"its parent's RemoveAllWidgets, the script holding it",
         true,
         true,
         {"its own call true", "the press, broadcast true", "between events true", "the release, broadcast true",
          "after the parent's update true"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        ASSERT_TRUE(m_Lua.Run(std::string("build(") + (row.byAllWidgets ? "true" : "false") + ", " +
                              (row.heldByScript ? "true" : "false") + ")"));
        m_Manager.OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0);
        EXPECT_TRUE(m_Lua.Run("after('between events')"));
        m_Manager.OnMouseUp(Vector<int>(5, 5), CBaseWidget::LeftButton, 0);
        m_Manager.Update();
        EXPECT_TRUE(m_Lua.Run("after(\"after the parent's update\")"));
        EXPECT_EQ(zu::test::TakeStrings(m_Lua, "heard"), row.heard);
        ASSERT_TRUE(m_Lua.Run("removed, kept = nil, nil collectgarbage() collectgarbage()"));
    }
}
