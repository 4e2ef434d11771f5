// The window's script handlers: each replaces the window's own handling of
// its event and gets the window and the event's values; child actions go to
// the table or, without one, to a global function; handlers are looked up
// once per table; tables that are missing or too long to name are reported.
#include "zu/gui/Window.h"

#include "KindsTestSupport.h"
#include "ScriptTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/LogCapture.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CWindow;
using zu::misc::Vector;
typedef std::vector<std::string> Calls;

namespace {

// Each handler adds a line to the global list calls, which has to exist before the first event.
// The return values differ on purpose: a boolean that a test sets through answer, a plain true, a
// number and a string, so the conversion to the window's bool result is covered for each. The
// table empty has no handlers, and on_action lies outside both tables to stand for the global
// function.
const char* const kHandlers = R"(
answer = false
handlers = {}
function handlers.OnMouseDown(w, pos, button, state, broadcast)
    table.insert(calls, w.Id() .. ' down ' .. pos.x .. ',' .. pos.y .. ' ' .. button .. ' ' .. state .. ' ' ..
                        tostring(broadcast))
    return answer
end
function handlers.OnMouseWheel(w, pos, delta, state, broadcast)
    table.insert(calls, 'wheel ' .. pos.x .. ',' .. pos.y .. ' ' .. delta .. ' ' .. tostring(broadcast))
    return true
end
function handlers.OnKeyDown(w, key, state, word, broadcast)
    table.insert(calls, 'key ' .. key .. ' ' .. state .. ' ' .. word .. ' ' .. tostring(broadcast))
    return 1
end
function handlers.OnChar(w, character) table.insert(calls, 'char ' .. character) return 'yes' end
function handlers.OnChildAction(w, action, widget) table.insert(calls, action .. ' ' .. widget.Id()) end
function handlers.DoUpdate(w) table.insert(calls, 'update ' .. w.Id()) end
function handlers.DoDraw(w, renderer) table.insert(calls, 'draw ' .. w.Id() .. ' ' .. tostring(renderer ~= nil)) end
function on_action(w, action, widget) table.insert(calls, 'global ' .. action .. ' ' .. widget.Id()) end
empty = {}
)";

// Runs the handler script before each test and loads windows whose script attributes the test
// chooses. The child probe tells whether the window's own routing ran, since it records the
// positions that reach it.
class WindowHandlersTest : public zu::test::ScriptedGuiTest
{
protected:
    void SetUp() override
    {
        zu::test::GuiResourcesFolder();
        Run(kHandlers);
    }

    boost::intrusive_ptr<CWindow> Load(const std::string& attributes)
    {
        // The attributes are pasted into the window element as they are, so they must be
        // well-formed and bring their own single quotes.
        const zu::test::Layout layout("<window_template id='frame' background='frame'/>",
                                      "<window id='w' window_template='frame' width='100' height='100' " +
                                          attributes + "/>");
        const boost::intrusive_ptr<CWindow> window(new CWindow());
        window->Load(layout.Node(), layout.Templates());
        window->AddWidget(m_Child);
        return window;
    }

    // A child over the window's top-left quarter that takes the mouse.
    const zu::test::ProbePtr m_Child = zu::test::MakeProbe("child", 0, 0, 50, 50);
};

TEST_F(WindowHandlersTest, InputHandlersGetTheEventAndDecideAlone)
{
    const auto window = Load("lua='gui_test' lua_overload_table='handlers'");
    // The script's answer is false at this point, and that is what the window returns. The
    // position lies inside the child, so routing by the window would have left a trace there.
    EXPECT_FALSE(window->OnMouseDown(Vector<int>(10, 20), CBaseWidget::RightButton, 4, true));
    EXPECT_TRUE(window->OnMouseWheel(Vector<int>(3, 4), -2, 0, false));
    EXPECT_TRUE(window->OnKeyDown(65, 1, 0, false)) << "a number counts by its truth";
    EXPECT_EQ(TakeCalls(), (Calls{"w down 10,20 1 4 true", "wheel 3,4 -2 false", "key 65 1 0 false"}));
    EXPECT_TRUE(m_Child->positions.empty()) << "the window's routing did not run";
    EXPECT_TRUE(ErrorTexts().empty());

    // The handler gets the character as its number, 97 for 'a'. Its result 'yes' does not convert
    // to a bool, so the window answers false and one error is logged, although the handler itself
    // ran.
    EXPECT_FALSE(window->OnChar(L'a', 0, 0, false));
    EXPECT_EQ(TakeCalls(), Calls{"char 97"});
    ASSERT_EQ(ErrorTexts().size(), 1u) << "a string is no answer";
    EXPECT_NE(ErrorTexts()[0].find("return value can't be converted"), std::string::npos) << ErrorTexts()[0];

    // Without a handler the window routes the event as ever.
    EXPECT_TRUE(window->OnMouseUp(Vector<int>(5, 5), CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(m_Child->positions.size(), 1u);
}

TEST_F(WindowHandlersTest, APressTheHandlerDoesNotTakeStartsADrag)
{
    for (const bool taken : {false, true}) {
        Run(std::string("answer = ") + (taken ? "true" : "false"));
        const auto window = Load("lua='gui_test' lua_overload_table='handlers'");
        // The press at (60, 60) misses the child, which ends at 50. The result is true both times,
        // for different reasons: either the handler took the press, or the window took it to begin
        // a drag. The offset after the move tells the two apart.
        EXPECT_EQ(window->OnMouseDown(Vector<int>(60, 60), CBaseWidget::LeftButton, 0, false), true);
        window->OnMouseMove(Vector<int>(70, 65), 0, false);
        // A drag follows the mouse from the point of the press: (70, 65) - (60, 60) = (10, 5).
        EXPECT_EQ(window->GetOffset(), taken ? Vector<float>(0, 0) : Vector<float>(10, 5)) << taken;
        TakeCalls();
    }
}

TEST_F(WindowHandlersTest, ChildActionsGoToTheTableOrElseTheGlobalFunction)
{
    // A named table shuts out the global function even when it has no OnChildAction, as the second
    // case shows. With no state named, or a state that does not exist, nothing is called and no
    // error is logged.
    const struct
    {
        const char* attributes;
        Calls calls;
    } cases[] = {
        {"lua='gui_test' lua_overload_table='handlers' on_action_script='on_action'", Calls{"pressed child"}},
        {"lua='gui_test' lua_overload_table='empty' on_action_script='on_action'", Calls{}},
        {"lua='gui_test' on_action_script='on_action'", Calls{"global pressed child"}},
        {"on_action_script='on_action'", Calls{}},
        {"lua='no_such_state' lua_overload_table='handlers'", Calls{}},
    };
    for (const auto& c : cases) {
        const auto window = Load(c.attributes);
        const zu::test::ProbePtr grandchild = zu::test::MakeProbe("grandchild", 0, 0, 5, 5);
        m_Child->AddWidget(grandchild);
        window->OnChildAction("pressed", m_Child.get());
        EXPECT_EQ(TakeCalls(), c.calls) << c.attributes;
    }
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(WindowHandlersTest, HandlersAreLookedUpOncePerTable)
{
    const auto window = Load("lua='gui_test' lua_overload_table='empty'");
    // This first key makes the window look up OnKeyDown and remember that it is absent, which is
    // why the function defined next is not noticed.
    window->OnKeyDown(65, 0, 0, false);
    Run("function empty.OnKeyDown(w, key) table.insert(calls, 'late ' .. key) return true end");
    EXPECT_FALSE(window->OnKeyDown(66, 0, 0, false)) << "found absent before";
    EXPECT_TRUE(TakeCalls().empty());
    // Setting the table drops what was remembered, even though the name is the same as before.
    window->SetOverloadTable("empty");
    EXPECT_TRUE(window->OnKeyDown(67, 0, 0, false));
    EXPECT_EQ(TakeCalls(), Calls{"late 67"});
}

TEST_F(WindowHandlersTest, ATableDefinedAfterLoadingServesTheFirstEvent)
{
    // Scripts may open a window and define its table afterwards.
    const auto window = Load("lua='gui_test' lua_overload_table='later'");
    // The lookup happens at the first event and not in Load, so the table has to exist only by
    // then.
    Run("later = { OnKeyDown = function(w, key) table.insert(calls, 'later ' .. key) return true end }");
    EXPECT_TRUE(window->OnKeyDown(65, 0, 0, false));
    EXPECT_EQ(TakeCalls(), Calls{"later 65"});
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(WindowHandlersTest, UpdateAndDrawHandlersRunBeforeTheWindowsOwn)
{
    zu::test::GuiDrawingContext context(16, 16);
    ASSERT_TRUE(context.IsReady());
    const auto window = Load("lua='gui_test' lua_overload_table='handlers'");
    window->Update();
    window->Draw(&context.Renderer());
    // The picture itself is not examined. The word true in the draw line says that the script
    // received a renderer and not nil.
    EXPECT_EQ(TakeCalls(), (Calls{"update w", "draw w true"}));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(WindowHandlersTest, AMissingTableIsReportedAndNothingIsCalled)
{
    Run("number = 5");
    // Three ways to have no table: an undefined global, a global of another type, and a dotted
    // path whose last field is absent.
    for (const char* table : {"nowhere", "number", "handlers.nothing"}) {
        const auto window = Load(std::string("lua='gui_test' lua_overload_table='") + table + "'");
        EXPECT_FALSE(window->OnKeyDown(65, 0, 0, false));
        window->Update();
        window->OnChildAction("pressed", m_Child.get());
    }
    EXPECT_TRUE(TakeCalls().empty());
    // Each window got three events but logged one error, so a bad table is reported once and then
    // stays quiet.
    EXPECT_EQ(ErrorTexts(), (Calls{"Lua Error: Handler table \"nowhere\" is missing or not a table.",
                                   "Lua Error: Handler table \"number\" is missing or not a table.",
                                   "Lua Error: Handler table \"handlers.nothing\" is missing or not a table."}));
}

TEST_F(WindowHandlersTest, AStateTheScriptLetGoServesTheWindowNoMore)
{
    // Makes the zu.lua names available to the script, which uses them to create and bind a second
    // state.
    zu::lua::BindLua(m_Lua);
    Run(R"(
level = zu.lua.CLua("gui_level", false)
zu.lua.BindZU(level)
level.Run(std.string("level_handlers = { OnKeyDown = function() return true end }")))");
    const auto window = Load("lua='gui_level' lua_overload_table='level_handlers'");
    EXPECT_TRUE(window->OnKeyDown(65, 0, 0, false));
    // The script's variable is what keeps the second state alive. The first collection runs the
    // finalizer of the dropped object and the second frees what was left; the assertion below
    // makes sure that the state is really gone before the window is used again.
    Run("level = nil collectgarbage() collectgarbage()");
    ASSERT_EQ(zu::lua::CLua::GetLua("gui_level"), nullptr);
    // The handler would have returned true, so false shows that it was not reached. The window
    // must cope with its state ending between two events, without an error.
    EXPECT_FALSE(window->OnKeyDown(65, 0, 0, false)) << "the window's own routing, no handler";
    window->Update();
    window->OnChildAction("pressed", m_Child.get());
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(WindowHandlersTest, ATableNameTooLongToComposeIsRefused)
{
    // 120 characters: "<name>.OnKeyDown" would need 130 bytes.
    const std::string name(120, 't');
    // The table and its functions do exist and would record a call, so an empty list means that
    // they were refused and not merely missing.
    Run(name + " = { OnKeyDown = function() table.insert(calls, 'called') return true end, "
               "DoUpdate = function() table.insert(calls, 'called') end }");
    zu::test::LogCapture log;
    const auto window = Load("lua='gui_test' lua_overload_table='" + name + "'");
    EXPECT_FALSE(window->OnKeyDown(65, 0, 0, false));
    window->OnKeyDown(65, 0, 0, false);
    window->Update();
    EXPECT_TRUE(TakeCalls().empty());
    // Both composed names are over the limit: 120 + 1 + 9 = 130 for OnKeyDown and 120 + 1 + 8 =
    // 129 for DoUpdate. The key is sent twice but reported once, which with the update makes two.
    EXPECT_EQ(log.Count("is longer than 127 characters and is not called"), 2u) << "once per handler and table";
}

} // namespace
