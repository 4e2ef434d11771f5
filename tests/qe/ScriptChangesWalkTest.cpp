// Walks that call into scripts on the way, driven by Lua through the script
// API: a table asking each cell's layout for its preferred size, a widget
// fitting its layout and a tab widget laying out its panels, each of which
// asks the mini-games inside, and a scene widget closing its child scene
// widgets, each of which tells the close scripts. From inside the first
// call the script takes that element away, takes its sibling away, adds an
// element, or takes away what holds them; the walk goes on over what it
// held, and a removed element is not called after its removal.
#include "ScriptTestSupport.h"
#include "qe/LuaBind.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using qe::test::RecordingState;
using Strings = std::vector<std::string>;

// Two walks over mini-games A and B that ask each one's preferred size:
// 'cells', a table measuring its cells (the first holding A and B, the
// second C); 'layout', a widget laying out its vertical box of A and B.
// `cell` is the widget holding A and B, `grid` the table. Size records a
// mini-game's id and runs the act filed under it, once.
const char* const kSizes = R"(
local gui, core = zu.gui, zu.core
templates = core.CSettingsGroup('templates')
acts = {}
function setup(game) game.SetOnPreferredSizeScriptName('Size') end
function Size(game)
  local id = game.GetId().c_str()
  record(id)
  local act = acts[id]
  acts[id] = nil
  if act then act(game) end
  return zu.misc.FloatVector(10, 10)
end

local function game(id) return { 'minigame_widget', { id = id, lua = 'qe_level', on_load_script = 'setup' } } end
function row(...) return tree({ 'row', {}, { 'cell', {}, ... } }, {}) end

function sizes(walk, act)
  if walk == 'cells' then
    grid = gui.CTableWidget('grid', 0, 0)
    grid.Load(tree({ 'table_widget', {}, { 'rows', {}, { 'row', {}, { 'cell', {}, game('A'), game('B') } },
                                           { 'row', {}, { 'cell', {}, game('C') } }, key = 'rows' } }, {}),
              templates)
    cell = grid.GetCell(0, 0)
  else
    cell = gui.CWidget('layout', 0, 0)
    cell.Load(tree({ 'layout', {}, { 'vbox', {}, game('A'), game('B') } }, {}), templates)
  end
  calls = {}
  acts.A = act
  if walk == 'cells' then grid.GetPreferredSize() else cell.UpdateLayout() end
  acts = {}
end

-- A tab widget with a mini-game in each of its panels A and B; the first
-- size asked loads the widget again, from the same node.
function panels()
  local node = tree({ 'tab_widget', {}, { 'tabs', {}, { 'tab', { caption = 'A' }, game('A') },
                                          { 'tab', { caption = 'B' }, game('B') }, key = 'tabs' } }, {})
  local tabs = gui.CTabWidget('tabs', 0, 0)
  acts.A = function() tabs.Load(node, templates) end
  tabs.Load(node, templates)
  acts = {}
end

removes_itself = function(game) cell.RemoveWidget(game) cell.Update() end
removes_its_sibling = function() cell.RemoveWidget(cell.GetWidget('B', false)) end
adds_one = function() grid.LoadRow(row(game('D')), templates) end
ends_its_container = function() cell.RemoveAllWidgets() end
ends_the_table = function() grid.ClearTable() end
)";

// A scene widget `host` in a widget `root`, with three child scene widgets
// tagged 1, 2 and 3 by their init positions, front first; the first close
// script runs the act.
const char* const kScenes = R"(
local gui = zu.gui
acts = {}
local function tag(widget) return tostring(widget.GetInitPos().X) end
quest = {}
function quest._OnCloseScene(widget, flag)
  local id = tag(widget)
  record(id)
  local act = acts[id]
  acts[id] = nil
  if act then act(widget) end
end
function quest.OnCloseScene(widget, flag) end
function quest.OnLevelChanged() end

local function scene(number)
  local holder = qe.CSceneWidgetPtrT(qe.CSceneWidget())
  holder.get().SetInitPos(zu.misc.FloatVector(number, 0))
  return holder
end

function scenes(act, close)
  root = gui.CWidget('root', 0, 0)
  host = qe.CSceneWidget()
  root.AddWidget(host)
  kids = { scene(1), scene(2), scene(3) }
  -- A child goes in front of those before it: the last one added is the first.
  for i = #kids, 1, -1 do host.AddWidget(kids[i].get()) end
  acts['1'] = act
  close(host)
  acts = {}
end

close_all = function(host) host.CloseChildScenes() end
close_by_id = function(host) host.CloseChildSceneById('', false) end

removes_itself = function(widget) host.RemoveWidget(widget) end
removes_its_sibling = function() host.RemoveWidget(kids[2].get()) end
adds_one = function() host.AddWidget(scene(4).get()) end
ends_its_container = function() root.RemoveAllWidgets() kids = nil collectgarbage() end
)";

class ScriptChangesWalkTest : public ::testing::Test
{
protected:
    ScriptChangesWalkTest()
    {
        zu::gui::loader::Initialize();
        zu::lua::BindZU(m_State.Lua());
        LuaBind(m_State.Lua());
        sminigames::LuaBindMiniGames(m_State.Lua());
        m_State.Run("tree = dofile('" ZU_TEST_LUA_DIR "/lib/tree.lua')");
    }
    ~ScriptChangesWalkTest() override { m_State.ExpectNoReports(); }

    RecordingState m_State{"qe_level", false};
};

TEST_F(ScriptChangesWalkTest, AskingPreferredSizesSurvivesWhatAMiniGamesScriptDoes)
{
    m_State.Run(kSizes);
    const struct
    {
        const char* walk;
        const char* act;
        Strings asked;
    } rows[] = {
        {"cells", "removes_itself", {"A", "B", "C"}},
        {"cells", "removes_its_sibling", {"A", "C"}},
        {"cells", "adds_one", {"A", "B", "C"}},
        {"cells", "ends_its_container", {"A", "C"}},
        {"cells", "ends_the_table", {"A", "B"}},
        {"layout", "removes_itself", {"A", "B"}},
        {"layout", "removes_its_sibling", {"A"}},
        {"layout", "ends_its_container", {"A"}},
    };
    for (const auto& row : rows) {
        m_State.Run(std::string("sizes('") + row.walk + "', " + row.act + ")");
        EXPECT_EQ(m_State.TakeCalls(), row.asked) << row.walk << ", " << row.act;
    }
}

TEST_F(ScriptChangesWalkTest, LayingOutTheTabsPanelsSurvivesASizeScriptThatLoadsTheTabsAgain)
{
    m_State.Run(kSizes);
    m_State.Run("panels()");
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"A", "A", "B"})) << "the second load's panels, in the first one's walk";
}

TEST_F(ScriptChangesWalkTest, ClosingTheChildScenesSurvivesWhatACloseScriptDoes)
{
    m_State.Run(kScenes);
    const struct
    {
        const char* act;
        Strings closed;
    } rows[] = {
        {"removes_itself", {"1", "2", "3"}},
        {"removes_its_sibling", {"1", "3"}},
        {"adds_one", {"1", "2", "3"}},
        {"ends_its_container", {"1", "2", "3"}},
    };
    for (const char* close : {"close_all", "close_by_id"})
        for (const auto& row : rows) {
            m_State.Run(std::string("scenes(") + row.act + ", " + close + ")");
            EXPECT_EQ(m_State.TakeCalls(), row.closed) << row.act << ", " << close;
        }
}

} // namespace
} // namespace qe
