// The Lua widget: handlers get the widget and the event's values and add to
// the default (true ends the event, anything else lets the default run); a
// table's __CreateInstance picks the table of one widget; a table's Load
// runs when the widget is loaded.
#include "zu/gui/LuaWidget.h"

#include "ScriptTestSupport.h"
#include "WidgetTestSupport.h"
#include "zu/core/Settings.h"
#include "zu/gui/WidgetFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CLuaWidget;
using zu::misc::Vector;
// What the script's handlers recorded, in the order they ran.
typedef std::vector<std::string> Calls;

namespace {

// Each handler appends to the global table calls, which the script uses but does not create. The
// tests switch the global answer to choose what most handlers of Widget return; its OnKeyUp
// returns a string instead. Class hands over to Instance, Bare has no __CreateInstance, Plain
// returns an empty name, and the handlers of Silent return nothing.
const char* const kScript = R"(
answer = false
Widget = {}
function Widget.__CreateInstance() return '' end
function Widget.OnMouseDown(w, pos, button, state, broadcast)
    table.insert(calls, w.Id() .. ' down ' .. pos.x .. ',' .. pos.y .. ' ' .. button .. ' ' .. tostring(broadcast))
    return answer
end
function Widget.OnKeyUp(w, key) table.insert(calls, 'up ' .. key) return 'no' end
function Widget.OnChildAction(w, action, child) table.insert(calls, action .. ' ' .. child.Id()) return answer end
function Widget.DoDraw(w, renderer) table.insert(calls, 'draw') return answer end
function Widget.DoUpdate(w) table.insert(calls, 'update') return answer end
function Widget.Load(w, node, templates) table.insert(calls, 'load ' .. w.Id() .. ' ' .. node.Get('extra')) end

Class = {}
function Class.__CreateInstance() table.insert(calls, 'create') return 'Instance' end
function Class.OnMouseDown() table.insert(calls, 'class') return true end
Instance = {}
function Instance.OnMouseDown() table.insert(calls, 'instance') return true end

Bare = {}
function Bare.OnKeyUp() table.insert(calls, 'bare') return true end

Plain = {}
function Plain.__CreateInstance() return '' end
function Plain.OnMouseDown() table.insert(calls, 'plain') return true end

-- Handlers that forget their answer.
Silent = {}
function Silent.__CreateInstance() return '' end
function Silent.OnKeyDown(w, key) table.insert(calls, 'key') end
function Silent.OnChildAction(w, action, child) table.insert(calls, 'action') end
function Silent.DoDraw(w, renderer) table.insert(calls, 'draw') end
function Silent.DoUpdate(w) table.insert(calls, 'update') end
)";

// Counts how often the tree draws it.
class DrawnWidget : public zu::gui::CWidget
{
public:
    DrawnWidget() : CWidget("drawn", 0, 0) {}
    void DoDraw(zu::graphics::CRenderer* renderer) const override { ++draws; }
    // Mutable because DoDraw is const.
    mutable int draws = 0;
};

class LuaWidgetTest : public zu::test::ScriptedGuiTest
{
protected:
    // The tables have to exist before a widget is given one, because setting the table calls into
    // the script at once.
    void SetUp() override { Run(kScript); }

    // A Lua widget on the state with the table, holding a child that takes
    // the mouse, inside a host that hears actions.
    boost::intrusive_ptr<CLuaWidget> Make(const std::string& table)
    {
        const boost::intrusive_ptr<CLuaWidget> widget(new CLuaWidget("lw", 0, 0));
        widget->SetSize(100, 100);
        // The state must be set before the table: SetOverloadTable asks the table's
        // __CreateInstance for a name, and without a state there is nothing to ask.
        widget->SetLua("gui_test");
        widget->SetOverloadTable(table);
        widget->AddWidget(m_Child);
        m_Host->AddWidget(widget);
        return widget;
    }

    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 200, 200);
    // Smaller than the Lua widget, which is 100 by 100, so a press has to be within 50 of the
    // corner to reach it.
    const zu::test::ProbePtr m_Child = zu::test::MakeProbe("child", 0, 0, 50, 50);
};

TEST_F(LuaWidgetTest, AHandlerThatReturnsTrueEndsTheEvent)
{
    const auto widget = Make("Widget");
    for (const bool answer : {false, true}) {
        Run(std::string("answer = ") + (answer ? "true" : "false"));
        m_Child->positions.clear();
        m_Host->actions.clear();
        // The result is true on both passes but for different reasons: with false the child takes
        // the press, with true the handler ends it before the child is asked.
        EXPECT_TRUE(widget->OnMouseDown(Vector<int>(10, 20), CBaseWidget::MiddleButton, 0, false));
        EXPECT_EQ(m_Child->positions.size(), answer ? 0u : 1u) << "false lets the children take the press";
        widget->OnChildAction("pressed", m_Child.get());
        EXPECT_EQ(m_Host->actions, answer ? Calls{} : Calls{"pressed:child"}) << "false passes the action up";
        // The handler runs first in both cases, so the records are the same whatever it answers.
        // TakeCalls also empties the record, which lets each pass compare only its own calls.
        EXPECT_EQ(TakeCalls(), (Calls{"lw down 10,20 2 false", "pressed child"}));
    }
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(LuaWidgetTest, AnAnswerThatIsNotABooleanIsReportedAndTheDefaultRuns)
{
    const auto widget = Make("Widget");
    // In Lua a string counts as true in a condition, but here only a real boolean is accepted. The
    // string is reported, and the result is that of the default, which does not take the key.
    EXPECT_FALSE(widget->OnKeyUp(65, 0, 0, false));
    EXPECT_EQ(TakeCalls(), Calls{"up 65"});
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_NE(ErrorTexts()[0].find("return value can't be converted"), std::string::npos);
}

// Every handler of a Lua widget answers with a boolean, the drawing and the
// update too. One that returns nothing is reported each time it runs (a
// DoUpdate each frame) with its name, so that the game maker finds it; the
// default runs as for false.
TEST_F(LuaWidgetTest, AHandlerThatReturnsNothingIsReportedByItsNameEachTime)
{
    const boost::intrusive_ptr<DrawnWidget> drawn(new DrawnWidget());
    const auto widget = Make("Silent");
    widget->AddWidget(drawn);
    zu::graphics::CRenderer renderer;
    struct Row
    {
        const char* handler;
        std::function<void()> event;
        const char* call;
    };
    // The events capture the test's locals by reference and are run only in the loop below, while
    // those are still alive.
    const Row rows[] = {
        {"DoUpdate", [&] { widget->Update(); }, "update"},
        {"DoDraw", [&] { widget->DoDraw(&renderer); }, "draw"},
        {"OnKeyDown", [&] { EXPECT_FALSE(widget->OnKeyDown(65, 0, 0, false)); }, "key"},
        {"OnChildAction", [&] { widget->OnChildAction("pressed", m_Child.get()); }, "action"},
    };
    for (const Row& row : rows) {
        // Two rounds show that the report is not held back after the first time.
        for (int frame = 0; frame < 2; ++frame) {
            const size_t before = ErrorTexts().size();
            row.event();
            EXPECT_EQ(TakeCalls(), Calls{row.call}) << row.handler;
            // Exactly one report for each event: none would hide the mistake, and two would mean
            // that the default or a child reported it again.
            ASSERT_EQ(ErrorTexts().size(), before + 1) << row.handler << ", frame " << frame;
            // The table and handler are named at the end, for example (Silent.DoUpdate).
            EXPECT_EQ(ErrorTexts().back(), std::string("Lua Error: CallLuaFunction: return value can't be converted "
                                                       "to desired type (Silent.") +
                                               row.handler + ").");
        }
    }
    // Only the two rounds of the DoDraw row draw anything, so the count is 2 for the whole table.
    EXPECT_EQ(drawn->draws, 2) << "the children are drawn as for false";
    EXPECT_EQ(m_Host->actions, (Calls{"pressed:child", "pressed:child"})) << "the action goes up as for false";
}

TEST_F(LuaWidgetTest, DrawingAndUpdateAddToTheDefaultUnlessTheHandlerEndsThem)
{
    const boost::intrusive_ptr<DrawnWidget> drawn(new DrawnWidget());
    const auto widget = Make("Widget");
    widget->AddWidget(drawn);
    zu::graphics::CRenderer renderer;
    for (const bool answer : {false, true}) {
        Run(std::string("answer = ") + (answer ? "true" : "false"));
        // Reset on each pass, so that the 0 expected for true is not mixed with the draw from the
        // pass before.
        drawn->draws = 0;
        widget->DoDraw(&renderer);
        EXPECT_EQ(drawn->draws, answer ? 0 : 1) << "true hides the children";
        widget->Update();
        EXPECT_EQ(TakeCalls(), (Calls{"draw", "update"}));
    }
}

TEST_F(LuaWidgetTest, CreateInstanceNamesTheTableOfOneWidget)
{
    const auto widget = Make("Class");
    // The name returned by __CreateInstance replaces the one that was set. Instance has no
    // __CreateInstance of its own, and the empty error list at the end shows that it is not asked
    // for one.
    EXPECT_STREQ(widget->GetOverloadTable(), "Instance");
    widget->OnMouseDown(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false);
    // A record of 'class' here would mean that the press still went to the first table.
    EXPECT_EQ(TakeCalls(), (Calls{"create", "instance"}));

    const auto plain = Make("Plain");
    EXPECT_STREQ(plain->GetOverloadTable(), "Plain") << "an empty answer keeps the table";
    plain->OnMouseDown(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false);
    EXPECT_EQ(TakeCalls(), Calls{"plain"});
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(LuaWidgetTest, ATableWithoutCreateInstanceIsReportedEachTimeItIsSet)
{
    const auto widget = Make("Bare");
    // Make has already set this table once, so setting the same name again gives the second
    // report.
    widget->SetOverloadTable("Bare");
    EXPECT_STREQ(widget->GetOverloadTable(), "Bare");
    ASSERT_EQ(ErrorTexts().size(), 2u);
    EXPECT_EQ(ErrorTexts()[0], "Lua Error: CallLuaFunction: error - can't find function Bare.__CreateInstance.");
    EXPECT_TRUE(widget->OnKeyUp(65, 0, 0, false)) << "the table is used all the same";
    EXPECT_EQ(TakeCalls(), Calls{"bare"});

    // A table that is not there is reported once, and nothing is asked of it.
    const auto lost = Make("Nowhere");
    EXPECT_EQ(ErrorTexts().size(), 3u);
    EXPECT_EQ(ErrorTexts().back(), "Lua Error: Handler table \"Nowhere\" is missing or not a table.");
    // The missing table was reported when it was set; an event sent to it afterwards just runs the
    // default.
    EXPECT_FALSE(lost->OnKeyUp(65, 0, 0, false));

    // Without a state there is nothing to ask.
    const boost::intrusive_ptr<CLuaWidget> stateless(new CLuaWidget());
    stateless->SetOverloadTable("Widget");
    EXPECT_FALSE(stateless->OnKeyUp(65, 0, 0, false));
    // Still three, so neither the event on the missing table nor anything done to the widget
    // without a state added a report.
    EXPECT_EQ(ErrorTexts().size(), 3u);
}

TEST_F(LuaWidgetTest, ALayoutMakesItWithNoBroadcastsAndRunsTheTablesLoad)
{
    // Has to come before the host loads, since the load looks up the lua_widget tag among the
    // registered kinds.
    zu::gui::loader::Initialize();
    zu::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlString("<?xml version=\"1.0\"?>\n<root><GUITemplates/><host>"
                                       "<lua_widget id='scripted' lua='gui_test' lua_overload_table='Widget' "
                                       "extra='from the node'/></host></root>"));
    const zu::test::ProbePtr host = zu::test::MakeProbe("host", 0, 0, 10, 10);
    // A reference into the settings, which therefore must stay alive until the load below is done.
    const zu::core::CSettingsGroup& root = settings.GetChild("root");
    host->Load(root.GetChild("host"), root.GetChild("GUITemplates"));
    const auto widget = boost::dynamic_pointer_cast<CLuaWidget>(host->GetWidget("scripted", false));
    ASSERT_TRUE(widget);
    // The layout gives no mask, so this is the value a loaded Lua widget starts with.
    EXPECT_EQ(widget->GetBroadcastMask(), 0);
    // The key 'extra' reaches the script through the node passed to the table's Load. For Load to
    // run at all, the state and the table must have been set from the node first.
    EXPECT_EQ(TakeCalls(), Calls{"load scripted from the node"});
}

} // namespace
