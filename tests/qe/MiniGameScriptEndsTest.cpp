// A mini-game's scripts end what the engine goes on with once they have
// returned: the game itself, the widget that holds it, the child whose
// action it hears. The engine refuses what ended to scripts at once and
// frees it once it is done with it, whoever ends it (the game's script, the
// holder's action handler when the game ends, or a finaliser in the middle
// of the engine's work).
//
// The tree: a window, the script widget G in it, the mini-game M in G, and
// in M the widget C, which tells M of a choice when it is pressed. M
// belongs to the script too, which keeps it in M_value.
#include "qe/LuaBind.h"
#include "qe/MiniGameWidget.h"
#include "support/CollectorSteps.h"
#include "support/LuaList.h"
#include "support/MessageRecorder.h"
#include "zu/gui/WidgetManager.h"
#include "zu/gui/WidgetTestSupport.h"
#include "zu/gui/Window.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zu::gui::CBaseWidget;
using zu::misc::Vector;
using Strings = std::vector<std::string>;

const char* const kScript = R"(
local gui = zu.gui
heard, acts = {}, {}
end_on_press = false
-- A widget may end while a script runs: its later uses give nil.
local function name(widget)
  local id = widget and widget.GetId()
  return id and id.c_str() or 'nil'
end
-- Records what a script got (an action's widget by its id) and runs the act
-- filed under "<id> <event>", once.
local function hear(w, event, carried)
  local key = name(w) .. ' ' .. event
  table.insert(heard, carried and key .. ' ' .. carried or key)
  local act = acts[key]
  acts[key] = nil
  if act then act() end
end

-- G's handlers, and M's group functions.
T = { __CreateInstance = function() return '' end }
function T.OnChildAction(w, action, widget) hear(w, action, name(widget)) return false end
mg = {}
function mg.Action(w, action, child) hear(w, action, name(child)) end
function mg.Down(w)
  hear(w, 'down')
  if end_on_press and w then w.OnEndGame() end
  return false
end
function mg.Update(w) hear(w, 'update') end
function Loaded(w) hear(w, 'load') end

function find(id) return root.GetWidget(id, true) end
function build()
  root.RemoveAllWidgets()
  local g = gui.CLuaWidget('G', 0, 0)
  g.SetSize(100, 100)
  g.SetLua('ends')
  g.SetOverloadTable('T')
  local m = sminigames.CMiniGameWidget('M')
  m.SetSize(100, 100)
  root.AddWidget(g)
  g.AddWidget(m)
  m.SetGroupScriptName('mg.')
  m.SetOnChildActionScriptName('Action')
  m.SetOnMouseDownScriptName('Down')
  m.SetOnUpdateScriptName('Update')
  m.SetOnLoadScriptName('Loaded', 'ends')
  M_value = m
  heard, acts, end_on_press = {}, {}, false
end

-- What ends: M itself (taken out and its value let go, or its value
-- finalised by hand), its holder G, or its child C.
ends = {
  itself = function()
    local g = find('G')
    if g then g.RemoveAllWidgets() end
    M_value = nil
  end,
  itself_by_hand = function()
    local g, v = find('G'), M_value
    M_value = nil
    if g then g.RemoveAllWidgets() end
    if v then getmetatable(v).__gc(v) end
  end,
  parent = function() root.RemoveAllWidgets() end,
  child = function()
    local m = find('M')
    if m then m.RemoveAllWidgets() end
  end,
}
function plainly(act) return function() ends[act]() collectgarbage() collectgarbage() end end
)";

// Each of the engine's calls into M's scripts (or, when the game ends, into
// its holder's handler): the key the act is filed under, and the call, as
// the engine makes it (through the widget manager) or as a script does.
struct EngineCall
{
    const char* name;
    const char* key;
    std::function<void()> run;
};

class MiniGameScriptEndsTest : public ::testing::Test
{
protected:
    MiniGameScriptEndsTest()
    {
        zu::lua::BindZU(m_Lua);
        qe::LuaBind(m_Lua);
        sminigames::LuaBindMiniGames(m_Lua);
        m_Root->SetSize(100, 100);
        m_Lua.StartBinding();
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Constant("root", static_cast<CBaseWidget*>(m_Root.get())));
        mluabind::CHost::FinishBinding();
        EXPECT_TRUE(m_Lua.Run(kScript));
        m_Manager.SetMainWindow(m_Root);
        m_Manager.Update();
    }

    // The tree anew, with nothing but the tree and M_value holding it.
    void Build()
    {
        ASSERT_TRUE(m_Lua.Run("build() collectgarbage() collectgarbage()"));
        const CBaseWidget::WidgetPtr game = m_Root->GetWidget("M", true);
        ASSERT_TRUE(game);
        game->AddWidget(new zu::test::ChooserWidget("C"));
        ASSERT_TRUE(m_Lua.Run("heard = {}"));
    }

    const EngineCall& Call(const std::string& name) const
    {
        for (const EngineCall& call : m_Calls)
            if (name == call.name)
                return call;
        ADD_FAILURE() << "no call " << name;
        return m_Calls.front();
    }

    void Click() { m_Manager.OnMouseDown(Vector<int>(5, 5), CBaseWidget::LeftButton, 0); }

    zu::test::MessageRecorder m_Boxes;
    zu::lua::CLua m_Lua{"ends", false};
    const boost::intrusive_ptr<zu::gui::CWindow> m_Root{new zu::gui::CWindow()};
    zu::gui::CWidgetManager m_Manager;
    const std::vector<EngineCall> m_Calls{
        {"a child's action", "M chosen", [this] { Click(); }},
        {"a child's action from a script", "M chosen",
         [this] {
             zu::test::CollectorSteps(m_Lua, m_Boxes).Call([this] {
                 // Held by M alone, as a script's view would not hold it.
                 if (zu::gui::CWidget* const sender = m_Root->GetWidget("C", true).get())
                     sender->OnChildAction("chosen", sender);
             });
         }},
        {"a press", "M down", [this] { Click(); }},
        {"an update", "M update", [this] { m_Manager.Update(); }},
        {"a load", "M load",
         [this] { EXPECT_TRUE(m_Lua.Run("if M_value then M_value.SetOnLoadScriptName('Loaded', 'ends') end")); }},
        {"the game's end", "G end_game",
         [this] {
             EXPECT_TRUE(m_Lua.Run("end_on_press = true"));
             Click();
         }},
    };
};

struct Row
{
    const char* call;
    const char* act;
    Strings heard;
};

} // namespace

TEST_F(MiniGameScriptEndsTest, WhatAMiniGamesScriptEndsIsFreedOnceTheEngineIsDoneWithIt)
{
    const Row rows[] = {
        {"a child's action", "itself", {"M down", "M chosen C"}},
        {"a child's action", "itself_by_hand", {"M down", "M chosen C"}},
        {"a child's action", "parent", {"M down", "M chosen C", "G chosen C"}},
        {"a child's action", "child", {"M down", "M chosen C", "G chosen C"}},
        {"a child's action from a script", "itself", {"M chosen C"}},
        {"a child's action from a script", "itself_by_hand", {"M chosen C"}},
        {"a child's action from a script", "parent", {"M chosen C"}},
        {"a child's action from a script", "child", {"M chosen C", "G chosen nil"}},
        {"a press", "itself", {"M down", "M chosen C"}},
        {"a press", "itself_by_hand", {"M down", "M chosen C"}},
        {"a press", "parent", {"M down", "M chosen C", "G chosen C"}},
        {"a press", "child", {"M down"}},
        {"an update", "itself", {"M update"}},
        {"an update", "itself_by_hand", {"M update"}},
        {"an update", "parent", {"M update"}},
        {"an update", "child", {"M update"}},
        {"a load", "itself", {"M load"}},
        {"a load", "itself_by_hand", {"M load"}},
        {"a load", "parent", {"M load"}},
        {"a load", "child", {"M load"}},
        {"the game's end", "itself", {"M down", "G end_game M", "M chosen C"}},
        {"the game's end", "itself_by_hand", {"M down", "G end_game M", "M chosen C"}},
        {"the game's end", "parent", {"M down", "G end_game M", "M chosen C", "G chosen C"}},
        {"the game's end", "child", {"M down", "G end_game M"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.call) + ", ending " + row.act);
        const EngineCall& call = Call(row.call);
        Build();
        const size_t before = m_Boxes.Boxes().size();
        ASSERT_TRUE(m_Lua.Run(std::string("acts['") + call.key + "'] = plainly('" + row.act + "')"));
        call.run();
        EXPECT_EQ(zu::test::TakeStrings(m_Lua, "heard"), row.heard);
        zu::test::ExpectEndedObjectsFreed(m_Boxes, before);
    }
}

// Each act again, run by a finaliser at each point of the engine's call in
// turn where Lua may collect.
TEST_F(MiniGameScriptEndsTest, WhatEndsAtAnyStepOfAMiniGamesCallIsFreedOnceTheEngineIsDoneWithIt)
{
    for (const EngineCall& call : m_Calls)
        for (const char* act : {"itself", "itself_by_hand", "parent", "child"})
            for (int step = 1;; ++step) {
                SCOPED_TRACE(std::string(call.name) + ", ending " + act + " at step " + std::to_string(step));
                ASSERT_LT(step, 5000) << "the call never ends";
                Build();
                const size_t before = m_Boxes.Boxes().size();
                const zu::test::StepRun run = zu::test::CollectorSteps(m_Lua, m_Boxes)
                                                  .FromEngine(call.run, std::string("ends.") + act + "()", step);
                zu::test::ExpectEndedObjectsFreed(m_Boxes, before);
                if (!run.ended)
                    break;
            }
}
