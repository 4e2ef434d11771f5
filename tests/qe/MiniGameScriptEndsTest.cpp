// A mini-game's scripts end what the engine goes on with once they have
// returned: the game itself, the widget that holds it, the child whose
// action it hears. The engine refuses what ended to scripts at once and
// frees it once it is done with it, whoever ends it (the game's script, the
// holder's action handler when the game ends, or a finaliser in the middle
// of the engine's work).
//
// The tree: a window, the script widget G in it, the mini-game M in G, and
// in M the widget C, which tells M of a choice when it is pressed. M
// belongs to the script too, which keeps it in `kept` (tests/lua/lib/ends.lua
// has what ends).
#include "qe/LuaBind.h"
#include "qe/MiniGameWidget.h"
#include "zu/gui/ScriptEndsSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const char* const kScript = R"(
local gui = zu.gui
heard, acts = {}, {}
end_on_press = false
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
  kept = m
  heard, acts, end_on_press = {}, {}, false
end

-- A state of the script's own, "s", whose mini-game functions end it: they
-- let its only value go from this state and go on with the mini-game.
function own_state()
  owner = zu.lua.CLua(std.string('s'), false)
  zu.lua.BindZU(owner)
end
)";

// The mini-game's functions in the state "s".
const char* const kStateFunctions = R"(
local function ends_state(w)
  zu.lua.CLua.GetLua('ends').Run(std.string('owner = nil collectgarbage() collectgarbage()'))
  if w then w.SetSize(60, 60) end
  return false
end
mg = { Update = ends_state, Down = ends_state, Action = ends_state }
Loaded = ends_state
function Stays() end
)";

// The engine's calls into M's scripts, and into G's handler when the game ends.
class MiniGameScriptEndsTest : public zu::test::ScriptEndsFixture
{
protected:
    MiniGameScriptEndsTest() : ScriptEndsFixture("M")
    {
        qe::LuaBind(m_Lua);
        sminigames::LuaBindMiniGames(m_Lua);
        Start(kScript);
        m_Calls = {
            {"a child's action", "M chosen", [this] { Click(); }},
            {"a child's action from a script", "M chosen", [this] { ChooseFromScript(); }},
            {"a press", "M down", [this] { Click(); }},
            {"an update", "M update", [this] { m_Manager.Update(); }},
            {"a load", "M load",
             [this] { EXPECT_TRUE(m_Lua.Run("if kept then kept.SetOnLoadScriptName('Loaded', 'ends') end")); }},
            {"the game's end", "G end_game",
             [this] {
                 EXPECT_TRUE(m_Lua.Run("end_on_press = true"));
                 Click();
             }},
        };
    }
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
        Build();
        const size_t before = m_Boxes.Boxes().size();
        EXPECT_EQ(RunPlainly(Call(row.call), row.act), row.heard);
        zu::test::ExpectEndedObjectsFreed(m_Boxes, before);
    }
}

// Each act again, run by a finaliser at each point of the engine's call in
// turn where Lua may collect.
TEST_F(MiniGameScriptEndsTest, WhatEndsAtAnyStepOfAMiniGamesCallIsFreedOnceTheEngineIsDoneWithIt)
{
    EndAtEveryStep();
}

// Each of the mini-game's calls into a state that its function lets go of
// before it goes on with the mini-game, made straight to the mini-game (no
// pass holds what ends): the state goes once the call is done.
TEST_F(MiniGameScriptEndsTest, AStateAMiniGamesFunctionEndsGoesOnceTheCallIsDone)
{
    const auto game = [this] { return dynamic_cast<sminigames::CMiniGameWidget*>(m_Root->GetWidget("M", true).get()); };
    const zu::misc::Vector<int> point(5, 5);
    const struct
    {
        const char* function;
        std::function<void()> run;
    } rows[] = {
        {"its update", [&] { game()->Update(); }},
        {"its press", [&] { game()->OnMouseDown(point, zu::gui::CBaseWidget::LeftButton, 0, false); }},
        {"its child's action",
         [&] { m_Root->GetWidget("C", true)->OnMouseDown(point, zu::gui::CBaseWidget::LeftButton, 0, false); }},
        {"its on-load function", [&] { game()->SetOnLoadScriptName("Loaded", "s"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.function);
        Build();
        ASSERT_TRUE(m_Lua.Run("own_state()"));
        zu::lua::CLua* const state = zu::lua::CLua::GetLua("s");
        ASSERT_NE(state, nullptr);
        qe::LuaBind(*state);
        sminigames::LuaBindMiniGames(*state);
        ASSERT_TRUE(state->Run(kStateFunctions));
        ASSERT_TRUE(m_Lua.Run("kept.SetOnLoadScriptName('Stays', 's')"));
        const size_t before = m_Boxes.Boxes().size();
        row.run();
        EXPECT_EQ(zu::lua::CLua::GetLua("s"), nullptr) << "the state went";
        const zu::gui::CBaseWidget::WidgetPtr game = m_Root->GetWidget("M", true);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetSize().x, 60) << "the function went on with the mini-game";
        zu::test::ExpectEndedObjectsFreed(m_Boxes, before);
        EXPECT_EQ(m_Boxes.Texts().size(), before);
    }
}

// The name of the function a mini-game calls lies in the mini-game, and a
// finaliser may set another while Lua looks the first one up (at each point
// in turn where Lua may collect): the look-up reads the name it was given.
TEST_F(MiniGameScriptEndsTest, ANameTheGameGaveIsReadAsItWasGivenThoughAFinaliserSetsAnother)
{
    ASSERT_TRUE(m_Lua.Run("LoadedUnderALongName = Loaded AndLoadedUnderAStillLongerName = Loaded"));
    for (int step = 1;; ++step) {
        SCOPED_TRACE("another name set at step " + std::to_string(step));
        ASSERT_LT(step, 5000) << "the call never ends";
        Build();
        const size_t before = m_Boxes.Boxes().size();
        const zu::test::StepRun run =
            zu::test::CollectorSteps(m_Lua, m_Boxes)
                .InScript("kept.SetOnLoadScriptName('LoadedUnderALongName', 'ends')",
                          "kept.SetOnLoadScriptName('AndLoadedUnderAStillLongerName', 'ends')", step);
        const Strings heard = zu::test::TakeStrings(m_Lua, "heard");
        EXPECT_FALSE(heard.empty());
        EXPECT_EQ(m_Boxes.Texts().size(), before) << m_Boxes.Texts().back();
        if (!run.ended)
            break;
    }
}
