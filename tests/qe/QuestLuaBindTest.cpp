// The quest engine's script API: its free functions, numbers standing for
// tree nodes, level start in a fresh state, ownership through the pointer
// classes, iterators, the mini-game widget driven from Lua, and what a
// game maker meets closing a scene and using the inventory.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/BaseSceneObject.h"
#include "qe/Level.h"
#include "qe/LuaBind.h"
#include "qe/LuaThreadManager.h"
#include "qe/MiniGameWidget.h"
#include "qe/Scene.h"
#include "qe/ScriptFunctions.h"
#include "support/TempDir.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::RecordingState;
using Strings = std::vector<std::string>;

TEST(QuestScriptFunctions, ProfileNamesAndDollars)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Spaces are cut from both ends and '$' becomes 'S'. A leading tab stays, as the last row
    // shows, while the trailing space goes.
    for (const Case& c : {Case{L"  Bob $1  ", L"Bob S1"}, Case{L"   ", L""}, Case{L"", L""},
                          Case{L"\tAnna ", L"\tAnna"}})
        EXPECT_EQ(c.out, PrepareProfileName(c.in));
    EXPECT_EQ(L"SS", ReplaceDollarByS(L"$$"));
    EXPECT_EQ(L" a b ", ReplaceDollarByS(L" a b "));
    EXPECT_EQ(L"3 of 10", StringFormat(L"%d of %d", 3, 10));
    EXPECT_EQ(L"Hi Ann!", StringFormat(L"Hi %s!", std::wstring(L"Ann")));
    // A long result is cut to 1023 characters; the 2000 given here are not an error.
    EXPECT_EQ(1023u, StringFormat(std::wstring(2000, L'x'), 0, 0).size());
    EXPECT_EQ(0.0f, GetClipTime(nullptr));
    EXPECT_EQ(nullptr, Clip_GetObjectById(nullptr, "a"));
}

TEST(QuestScriptFunctions, NodeNumbersLeadOnlyToLiveNodes)
{
    boost::intrusive_ptr<CScene> scene(new CScene());
    // The number belongs to the node for as long as it lives: asking again gives the same one, and
    // 0 stands for no node.
    const int number = TreeNodeToInt(scene.get());
    EXPECT_NE(0, number);
    EXPECT_EQ(number, TreeNodeToInt(scene.get()));
    EXPECT_EQ(scene.get(), IntToIntTreeNode(number));
    EXPECT_EQ(nullptr, IntToIntTreeNode(number + 1000));
    EXPECT_EQ(nullptr, IntToIntTreeNode(0));
    EXPECT_EQ(0, TreeNodeToInt(nullptr));
    // Drops the last reference, so the scene is destroyed; its number then leads to nothing
    // instead of to freed memory.
    scene.reset();
    EXPECT_EQ(nullptr, IntToIntTreeNode(number));
    boost::intrusive_ptr<CScene> other(new CScene());
    EXPECT_NE(number, TreeNodeToInt(other.get()));
}

// A level state as the scripts make it: the framework's API, a quest
// script whose StartLevel records what it gets and runs the init script.
class LevelStart : public ::testing::Test
{
protected:
    // Binds the framework's API but not the quest engine's: StartLevel adds the latter itself, and
    // refuses a state that lacks the former. quest.StartLevel has to exist before a test starts
    // the level; it calls __g_InitScript, the global under which StartLevel leaves the init text
    // as a function.
    LevelStart()
    {
        zu::lua::BindZU(m_State.Lua());
        m_State.Run(R"(
quest = {}
function quest.StartLevel(window, level, id, settings, first, second, flag)
  record('StartLevel', tostring(window), level.GetId().c_str(), id, tostring(settings), first, second, tostring(flag))
  if __g_InitScript then __g_InitScript() end
  return 42
end
function quest.OnClose() return true end
)");
        m_Level->SetId("level_1");
    }

    RecordingState m_State{"qe_level", false};
    boost::intrusive_ptr<CLevel> m_Level{new CLevel()};
};

TEST_F(LevelStart, QuestScriptGetsItsSevenArgumentsAndRunsTheInitScript)
{
    // The null window and settings arrive as nil and the wide strings as plain ones. 'init' is
    // recorded after the call itself, since the quest function decides when the init script runs.
    EXPECT_EQ(42, StartLevel(&m_State.Lua(), nullptr, m_Level.get(), "level_1", nullptr, "record('init')", L"one",
                             L"two", true));
    m_State.ExpectNoReports();
    EXPECT_EQ((Strings{"StartLevel nil level_1 level_1 nil one two true", "init"}), m_State.TakeCalls());
    EXPECT_TRUE(OnClose(&m_State.Lua()));
    // The fixture has not bound these two tables, so their presence shows that StartLevel did.
    EXPECT_EQ("table", m_State.Global("qe"));
    EXPECT_EQ("table", m_State.Global("sminigames"));
}

TEST_F(LevelStart, TheInitScriptRunsWhenItEndsInACommentAndABrokenOneIsReported)
{
    // A comment at the end must not swallow what follows the init text when it is made into a
    // function. The broken text gives one report, and the quest function still runs, without an
    // init script. The three spaces before 'false' come from the two empty strings.
    const struct
    {
        const char* init;
        Strings calls;
        size_t reports;
    } cases[] = {
        {"record('x') -- comment", {"StartLevel nil level_1 l nil   false", "x"}, 0},
        {"record('x'", {"StartLevel nil level_1 l nil   false"}, 1},
    };
    for (const auto& c : cases) {
        // Clears the function the row before left behind, or the broken row would run it and
        // record 'x' again.
        m_State.Run("__g_InitScript = nil");
        const size_t before = m_State.Reports().size();
        EXPECT_EQ(42, StartLevel(&m_State.Lua(), nullptr, m_Level.get(), "l", nullptr, c.init, L"", L"", false))
            << c.init;
        EXPECT_EQ(c.calls, m_State.TakeCalls()) << c.init;
        EXPECT_EQ(c.reports, m_State.Reports().size() - before) << c.init;
    }
}

TEST_F(LevelStart, ALevelStartedAgainInItsStateStartsWithTheAPIsItHas)
{
    // The second start finds qe and sminigames already in the state and has to get by without a
    // report; its own init script replaces the first.
    for (const char* init : {"record('first')", "record('again')"})
        EXPECT_EQ(42, StartLevel(&m_State.Lua(), nullptr, m_Level.get(), "l", nullptr, init, L"", L"", false));
    m_State.ExpectNoReports();
    EXPECT_EQ((Strings{"StartLevel nil level_1 l nil   false", "first", "StartLevel nil level_1 l nil   false",
                       "again"}),
              m_State.TakeCalls());
    EXPECT_EQ("table", m_State.Global("qe"));
    EXPECT_EQ("table", m_State.Global("sminigames"));
}

TEST(LevelStartRefused, AStateWithoutTheFrameworksAPIIsReportedAndLeftAlone)
{
    // Nothing is bound here. The refusal shows as a result of 0 with one report that names what is
    // missing, and qe is not added halfway.
    RecordingState bare{"qe_level", false};
    const boost::intrusive_ptr<CLevel> level(new CLevel());
    EXPECT_EQ(0, StartLevel(&bare.Lua(), nullptr, level.get(), "l", nullptr, "", L"", L"", false));
    ASSERT_EQ(1u, bare.Reports().size());
    EXPECT_NE(std::string::npos, bare.Reports()[0].find("zu.lua.BindZU")) << bare.Reports()[0];
    EXPECT_EQ("nil", bare.Global("qe"));
}

TEST_F(LevelStart, MissingQuestFunctionGivesZero)
{
    m_State.Run("quest = nil");
    EXPECT_EQ(0, StartLevel(&m_State.Lua(), nullptr, m_Level.get(), "l", nullptr, "", L"", L"", false));
    EXPECT_FALSE(OnClose(&m_State.Lua()));
    EXPECT_EQ(0, StartLevel(nullptr, nullptr, m_Level.get(), "l", nullptr, "", L"", L"", false));
}

// A state with the framework's API and the quest engine's, as "main" has.
class QuestScriptApi : public ::testing::Test
{
protected:
    // BindZU goes first, as a state without the framework's API is one StartLevel refuses. Both
    // run before any script, since the tests name classes from both tables.
    QuestScriptApi() : m_State("main", false)
    {
        zu::lua::BindZU(m_State.Lua());
        LuaBind(m_State.Lua());
    }

    RecordingState m_State;
};

TEST_F(QuestScriptApi, StartsALevelFromLua)
{
    // Starts two levels, each in a Lua state made by the script itself. The first gives 5: the
    // init text sets g_init to 1, and #('lv' .. 'A' .. 'B') adds 4; it would fail on a nil g_init
    // if __g_InitScript ran later. The second gives 7 only if the window arrives as something
    // other than nil. Dropping L and W and collecting lets the nested states go while the outer
    // one still runs.
    m_State.Run(R"(
local L = zu.lua.CLua("qe_level", false)
zu.lua.BindZU(L)
L.Run(std.string("quest = { StartLevel = function(w, l, id, s, a, b, f) __g_InitScript(); return g_init + #(id .. a .. b) end }"))
local level = qe.CLevel()
level.SetId("lv")
started = qe.StartLevel(L, nil, level, "lv", nil, "g_init = 1", "A", "B", true)
local W = zu.lua.CLua("window_level", false)
zu.lua.BindZU(W)
W.Run(std.string("quest = { StartLevel = function(w, l) return w ~= nil and 7 or 0 end }"))
with_window = qe.StartLevel(W, zu.gui.CWindow(), level, "lv", nil, "", "", "", false)
W = nil
L = nil
collectgarbage()
)");
    EXPECT_EQ("5", m_State.Global("started"));
    EXPECT_EQ("7", m_State.Global("with_window"));
    m_State.ExpectNoReports();
}

TEST_F(QuestScriptApi, FunctionsPointersAndIterators)
{
    // The scene is handed to the level through CScenePtrT and then dropped by the script; two
    // collections later it is still found in the level, so the pointer class and not the Lua
    // variable keeps it alive. A cursor made by the script does not share the drag flag of
    // g_Cursor's instance, and that flag is put back to false because the instance is shared
    // beyond this script.
    m_State.Run(R"(
record(qe.StringFormat("%d of %d", 3, 10).c_str(), qe.StringFormat("x%s", "y").c_str(),
       qe.PrepareProfileName("  B$b ").c_str())
local scene = qe.CScene()
scene.SetId("s1")
local n = qe.TreeNodeToInt(scene)
record(qe.IntToIntTreeNode(n) ~= nil, qe.IntToIntTreeNode(n + 77) == nil)
local level = qe.CLevel()
local it = level.GetScenes()
record('empty', it.IsEnd())
level.InsertScene(qe.CScenePtrT(scene), nil)
scene = nil
collectgarbage()
collectgarbage()
it = level.GetScenes()
while not it.IsEnd() do record('scene', it.Get().GetId().c_str()); it.Next() end
local copy = level.Clone()
record('clone', copy.EnumScenes())
record(qe.CBaseSceneObject.ObjectFlagSavePos, qe.CLevel.ScriptCount, qe.CScene.FlagSceneInNewWindow)
local pair = qe.BoolStringPair()
record(pair.first, pair.second.empty())
pair.first = true
record(pair.first)
qe.g_Cursor.Instance().SetIsDrag(true)
record(qe.g_Cursor.Instance().GetIsDrag(), qe.CCursor().GetIsDrag())
qe.g_Cursor.Instance().SetIsDrag(false)
local alpha = qe.CAlphaImageWidgetPtrT(qe.CAlphaImageWidget("", "alpha", 0, 0))
alpha.SetStretchType(zu.gui.CImageWidget.StretchNo)
record('alpha', alpha.GetStretchType(), alpha.GetImage().GetTexture() == nil)
)");
    EXPECT_EQ((Strings{"3 of 10 xy BSb", "true true", "empty true", "scene s1", "clone 1", "32 2 2",
                       "false true", "true", "true false", "alpha 3 true"}),
              m_State.TakeCalls());
    m_State.ExpectNoReports();
}

TEST_F(QuestScriptApi, SceneAndInventoryWidgets)
{
    // Several calls are checked just by running without a report: the close button calls on a
    // widget that has none, and closing children that do not exist. Their effect is not recorded;
    // ExpectNoReports at the end judges them. 'room' is the widget's own scene and no child's, so
    // CloseChildSceneById finds nothing to close.
    m_State.Run(R"(
local scene = qe.CScenePtrT(qe.CScene())
scene.SetId("room")
scene.SetSize(zu.misc.FloatVector(30, 20))
local widget = qe.CSceneWidgetPtrT(qe.CSceneWidget())
widget.SetScene(scene)
record(widget.GetSceneId().c_str(), widget.GetScene().GetId().c_str(), widget.IsDead(), widget.GetCloseButton() == nil)
widget.SetInitPos(zu.misc.FloatVector(3, 4))
widget.SetTransformationMatrix(zu.misc.MatrixScale(2, 2))
record(widget.GetInitPos().Y, zu.misc.FloatVector(1, 1) * widget.GetTransformationMatrix() == zu.misc.FloatVector(2, 2))
widget.SetCloseButtonText("Close")
widget.UpdateCloseButtonPos()
widget.DisableCloseButton(true)
widget.CloseChildScenes()
widget.CloseChildSceneById("room", true)
widget.UpdateFocusedObject()
local framed = qe.CSceneWidget("frame", false, zu.core.CSettingsGroup("templates"))
record(framed.GetSceneId().empty(), framed.GetScene() == nil)
local bordered = qe.CSceneWidgetPtrT(qe.CSceneWidget("frame", true, zu.core.CSettingsGroup("templates")))
record('close button', bordered.GetCloseButton().GetParentWidget() ~= nil)
widget.SetScene(nil)
record(widget.GetSceneId().empty())

local box = qe.CObjectsBoxPtrT(qe.CObjectsBox())
local item = qe.CBaseSceneObjectPtrT(qe.CArea())
box.InsertObject(item, nil)
local cells = qe.CObjectsBoxWidgetPtrT(qe.CObjectsBoxWidget())
cells.SetObjectsBox(box)
record(cells.GetSelectedObject() == nil, cells.GetOverObject() == nil)
collectgarbage()
)");
    EXPECT_EQ((Strings{"room room false true", "4 true", "true true", "close button true", "true", "true true"}),
              m_State.TakeCalls());
    m_State.ExpectNoReports();
}

// A scene widget has no script method that closes it: a script closes it
// through the scene widget that holds it, and the level's scripts hear of it
// with the flag given.
TEST(QuestScriptClose, AScriptClosesASceneThroughTheWidgetThatHoldsIt)
{
    RecordingState level("qe_level", false);
    zu::lua::BindZU(level.Lua());
    LuaBind(level.Lua());
    // Closing by id tells the scripts in a fixed order: _OnCloseScene, OnCloseScene,
    // OnLevelChanged, the first two with the flag as given. The widget is then dead but still
    // among the holder's children, so CloseChildScenes closes it a second time and the same three
    // run again, now with false. shown keeps the widget alive for the IsDead call.
    level.Run(R"(
quest = {}
function quest._OnCloseScene(widget, flag) record('_OnCloseScene', widget.GetSceneId().c_str(), flag) end
function quest.OnCloseScene(widget, flag) record('OnCloseScene', flag) end
function quest.OnLevelChanged() record('OnLevelChanged') end
local closeup = qe.CScenePtrT(qe.CScene())
closeup.SetId("closeup")
local holder = qe.CSceneWidgetPtrT(qe.CSceneWidget())
local widget = qe.CSceneWidget()
local shown = qe.CSceneWidgetPtrT(widget)
shown.SetScene(closeup)
holder.AddWidget(widget)
holder.CloseChildSceneById("closeup", true)
record('dead', shown.IsDead())
holder.CloseChildScenes()
collectgarbage()
)");
    EXPECT_EQ((Strings{"_OnCloseScene closeup true", "OnCloseScene true", "OnLevelChanged", "dead true",
                       "_OnCloseScene closeup false", "OnCloseScene false", "OnLevelChanged"}),
              level.TakeCalls());
    level.ExpectNoReports();
}

// The level's state, "qe_level", with the framework's API and the quest
// engine's, as a game's level runs in.
class QuestLevelScripts : public ::testing::Test
{
protected:
    QuestLevelScripts() : m_Level("qe_level", false)
    {
        zu::lua::BindZU(m_Level.Lua());
        LuaBind(m_Level.Lua());
    }
    // The thread manager is a single instance shared by the tests, and the inventory test gives it
    // this fixture's state with SetLua. It is cleared here, before m_Level is destroyed, so that
    // it does not keep a state that is gone.
    void TearDown() override { g_LuaThreadManager::Instance().Clear(); }

    RecordingState m_Level;
};

// What the README tells a game maker of closing a scene: the quest's close
// functions run, and the widget stays on its parent, taking clicks, until
// the game removes it (here in quest.OnCloseScene).
TEST_F(QuestLevelScripts, AClosedSceneWidgetStaysUntilTheGameRemovesIt)
{
    // Runs the same closing twice, first with the game leaving the widget and then with
    // quest.OnCloseScene removing it. IsDead is true in both, as closing alone sets it; FlagDead
    // appears only in the second pass. shown holds a reference, so the widget can still be asked
    // after it was removed.
    m_Level.Run(R"(
quest = {}
function quest._OnCloseScene(widget, flag) end
function quest.OnCloseScene(widget, flag)
    if remove_on_close then widget.GetParentWidget().RemoveWidget(widget) end
end
function quest.OnLevelChanged() end
local holder = qe.CSceneWidgetPtrT(qe.CSceneWidget())
for _, remove in ipairs({false, true}) do
    remove_on_close = remove
    local closeup = qe.CScenePtrT(qe.CScene())
    closeup.SetId("closeup")
    local widget = qe.CSceneWidget()
    local shown = qe.CSceneWidgetPtrT(widget)
    shown.SetScene(closeup)
    holder.AddWidget(widget)
    holder.CloseChildSceneById("closeup", false)
    local removed = zu.misc.BitwiseAnd(shown.GetFlags(), zu.gui.CBaseWidget.FlagDead) ~= 0
    record(remove, shown.IsDead(), shown.GetParentWidget() ~= nil, removed)
end
collectgarbage()
)");
    // A removed widget leaves its parent at the parent's next update.
    EXPECT_EQ((Strings{"false true true false", "true true true true"}), m_Level.TakeCalls());
    m_Level.ExpectNoReports();
}

// What the README tells a game maker of the inventory: an item taken leaves
// its scene and goes into the box; a click in the row of cells tells the
// row's parent "object_selected" (a move over it "mouse_over") and runs no
// script by itself; the item's s4 runs when the game's handler calls
// RunIventoryClickScript with it. The row's parent is a script widget in the
// level's window, as the README's game makes it: one left without a size
// takes no click or move, so its row hears none.
TEST_F(QuestLevelScripts, AnInventoryItemsScriptRunsOnlyWhenTheGameAsks)
{
    // The row's place, size and cells, as the README's layout file holds them.
    const zu::test::TempDir folder;
    // Six cells share a width of 600, so each is 100 wide: the first spans 212 to 312, the second
    // 312 to 412.
    const std::string layout = folder.Write(
        "layout.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<layout><inventory x=\"212\" y=\"680\" width=\"600\" height=\"76\" visible_cells_count=\"6\"/>"
        "<templates/></layout>");
    m_Level.Run("layout_path = '" + layout + "'");
    // The delimiter 'lua' is needed because the script itself contains a closing bracket followed
    // by a double quote, which would end a plain raw string. CreateScript runs the named function
    // at once, and IsClikThread and wrone_item_click record themselves though no row expects them,
    // so a call to either would fail the test. OnChildAction reads the item from the row of cells,
    // by GetOverObject for a move and GetSelectedObject for a click.
    m_Level.Run(R"lua(
quest = {}
function quest.SetScriptObject(object) record('SetScriptObject', object.GetId().c_str()) end
function CreateScript(name, object) record('CreateScript', name) _G[name](object) end
function IsClikThread() record('IsClikThread') return false end
function pre_click_event() end
function wrone_item_click() record('wrone_item_click') end
function post_click_event() end
qe.g_LuaThreadManager.Instance().SetLua(zu.lua.CLua.GetLua("qe_level"))

local scene = qe.CScenePtrT(qe.CScene())
scene.SetId("room")
local key = qe.CImageObject()
key.SetId("key")
key.SetLuaScript("record('s4', self.GetId().c_str())", qe.CBaseSceneObject.ScriptInventoryClick)
scene.InsertObject(qe.CBaseSceneObjectPtrT(key), nil)
quest.scene_widget = qe.CSceneWidgetPtrT(qe.CSceneWidget())
quest.scene_widget.SetScene(scene)

quest.box = qe.CObjectsBoxPtrT(qe.CObjectsBox())
local layout = zu.core.CSettings()
record('layout', layout.LoadXmlDirect(layout_path))
local root = layout.GetChild("layout", false)
local cells = qe.CObjectsBoxWidget()
quest.cells = qe.CObjectsBoxWidgetPtrT(cells)
cells.Load(root.GetChild("inventory", false), root.GetChild("templates", false))
cells.SetObjectsBox(quest.box.get())
inventory = {}
function inventory.__CreateInstance() return "" end
function inventory.OnChildAction(widget, action, child)
    local item = action == "mouse_over" and quest.cells.GetOverObject() or quest.cells.GetSelectedObject()
    record('action', action, item ~= nil and item.GetId().c_str() or 'none')
    if action == "object_selected" and item ~= nil and run_scripts then
        quest.scene_widget.RunIventoryClickScript(item)
    end
    return true
end
local window = zu.gui.CWindow()
quest.window = zu.gui.CBaseWindowPtrT(window)
window.SetSize(1024, 768)
local host = zu.gui.CLuaWidget("inventory_host", 2, 0)
quest.host = zu.gui.CWidgetPtrT(host)
window.AddWidget(host)
host.SetLua("qe_level")
host.SetOverloadTable("inventory")
host.AddWidget(cells)

-- Taken: off the scene, into the first cell.
key.RaiseObjectFlag(qe.CBaseSceneObject.ObjectFlagRemoved)
quest.box.InsertObject(qe.CBaseSceneObjectPtrT(key), nil)
local full_id = key.GetFullId().c_str()
record('scene', scene.FindObjectById("key", false, false) == nil, quest.box.FindObjectInBox(full_id), full_id)

-- The player, in the window: the first cell (212 to 312 across) holds the
-- key, the second is empty.
function player(what, x)
    local at = zu.misc.IntVector(x, 718)
    if what == "move" then
        quest.window.OnMouseMove(at, 0, false)
    else
        quest.window.OnMouseDown(at, zu.gui.CBaseWidget.LeftButton, 0, false)
        quest.window.OnMouseUp(at, zu.gui.CBaseWidget.LeftButton, 0, false)
    end
end
)lua");
    // Raising ObjectFlagRemoved takes the key out of what FindObjectById finds, yet its full id
    // still names the room: it is the box that holds it now, under 'room/key'.
    EXPECT_EQ((Strings{"layout true", "scene true true room/key"}), m_Level.TakeCalls());
    // x 262 is the middle of the first cell and 362 of the second; y 718 is the middle of the row,
    // 680 + 76 / 2. Without a size on the host nothing is recorded, not even an action. A click on
    // the empty cell does reach the handler, with no item, so no script runs though runScripts is
    // set.
    const struct
    {
        const char* what;
        bool hostSized; // to the window
        bool runScripts; // the handler asks for the item's s4
        const char* event;
        int x;
        Strings calls;
    } rows[] = {
        {"a host without a size hands its row no move", false, true, "move", 262, {}},
        {"a host without a size hands its row no click", false, true, "click", 262, {}},
        {"a move over an item", true, true, "move", 262, {"action mouse_over key"}},
        {"a click on an item, the game not asking", true, false, "click", 262, {"action object_selected key"}},
        {"a click on an item, the game asking",
         true,
         true,
         "click",
         262,
         {"action object_selected key", "SetScriptObject key", "CreateScript __object_script", "s4 key"}},
        {"a click on an empty cell", true, true, "click", 362, {"action object_selected none"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_Level.Run(std::string("quest.host.SetSize(") + (row.hostSized ? "1024, 768" : "0, 0") +
                    ") run_scripts = " + (row.runScripts ? "true" : "false"));
        m_Level.Run(std::string("player('") + row.event + "', " + std::to_string(row.x) + ")");
        EXPECT_EQ(row.calls, m_Level.TakeCalls());
    }
    // Lets go of the window and the host, which works in this state, while the state is alive; a
    // report made by their end would still be caught below.
    m_Level.Run("quest.window = nil quest.host = nil collectgarbage()");
    m_Level.ExpectNoReports();
}

// The owner of a mini-game: keeps the result when the game ends.
class GameOwner : public zu::gui::CWidget
{
public:
    GameOwner() : CWidget("owner", 0, 0) {}
    // Takes the result at the moment the game announces its end; other actions, and an end told by
    // something that is no mini-game, are ignored. The results are a list, so a game ending twice
    // would show.
    void OnChildAction(const char* action, zu::gui::CWidget* widget) override
    {
        if (std::string(action) == "end_game")
            if (auto* game = dynamic_cast<sminigames::CMiniGameWidget*>(widget))
                results.push_back(game->GetGameResult());
    }
    std::vector<float> results;
};

// A mini-game loaded from the layout node, the only child of the owner.
boost::intrusive_ptr<sminigames::CMiniGameWidget> LoadGame(const char* node, GameOwner& owner)
{
    const qe::test::ParsedXml layout(node);
    // Held by an intrusive pointer from the start, so the game survives until the owner has it and
    // the caller can go on using it.
    const boost::intrusive_ptr<sminigames::CMiniGameWidget> game(new sminigames::CMiniGameWidget());
    game->Load(*layout.Element(), zu::core::CSettingsGroup());
    owner.AddWidget(game);
    return game;
}

TEST_F(QuestScriptApi, MiniGameDrivenByLuaHandsItsResultToTheOwner)
{
    sminigames::LuaBindMiniGames(m_State.Lua());
    // SetOnLoadScriptName comes last in Setup and names the state 'main' as well as the function;
    // when OnLoad runs, the table name is already 'game', from the prefix 'game.'. The click
    // stores 3.5 before it calls OnEndGame, since the owner reads the result during that call.
    m_State.Run(R"(
game = {}
function Setup(w)
  w.SetGroupScriptName("game.")
  w.SetOnMouseDownScriptName("OnMouseDown")
  w.SetOnLoadScriptName("OnLoad", "main")
end
function OnLoad(w) record('loaded', w.GetLuaTableName().c_str()) end
function game.OnMouseDown(w, pos, button, state, broadcast)
  record('click', pos.X, pos.Y)
  w.SetGameResult(3.5)
  w.OnEndGame()
  return true
end
made = sminigames.CMiniGameWidgetPtrT(sminigames.CMiniGameWidget("puzzle"))
made.SetGameResult(2)
record(made.GetGameResult(), sminigames.g_MainLua == nil)
)");
    const boost::intrusive_ptr<GameOwner> owner(new GameOwner());
    const boost::intrusive_ptr<sminigames::CMiniGameWidget> game(new sminigames::CMiniGameWidget(L"puzzle"));
    owner->AddWidget(game);
    // Passes the C++ widget into Lua, where Setup configures the very object that is clicked next;
    // the widget 'made' by the script is a different one, and its result of 2 stays its own.
    mluabind::i::CallLuaFunction<void, sminigames::CMiniGameWidget*>::Do(&m_State.Lua(), "Setup", 1, game.get());
    EXPECT_TRUE(game->OnMouseDown(zu::misc::Vector<int>(4, 5), zu::gui::CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ((Strings{"2 true", "loaded game", "click 4 5"}), m_State.TakeCalls());
    EXPECT_EQ(std::vector<float>{3.5f}, owner->results);
    m_State.ExpectNoReports();
}

// A mini-game as a layout declares it: its children (two buttons) come
// from the layout, its on-load function names the Lua function that hears
// the children's actions, and a press on a child stores a result and ends
// the game; the owner reads the result.
TEST_F(QuestScriptApi, MiniGameFromALayoutEndsOnAPressOfItsChild)
{
    sminigames::LuaBindMiniGames(m_State.Lua());
    // InitGame is named by the layout's on_load_script and runs in the state its lua attribute
    // gives, 'main'. It connects the children's actions to game.OnChildAction, which adds 1 to the
    // result a new game starts with, 0, and ends the game.
    m_State.Run(R"(
game = {}
function InitGame(w)
  w.SetGroupScriptName("game.")
  w.SetOnChildActionScriptName("OnChildAction")
  record('loaded', w.GetLuaTableName().c_str())
end
function game.OnChildAction(w, action, child)
  record('action', action)
  if action == 'pressed' then
    w.SetGameResult(w.GetGameResult() + 1)
    w.OnEndGame()
  end
end
)");
    // Prepares the widget loader, which has to make the button_widget children from the layout.
    zu::gui::loader::Initialize();
    const boost::intrusive_ptr<GameOwner> owner(new GameOwner());
    const auto game = LoadGame(R"(<minigame_widget id="puzzle" lua="main" on_load_script="InitGame" abs_pos="true">)"
                               R"(<button_widget id="left" x="0" y="0" width="20" height="20"/>)"
                               R"(<button_widget id="right" x="30" y="0" width="20" height="20"/></minigame_widget>)",
                               *owner);
    EXPECT_EQ((Strings{"loaded game"}), m_State.TakeCalls());

    std::vector<zu::gui::CWidget*> children;
    for (auto child = game->GetWidgets(); !child.IsEnd(); child.Next())
        children.push_back(child.Get().get());
    ASSERT_EQ(children.size(), 2u);
    // The children are told apart by id, so the test does not depend on the order in which
    // GetWidgets gives them.
    zu::gui::CWidget* const right = children[0]->GetId() == IdString("right") ? children[0] : children[1];
    const zu::misc::Vector<int> point(int(right->GetOffset().x) + 5, int(right->GetOffset().y) + 5);
    EXPECT_TRUE(game->OnMouseDown(point, zu::gui::CBaseWidget::LeftButton, 0, false));
    game->OnMouseUp(point, zu::gui::CBaseWidget::LeftButton, 0, false);
    EXPECT_EQ((Strings{"action pressed"}), m_State.TakeCalls());
    EXPECT_EQ(std::vector<float>{1.0f}, owner->results);
    m_State.ExpectNoReports();
}

// A mini-game whose on-load function builds its children in Lua: three
// tiles, each a mini-game widget of its own whose click tells the game which
// tile was picked; the game stores the tile's number as its result and ends,
// and the owner reads the result.
TEST_F(QuestScriptApi, MiniGameBuildsItsChildrenInLuaAndEndsOnAPickedTile)
{
    sminigames::LuaBindMiniGames(m_State.Lua());
    // Each tile is a mini-game widget with its own function table, 'tile.', and stands 20 further
    // right than the one before. A tile needs the state 'main' to run its script but has nothing
    // to do on loading, hence the empty function name. Its click calls OnChildAction of the parent
    // directly, which starts game.OnChildAction with the tile as child.
    m_State.Run(R"(
game = {}
tile = {}
function BuildGame(w)
  w.SetGroupScriptName("game.")
  w.SetOnChildActionScriptName("OnChildAction")
  w.SetSize(60, 20)
  for i = 1, 3 do
    local t = sminigames.CMiniGameWidget("tile" .. i)
    t.SetOffset((i - 1) * 20, 0)
    t.SetSize(20, 20)
    t.SetGroupScriptName("tile.")
    t.SetOnMouseDownScriptName("OnMouseDown")
    t.SetOnLoadScriptName("", "main")
    w.AddWidget(t)
  end
  record('built', w.GetWidgets().IsEnd())
end
function tile.OnMouseDown(t, pos, button, state, broadcast)
  t.GetParentWidget().OnChildAction("picked", t)
  return true
end
function game.OnChildAction(w, action, child)
  record(action, child.GetId().c_str())
  if action == "picked" then
    w.SetGameResult(tonumber(child.GetId().c_str():sub(5)))
    w.OnEndGame()
  end
end
)");
    const boost::intrusive_ptr<GameOwner> owner(new GameOwner());
    const auto game = LoadGame(R"(<minigame_widget id="puzzle" lua="main" on_load_script="BuildGame"/>)", *owner);
    EXPECT_EQ((Strings{"built false"}), m_State.TakeCalls());

    // x 45 falls in the third tile, which spans 40 to 60. Its id is 'tile3', sub(5) leaves '3',
    // and tonumber makes it the result 3.
    EXPECT_TRUE(game->OnMouseDown(zu::misc::Vector<int>(45, 5), zu::gui::CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ((Strings{"picked tile3"}), m_State.TakeCalls());
    EXPECT_EQ(std::vector<float>{3.0f}, owner->results);
    m_State.ExpectNoReports();
}

TEST_F(QuestScriptApi, EveryNameIsRegistered)
{
    // Each dotted path is followed from _G one part at a time; 'value and value[part]' gives nil
    // after the first missing table instead of raising an error. A missing name or a wrong
    // constant is recorded and the loops go on, so one run lists all that are wrong.
    m_State.Run(R"(
local names = {
  "qe.StringFormat", "qe.ChangeCursorPos", "qe.PrepareProfileName", "qe.ReplaceDollarByS",
  "qe.StartLevel", "qe.TreeNodeToInt", "qe.IntToIntTreeNode", "qe.OnClose", "qe.FindObjectInventCondition",
  "qe.GetClipTime", "qe.Clip_GetObjectById", "qe.g_QuestData.Instance", "qe.g_LuaThreadManager.Instance",
  "qe.g_EffectsList.Instance", "qe.g_Cursor.Instance",
  "qe.CQuestData", "qe.CLuaThreadManager", "qe.CTreeNode", "qe.CBaseSceneObject", "qe.CBaseSceneObjectPtrT",
  "qe.CSceneGroup", "qe.CSceneGroup.GroupChildIteratorT", "qe.CSceneGroup.ConstGroupChildIteratorT",
  "qe.CSceneGroupPtrT", "qe.CSceneObject", "qe.CSceneObjectPtrT", "qe.CObject", "qe.CAreaPoint",
  "qe.CAreaPointPtrT", "qe.CImageObject", "qe.CClipObject", "qe.CArea", "qe.CArea.PointIteratorT",
  "qe.CArea.ConstPointIteratorT", "qe.CQuest", "qe.CQuest.LevelIteratorT", "qe.CQuest.ConstLevelIteratorT",
  "qe.CLevel", "qe.CLevelPtrT", "qe.CLevel.SceneIteratorT", "qe.CLevel.ConstSceneIteratorT", "qe.CScene",
  "qe.BoolAreaPointPair", "qe.BoolStringPair", "qe.CScene.ObjectIteratorT", "qe.CScene.ConstObjectIteratorT",
  "qe.CScenePtrT", "qe.CObjectsBox", "qe.CObjectsBox.ObjectsListIteratorT",
  "qe.CObjectsBox.ConstObjectsListIteratorT", "qe.CObjectsBoxPtrT", "qe.BoxItem", "qe.CEffectsList",
  "qe.CBaseEffect", "qe.CBaseEffectPtrT", "qe.CAlphaEffect", "qe.CAlphaEffectPtrT", "qe.CCursor",
  "qe.CCursorPtrT", "qe.CAlphaImageWidget", "qe.CAlphaImageWidgetPtrT", "qe.CShaderDraw", "zu.gui.CWidget",
  "qe.misc.InitLeaveAreaEffectS15", "qe.misc.InitObjectEffectS14", "qe.misc.ReplaceImageInClip",
  "qe.misc.ReplaceTextInClip", "qe.misc.FindChildClipById", "qe.CSceneWidget", "qe.CSceneWidgetPtrT",
  "qe.CObjectsBoxWidget", "qe.CObjectsBoxWidgetPtrT",
}
for _, path in ipairs(names) do
  local value = _G
  for part in path:gmatch("[^.]+") do value = value and value[part] end
  if value == nil then record('missing', path) end
end
local constants = {
  ["qe.CBaseSceneObject.FlagSelected"] = 1, ["qe.CBaseSceneObject.FlagExpanded"] = 8,
  ["qe.CBaseSceneObject.ScriptInventoryClick"] = 3, ["qe.CBaseSceneObject.ScriptCount"] = 4,
  ["qe.CBaseSceneObject.ObjectFlagRemoved"] = 4, ["qe.CBaseSceneObject.ObjectCanAlwaysTake"] = 16,
  ["qe.CBaseSceneObject.GroupType"] = 2, ["qe.CLevel.ScriptStart"] = 1, ["qe.CScene.FlagMainScene"] = 1,
}
for path, expected in pairs(constants) do
  local value = _G
  for part in path:gmatch("[^.]+") do value = value and value[part] end
  if value ~= expected then record('constant', path, value) end
end
)");
    EXPECT_EQ(Strings{}, m_State.TakeCalls());
}

} // namespace
} // namespace qe
