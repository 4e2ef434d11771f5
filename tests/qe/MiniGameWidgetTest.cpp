// The mini-game widget: events forwarded to the Lua functions its script
// names, the default handling when Lua does not take them, the preferred
// size, child actions, the layout kind, and a state that goes away.
//
// The mini-game script API is registered elsewhere; the script state here
// gets a small binding of its own with what the fixtures call.
#include "qe/MiniGameWidget.h"

#include "support/MessageRecorder.h"
#include "zu/core/Settings.h"
#include "zu/gui/WidgetTestSupport.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/lua/mluabind/impl/StdString.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

namespace sminigames {
namespace {

using zu::gui::CBaseWidget;
using zu::gui::CWidget;
using zu::misc::Vector;
using zu::test::ProbeWidget;

// The layout text in the first test spells this name out in its lua attribute, so the two have to
// change together.
constexpr const char* kStateName = "minigame_test";

// What scripts and widgets did, in order.
std::vector<std::string> g_Journal;

// Bound to scripts as t.Note. A null text is written as "(nil)", because building a std::string
// from a null pointer is undefined.
void Note(const char* text)
{
    g_Journal.push_back(text != nullptr ? text : "(nil)");
}

// The prefix and the id are joined with nothing between them, so a caller that wants a separator
// ends its prefix with one: 'script:pressed:' and the widget "tile" give "script:pressed:tile". A
// null widget is written as "(nil)".
void NoteWidget(const char* prefix, const CWidget* widget)
{
    g_Journal.push_back(std::string(prefix) + (widget != nullptr ? widget->GetId().c_str() : "(nil)"));
}

// A probe child of the widget, recording its mouse events in the journal.
void AddTile(CMiniGameWidget* widget, const char* id, float x, float y, float width, float height)
{
    // The position is relative to the widget that gets the tile: a goal at x 10, 10 wide, lies
    // under the widget's own points 10 to 20.
    zu::test::ProbePtr tile = zu::test::MakeProbe(id, x, y, width, height);
    // The tile keeps a bare pointer to the journal, which is a namespace-level object and so
    // outlives the widgets a test makes.
    tile->journal = &g_Journal;
    widget->AddWidget(tile);
}

// The owner of the mini-game: notes the actions that reach it.
class Owner : public ProbeWidget
{
public:
    Owner() : ProbeWidget("owner") {}
    void OnChildAction(const char* action, CWidget* widget) override
    {
        // Noted before the base class handles the action, so the journal shows the order in which
        // actions arrive. The widget has to be non-null here; for "end_game" it is the game
        // itself.
        g_Journal.push_back(std::string("owner:") + action + ":" + widget->GetId().c_str());
        ProbeWidget::OnChildAction(action, widget);
    }
};

// A named script state with the classes the callbacks receive and the
// widget operations the fixtures use.
class ScriptState
{
public:
    // Builds the state under the given name, which is how widgets find it later: they are given
    // the name and not this object. A test that needs a state with a shorter life than the
    // fixture's passes a name of its own.
    explicit ScriptState(const char* name = kStateName) : m_Lua(name, false)
    {
        m_Lua.StartBinding();
        mluabind::BindStdLibrary(&m_Lua);
        // Everything goes into the table "t", so scripts write t.Note or t.FloatVector. CWidget
        // comes before CMiniGameWidget, which names it as its base. FloatVector gets a constructor
        // because scripts return one as a preferred size; IntVector gets only its two fields,
        // because scripts merely read the mouse position they are handed.
        m_Lua.Insert(*mluabind::Declare("t") +
                     mluabind::Class<Vector<int>>("IntVector").Member("x", &Vector<int>::x).Member("y", &Vector<int>::y) +
                     mluabind::Class<Vector<float>>("FloatVector").Constructor<float, float>() +
                     mluabind::Class<CWidget>("CWidget") +
                     mluabind::Class<CMiniGameWidget>("CMiniGameWidget")
                         .Base<CWidget>()
                         .Method("SetOnMouseDownScriptName", &CMiniGameWidget::SetOnMouseDownScriptName)
                         .Method("SetOnChildActionScriptName", &CMiniGameWidget::SetOnChildActionScriptName)
                         .Method("SetGameResult", &CMiniGameWidget::SetGameResult)
                         .Method("GetGameResult", &CMiniGameWidget::GetGameResult)
                         .Method("OnEndGame", &CMiniGameWidget::OnEndGame) +
                     mluabind::Function("Note", &Note) + mluabind::Function("NoteWidget", &NoteWidget) +
                     mluabind::Function("AddTile", &AddTile));
        // Ends the binding begun with StartBinding. It is done in the constructor, so the
        // fixtures' scripts run against the complete set of classes and functions.
        mluabind::CHost::FinishBinding();
    }

    zu::lua::CLua& Lua() { return m_Lua; }
    bool Run(const std::string& code) { return m_Lua.Run(code); }
    std::string Global(const char* name)
    {
        lua_State* const L = m_Lua.GetLuaState();
        lua_getglobal(L, name);
        const char* const text = lua_tostring(L, -1);
        const std::string value = text != nullptr ? text : "nil";
        lua_pop(L, 1);
        return value;
    }

private:
    zu::lua::CLua m_Lua;
};

// Gives each test a fresh state and a recorder for the messages Lua errors raise. Tests compare
// the journal for what was called and Reports() for what went wrong.
class MiniGameWidgetTest : public testing::Test
{
protected:
    // The journal is global, so entries left by the previous test would otherwise show up in this
    // one's comparisons.
    void SetUp() override { g_Journal.clear(); }

    // The texts recorded so far, oldest first. They pile up over a test and are not reset with the
    // journal, which is why tests count them as they go.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> texts;
        for (const auto& box : m_Boxes.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // A widget attached to the state, with the group name "puzzle.".
    boost::intrusive_ptr<CMiniGameWidget> Attached()
    {
        // The group name ends in a dot because it is put straight in front of a function's name:
        // "puzzle." and "Size" give "puzzle.Size". The empty on-load name attaches the state
        // without calling a function.
        boost::intrusive_ptr<CMiniGameWidget> widget(new CMiniGameWidget(L"game"));
        widget->SetGroupScriptName("puzzle.");
        widget->SetOnLoadScriptName("", kStateName);
        return widget;
    }

    // Declared before the state, so it is built first and destroyed last and is there for the
    // state's whole life.
    zu::test::MessageRecorder m_Boxes;
    ScriptState m_State;
};

// The game as a layout makes it: the script builds the board, a click on a
// tile goes on to the tile, a click on the goal is taken by the script,
// which stores the result and ends the game; the owner gets "end_game" and
// reads the result.
TEST_F(MiniGameWidgetTest, AGameBuiltByItsScriptEndsWithItsResult)
{
    // The press handler decides by the widget's own x: below 10 it returns false and the press
    // goes on to the children, otherwise it ends the game and returns true. The result is stored
    // before OnEndGame, because the owner is told during that call and may read it there.
    ASSERT_TRUE(m_State.Run("puzzle = {}\n"
                            "function InitPuzzle(w)\n"
                            "  w.SetOnMouseDownScriptName('OnMouseDown')\n"
                            "  w.SetOnChildActionScriptName('OnChildAction')\n"
                            "  t.AddTile(w, 'tile', 0, 0, 10, 10)\n"
                            "  t.AddTile(w, 'goal', 10, 0, 10, 10)\n"
                            "end\n"
                            "function puzzle.OnMouseDown(w, pos, button, state, broadcast)\n"
                            "  t.Note('click ' .. pos.x .. ',' .. pos.y)\n"
                            "  if pos.x < 10 then return false end\n"
                            "  w.SetGameResult(42.5)\n"
                            "  w.OnEndGame()\n"
                            "  return true\n"
                            "end\n"
                            "function puzzle.OnChildAction(w, action, child)\n"
                            "  t.NoteWidget('script:' .. action .. ':', child)\n"
                            "end\n"));

    zu::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><GUITemplates/>"
        "<w><minigame_widget id='puzzle' lua='minigame_test' script_name_group='puzzle.' "
        "on_load_script='InitPuzzle' x='100' y='50'/></w></root>"));
    // The first child of the root is the templates element and its next sibling is the layout
    // itself, so the order of the two in the text matters.
    const zu::core::CSettingsGroup& templates = settings.GetChild("root").GetFirstChild();
    const boost::intrusive_ptr<Owner> owner(new Owner());
    owner->SetSize(400, 300);
    // InitPuzzle runs during this call, so the script has to be in the state beforehand, and both
    // tiles exist afterwards.
    owner->Load(templates.GetNextSibling(), templates);

    // The counted pointer stays in scope for the rest of the test, as the plain pointer taken from
    // it below does not keep the widget alive.
    const CBaseWidget::WidgetPtr found = owner->GetWidget("puzzle", false);
    auto* const game = dynamic_cast<CMiniGameWidget*>(found.get());
    ASSERT_NE(game, nullptr) << "the layout kind makes a mini-game widget";
    // The layout gives no size; 20 by 10 just covers the two tiles side by side.
    game->SetSize(20, 10);
    EXPECT_EQ(game->GetLua(), &m_State.Lua());
    EXPECT_EQ(game->GetOnLoadScriptName(), "InitPuzzle");
    EXPECT_EQ(game->GetLuaTableName(), "puzzle");
    EXPECT_EQ(game->GetGameResult(), 0.0f);

    // The widget lies at 100,50, so 105,55 becomes 5,5 inside it. As 5 is below 10 the script
    // declines, and the tile covering 0 to 10 gets the press.
    EXPECT_TRUE(owner->OnMouseDown(Vector<int>(105, 55), CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(g_Journal, (std::vector<std::string>{"click 5,5", "tile:down"}));

    g_Journal.clear();
    // Here x is 115 - 100 = 15, over the goal tile, and the script takes the press. The end of the
    // game goes straight to the owner: the script's own child-action function adds no entry for
    // it.
    EXPECT_TRUE(owner->OnMouseDown(Vector<int>(115, 55), CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(g_Journal, (std::vector<std::string>{"click 15,5", "owner:end_game:puzzle"}))
        << "the script took the click: the goal tile did not see it";
    // An exact comparison is fine, since 42.5 has an exact float representation.
    EXPECT_EQ(game->GetGameResult(), 42.5f);
    EXPECT_TRUE(Reports().empty()) << Reports().front();

    // A child's action reaches the script, then the owner.
    g_Journal.clear();
    // Called directly, without a press, so the journal holds nothing but the two handlers in their
    // order.
    game->OnChildAction("pressed", game->GetWidget("tile", false).get());
    EXPECT_EQ(g_Journal, (std::vector<std::string>{"script:pressed:tile", "owner:pressed:tile"}));
}

TEST_F(MiniGameWidgetTest, EventsCallTheGroupFunctionWithTheirArguments)
{
    // One function serves all eight events. It writes each argument with a space in front, a
    // vector as "x,y", and returns the global "answer", which the loop below sets before each
    // event. Counting with select('#') keeps nil arguments in the text instead of stopping at
    // them.
    ASSERT_TRUE(m_State.Run("puzzle = {}\n"
                            "function puzzle.Event(w, ...)\n"
                            "  local text = ''\n"
                            "  for i = 1, select('#', ...) do\n"
                            "    local v = select(i, ...)\n"
                            "    if type(v) == 'userdata' then v = v.x .. ',' .. v.y end\n"
                            "    text = text .. ' ' .. tostring(v)\n"
                            "  end\n"
                            "  t.Note(text)\n"
                            "  return answer\n"
                            "end\n"
                            "function puzzle.Update(w) t.Note('update') end\n"));
    const auto widget = Attached();
    // The child covers the whole widget, so the point 3,4 hits it and the default handling of
    // mouse events leaves a trace. Its flag is what lets a key press reach it, noted as "key/b".
    const auto child = zu::test::MakeProbe("child", 0, 0, 50, 50, 0, CWidget::BroadcastOnKeyDown);
    child->journal = &g_Journal;
    widget->AddWidget(child);
    widget->SetSize(50, 50);
    const Vector<int> point(3, 4);

    struct Row
    {
        const char* name;
        // A pointer to the setter, so that the loop can name and unname the function of whichever
        // event the row is about.
        void (CMiniGameWidget::*set)(const std::string&);
        std::function<bool()> send;
        const char* arguments;
        // What the default handling records and answers when Lua does not take the event.
        const char* fallback;
        // What the call returns when the default handling decides; the mouse events that the child
        // notes answer true, the others false.
        bool fallbackAnswer;
    };
    // The arguments differ within a row where they can, so that swapped ones would show: the
    // "down" row sends the right button and state 2 and expects " 3,4 1 2 false", that is point,
    // button, state, broadcast.
    const Row rows[] = {
        {"char", &CMiniGameWidget::SetOnCharScriptName, [&] { return widget->OnChar(L'z', 1, 0, false); },
         " z 1 0 false", nullptr, false},
        {"key down", &CMiniGameWidget::SetOnKeyDownScriptName, [&] { return widget->OnKeyDown(65, 2, 0, false); },
         " 65 2 0 false", "child:key/b", false},
        {"key up", &CMiniGameWidget::SetOnKeyUpScriptName, [&] { return widget->OnKeyUp(66, 0, 0, true); },
         " 66 0 0 true", nullptr, false},
        {"move", &CMiniGameWidget::SetOnMouseMoveScriptName, [&] { return widget->OnMouseMove(point, 1, false); },
         " 3,4 1 false", "child:move", true},
        {"down", &CMiniGameWidget::SetOnMouseDownScriptName,
         [&] { return widget->OnMouseDown(point, CBaseWidget::RightButton, 2, false); }, " 3,4 1 2 false",
         "child:down", true},
        {"up", &CMiniGameWidget::SetOnMouseUpScriptName,
         [&] { return widget->OnMouseUp(point, CBaseWidget::MiddleButton, 0, false); }, " 3,4 2 0 false",
         "child:up", true},
        {"double click", &CMiniGameWidget::SetOnDoubleClickScriptName,
         [&] { return widget->OnDoubleClick(point, 4, false); }, " 3,4 4 false", nullptr, false},
        {"wheel", &CMiniGameWidget::SetOnMouseWheelScriptName,
         [&] { return widget->OnMouseWheel(point, -120, 0, false); }, " 3,4 -120 0 false", "child:wheel", true},
    };
    for (const Row& row : rows) {
        // Without a name nothing is called, even with a state.
        g_Journal.clear();
        // The state is attached but this event has no function name yet, so only the default
        // handling may act.
        EXPECT_EQ(row.send(), row.fallbackAnswer) << row.name;
        EXPECT_EQ(g_Journal, row.fallback ? std::vector<std::string>{row.fallback} : std::vector<std::string>{})
            << row.name;

        ((*widget).*row.set)("Event");
        // Only true and 1 take the event. False and 0 decline it quietly, while nil and 'yes'
        // decline it and are also reported as unconvertible.
        for (const char* answer : {"true", "1", "false", "0", "nil", "'yes'"}) {
            g_Journal.clear();
            m_State.Run(std::string("answer = ") + answer);
            const bool taken = std::string(answer) == "true" || std::string(answer) == "1";
            // A declined event still returns the default handling's answer: "move" gives true even
            // when the script says false, because the child took it.
            EXPECT_EQ(row.send(), taken || row.fallbackAnswer) << row.name << " answering " << answer;
            // The script is asked first, so its entry comes before the child's. For "move"
            // answered false the journal is " 3,4 1 false", then "child:move"; answered true, it
            // is the first entry alone.
            std::vector<std::string> expected{row.arguments};
            if (!taken && row.fallback)
                expected.push_back(row.fallback);
            EXPECT_EQ(g_Journal, expected) << row.name << " answering " << answer;
        }
        ((*widget).*row.set)("");
    }
    // Answers that are neither booleans nor numbers were reported, one per event.
    size_t unconvertible = 0;
    for (const std::string& text : Reports())
        unconvertible += text.find("return value can't be converted") != std::string::npos;
    // Two of the six answers, nil and 'yes', can't be converted, which makes two reports for each
    // of the eight rows, 16 in all.
    EXPECT_EQ(unconvertible, 2 * std::size(rows));

    g_Journal.clear();
    // No update function is named yet, so this call adds nothing and the single "update" below
    // comes from the second one.
    widget->Update();
    widget->SetOnUpdateScriptName("Update");
    widget->Update();
    EXPECT_EQ(g_Journal, std::vector<std::string>{"update"});
}

TEST_F(MiniGameWidgetTest, ThePreferredSizeComesFromLuaAndIsNeverNegative)
{
    // The function returns the global "size", so each step changes the answer by setting that
    // global.
    ASSERT_TRUE(m_State.Run("puzzle = {}\n"
                            "function puzzle.Size(w) return size end\n"));
    const auto widget = Attached();
    EXPECT_EQ(widget->GetPreferredSize(), Vector<float>(0, 0)) << "no function named";
    widget->SetOnPreferredSizeScriptName("Size");

    // Each coordinate is limited by itself: -5 becomes 0 while 40 is kept.
    m_State.Run("size = t.FloatVector(-5, 40)");
    EXPECT_EQ(widget->GetPreferredSize(), Vector<float>(0, 40));
    m_State.Run("size = t.FloatVector(12.5, 3)");
    EXPECT_EQ(widget->GetPreferredSize(), Vector<float>(12.5f, 3));
    // A number is no vector, so the size falls back to 0,0 and the first report appears. The
    // earlier steps, including the one without a function name, reported nothing.
    m_State.Run("size = 7");
    EXPECT_EQ(widget->GetPreferredSize(), Vector<float>(0, 0));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("return value can't be converted"), std::string::npos);

    // Changing the group alone is enough to redirect the call, because group and name are joined
    // when the function is called. The missing function gives 0,0 and a second report.
    widget->SetGroupScriptName("missing.");
    EXPECT_EQ(widget->GetPreferredSize(), Vector<float>(0, 0));
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_NE(Reports()[1].find("can't find function missing.Size"), std::string::npos);
}

TEST_F(MiniGameWidgetTest, TheOnLoadFunctionIsCalledByItsBareNameEachTime)
{
    // The function of the same name inside the table is a decoy: it would note "wrong" if the
    // group name were put in front of the on-load name too.
    ASSERT_TRUE(m_State.Run("function InitPuzzle(w) t.Note('init') end\n"
                            "puzzle = {InitPuzzle = function(w) t.Note('wrong') end}\n"));
    const boost::intrusive_ptr<CMiniGameWidget> widget(new CMiniGameWidget());
    widget->SetGroupScriptName("puzzle.");
    widget->SetOnLoadScriptName("InitPuzzle", kStateName);
    // The same names again still cause a call; setting them is not skipped as unchanged.
    widget->SetOnLoadScriptName("InitPuzzle", kStateName);
    EXPECT_EQ(widget->GetLua(), &m_State.Lua());
    EXPECT_EQ(g_Journal, (std::vector<std::string>{"init", "init"}));

    // Setters only store: no call, no lookup.
    g_Journal.clear();
    widget->SetOnUpdateScriptName("InitPuzzle");
    EXPECT_EQ(widget->GetOnUpdateScriptName(), "InitPuzzle");
    EXPECT_TRUE(g_Journal.empty());

    // A state name nobody has leaves the widget without a state and calls nothing.
    widget->SetOnLoadScriptName("InitPuzzle", "no_such_state");
    // The unknown name replaces the state the widget had. The update function is still named, so
    // the silence of Update below comes from the missing state, and that is not reported as an
    // error.
    EXPECT_EQ(widget->GetLua(), nullptr);
    widget->Update();
    EXPECT_TRUE(g_Journal.empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MiniGameWidgetTest, NamesAndTheEndOfAGameWithoutOwner)
{
    CMiniGameWidget widget;
    // The table name is the group name without its last character, whatever that character is:
    // "ab" gives "a" just as "ab." gives "ab". A name of one character or none is left as it is.
    const std::pair<const char*, const char*> tables[] = {
        {"puzzle.", "puzzle"}, {"ab.", "ab"}, {"ab", "a"}, {"a", "a"}, {"", ""}};
    for (const auto& [group, table] : tables) {
        widget.SetGroupScriptName(group);
        EXPECT_EQ(widget.GetLuaTableName(), table) << group;
    }
    EXPECT_STREQ(widget.GetId().c_str(), "");
    EXPECT_STREQ(CMiniGameWidget(L"board_1").GetId().c_str(), "board_1");
    // With no owner to tell, ending the game has to return normally, and the widget stays usable
    // for the lines that follow.
    widget.OnEndGame();
    widget.SetGameResult(3);
    EXPECT_EQ(widget.GetGameResult(), 3.0f);
}

TEST_F(MiniGameWidgetTest, AWidgetOutlivingItsStateCallsNothing)
{
    // Held by pointer so that the test can destroy the state while the widget still refers to it.
    auto level = std::make_unique<ScriptState>("minigame_level");
    ASSERT_TRUE(level->Run("puzzle = {}\n"
                           "function puzzle.Down(w) t.Note('down') return true end\n"));
    const boost::intrusive_ptr<CMiniGameWidget> widget(new CMiniGameWidget());
    widget->SetGroupScriptName("puzzle.");
    widget->SetOnMouseDownScriptName("Down");
    widget->SetOnLoadScriptName("", "minigame_level");
    EXPECT_TRUE(widget->OnMouseDown(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(g_Journal, std::vector<std::string>{"down"});

    level.reset();
    // The function name is still set but its state is gone, so the default handling answers, and
    // without children it answers false.
    EXPECT_FALSE(widget->OnMouseDown(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(widget->GetLua(), nullptr);

    // A new state of that name is found by naming it again.
    ScriptState next("minigame_level");
    ASSERT_TRUE(next.Run("puzzle = {}\n"
                         "function puzzle.Down(w) t.Note('down again') return true end\n"));
    widget->SetOnLoadScriptName("", "minigame_level");
    EXPECT_TRUE(widget->OnMouseDown(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false));
    // The journal was not cleared in between, so the single "down" also proves that the press
    // after the state's end called nothing.
    EXPECT_EQ(g_Journal, (std::vector<std::string>{"down", "down again"}));
    EXPECT_TRUE(Reports().empty());
}

TEST(InitLua, FindsTheRegisteredStateOrNone)
{
    zu::lua::CLua* lua = nullptr;
    // No state has this name yet, so the pointer stays null.
    InitLua(lua, "init_lua_test");
    EXPECT_EQ(lua, nullptr);
    zu::lua::CLua state("init_lua_test", false);
    InitLua(lua, "init_lua_test");
    // Constructing a state registers it under its name, which is all the look-up needs. Asking
    // again with the pointer already set gives the same state.
    EXPECT_EQ(lua, &state);
    InitLua(lua, "init_lua_test");
    EXPECT_EQ(lua, &state);
    // An empty name resets the pointer instead of leaving the previous state in it.
    InitLua(lua, "");
    EXPECT_EQ(lua, nullptr);
}

} // namespace
} // namespace sminigames
