/*
 * Checks how a window passes mouse, keys, focus and updates to its widgets and to a child window
 * shown over it. Windows and probe widgets write to one shared journal, so a test clears it, sends
 * an event to the main window and compares who heard it and in which order. While a child window
 * is attached, input goes to it instead of the main window's own widgets. The later tests follow
 * the links between parent and child as windows are replaced, removed or destroyed, and the focus
 * when its holder leaves.
 */
#include "zu/gui/BaseWindow.h"

#include "WindowTestSupport.h"
#include "support/LogCapture.h"
#include "zu/misc/ReleaseGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CBaseWindow;
using zu::gui::CWidget;
using zu::misc::Vector;
using zu::test::MakeProbe;
using zu::test::MakeWindow;
using zu::test::ProbePtr;
using zu::test::ProbeWindowPtr;

namespace {

const CBaseWidget::MouseButtons kLeft = CBaseWidget::LeftButton;

// A main window with a button, and a dialog placed at (100, 50) with a
// button of its own.
class WindowTest : public testing::Test
{
protected:
    WindowTest()
        : m_Main(MakeWindow("main", &m_Journal)), m_Dialog(MakeWindow("dialog", &m_Journal)),
          m_Button(Add("button", 0, 0, 400, 400, *m_Main)), m_DialogButton(Add("ok", 10, 10, 50, 20, *m_Dialog))
    {
        m_Dialog->SetOffset(100, 50);
        m_Dialog->SetSize(300, 200);
    }

    // The mask names the broadcast events the probe subscribes to; with 0 it hears just the ones
    // aimed at it. Every probe made here writes to the same journal, which makes the order between
    // widgets visible.
    ProbePtr Add(const char* id, float x, float y, float width, float height, CBaseWidget& parent, int mask = 0)
    {
        const ProbePtr probe = MakeProbe(id, x, y, width, height, 0, mask);
        probe->journal = &m_Journal;
        parent.AddWidget(probe);
        return probe;
    }

    // Both passes, as the widget manager delivers a click.
    bool Click(CBaseWindow& window, int x, int y)
    {
        // The two results are kept apart so that the broadcast pass runs even when the first pass
        // was taken; joining the calls with || would skip it.
        const bool hit = window.OnMouseDown(Vector<int>(x, y), kLeft, 0, false);
        const bool broadcast = window.OnMouseDown(Vector<int>(x, y), kLeft, 0, true);
        return hit || broadcast;
    }

    // The declaration order matters: the constructor hands the journal to the windows and adds the
    // buttons to those windows, so each member needs the ones above it. The journal is also
    // destroyed last, after the windows and buttons that point to it.
    std::vector<std::string> m_Journal;
    ProbeWindowPtr m_Main;
    ProbeWindowPtr m_Dialog;
    ProbePtr m_Button;
    ProbePtr m_DialogButton;
};

TEST_F(WindowTest, AChildWindowAbsorbsEveryInputEvent)
{
    m_Main->AddChildWindow(m_Dialog);
    m_Journal.clear();

    EXPECT_TRUE(Click(*m_Main, 115, 65));
    EXPECT_EQ(m_Journal, std::vector<std::string>{"ok:down"}) << "the main window's button lies under the click too";
    // The click at (115, 65) less the dialog's offset (100, 50) is (15, 15), and less the button's
    // place (10, 10) is (5, 5).
    EXPECT_EQ(m_DialogButton->positions.back(), Vector<int>(5, 5)) << "mapped into the dialog, then the button";

    m_Journal.clear();
    // The point (5, 5) is outside the dialog's area but on the main window's button, so the empty
    // journal shows that the child window blocks input beyond its own bounds as well.
    EXPECT_TRUE(Click(*m_Main, 5, 5)) << "taken even though nothing in the dialog wanted it";
    EXPECT_TRUE(m_Journal.empty());

    EXPECT_TRUE(m_Main->OnMouseWheel(Vector<int>(115, 65), 3, 0, false));
    EXPECT_EQ(m_DialogButton->wheelDeltas, std::vector<int>{3});

    // A disabled or dead child window swallows input without passing it on.
    for (const int flag : {int(CBaseWidget::FlagDisabled), int(CBaseWidget::FlagDead)}) {
        m_Journal.clear();
        m_Dialog->AddFlags(flag);
        EXPECT_TRUE(Click(*m_Main, 115, 65));
        EXPECT_TRUE(m_Main->OnKeyDown('A', 0, 0, false));
        EXPECT_TRUE(m_Journal.empty());
        // Taken off again so that the next round tests its flag alone.
        m_Dialog->RemFlags(flag);
    }
}

TEST_F(WindowTest, KeysReachTheFocusedWidgetFirstThenTheSubscribers)
{
    const ProbePtr field = Add("field", 0, 0, 10, 10, *m_Main);
    const ProbePtr shortcuts = Add("shortcuts", 0, 0, 1, 1, *m_Main, CWidget::BroadcastOnKeyDown);
    // A widget asks for focus by naming itself. The request climbs through its parents to the
    // window, which keeps the holder.
    field->SetChildFocused(field.get());
    EXPECT_TRUE(field->IsFocused());

    EXPECT_FALSE(m_Main->OnKeyDown('A', 1, 0, false)) << "nobody took it";
    // The suffix /b marks a key that came by broadcast. The focused widget is asked first, and the
    // subscribers follow whether or not it took the key.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"field:key", "shortcuts:key/b"}));
    // The probe stores a key event as a position, with the key as x and the keyboard state as y.
    EXPECT_EQ(field->positions.back(), Vector<int>('A', 1)) << "key and keyboard state passed on unchanged";

    field->takesKeys = true;
    shortcuts->takesKeys = true;
    m_Journal.clear();
    EXPECT_TRUE(m_Main->OnKeyDown('A', 0, 0, false)) << "the focused widget took it";
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"field:key", "shortcuts:key/b"}))
        << "the subscribers hear it all the same";
    // The shortcuts probe still takes keys here, so the false result can come only from the
    // focused widget's answer.
    field->takesKeys = false;
    EXPECT_FALSE(m_Main->OnKeyDown('A', 0, 0, false)) << "the broadcast's answers do not count";

    m_Journal.clear();
    m_Main->OnChar(L'a', 0, 0, false);
    m_Main->OnKeyUp('A', 0, 0, false);
    // The shortcuts probe subscribed to key presses alone, so it hears neither the character nor
    // the release.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"field:char", "field:keyup"}));

    m_Journal.clear();
    field->AddFlags(CBaseWidget::FlagDisabled);
    m_Main->OnKeyDown('B', 0, 0, false);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"shortcuts:key/b"}) << "a disabled focused widget is skipped";
}

TEST_F(WindowTest, FocusMovesBetweenWidgetsAndNeverToOneThatTakesNoInput)
{
    const ProbePtr panel = Add("panel", 0, 0, 10, 10, *m_Main);
    const ProbePtr first = Add("first", 0, 0, 1, 1, *panel);
    const ProbePtr second = Add("second", 0, 0, 1, 1, *m_Main);

    first->SetChildFocused(first.get());
    EXPECT_EQ(panel->lastFocusRequest, first.get()) << "the request bubbles up through the panel";
    EXPECT_TRUE(first->IsFocused());
    second->SetChildFocused(second.get());
    EXPECT_FALSE(first->IsFocused());
    EXPECT_TRUE(second->IsFocused());
    const int changes = second->focusChanges;
    second->SetChildFocused(second.get());
    EXPECT_EQ(second->focusChanges, changes) << "asking again changes nothing";

    // A disabled widget asking for focus takes it from the holder but is not
    // told it has it, and gets no keys once enabled again.
    first->AddFlags(CBaseWidget::FlagDisabled);
    // The old holder is released before the new one is found unfit, which leaves the window with
    // no focused widget. Enabling the widget later does not bring the request back; it would have
    // to ask again.
    first->SetChildFocused(first.get());
    EXPECT_FALSE(second->IsFocused());
    EXPECT_FALSE(first->IsFocused());
    first->RemFlags(CBaseWidget::FlagDisabled);
    m_Journal.clear();
    m_Main->OnKeyDown('A', 0, 0, false);
    EXPECT_TRUE(m_Journal.empty());

    second->SetChildFocused(second.get());
    m_Main->SetChildFocused(nullptr);
    EXPECT_FALSE(second->IsFocused()) << "null clears focus";
}

TEST_F(WindowTest, AFocusedWidgetThatLeavesTheWindowGetsNoMoreKeys)
{
    // A kind whose OnFocus keeps no flag: the tree cannot tell that focus
    // leaves with it.
    ProbePtr field = Add("field", 0, 0, 10, 10, *m_Main);
    field->keepsNoFocusFlag = true;
    field->SetChildFocused(field.get());
    m_Main->RemoveWidget(field);
    m_Main->Update();
    std::vector<std::string> late;
    // From here the removed widget writes to a list of its own, so a key still sent to it would
    // show up there. Resetting the pointer then drops the test's own reference, and the window
    // must not rely on the widget being alive.
    field->journal = &late;
    field.reset();

    m_Main->OnKeyDown('A', 0, 0, false);
    EXPECT_TRUE(late.empty());

    // A widget moved out to a window of its own gets no keys from the first.
    const ProbePtr moved = Add("moved", 0, 0, 10, 10, *m_Main);
    moved->keepsNoFocusFlag = true;
    moved->SetChildFocused(moved.get());
    m_Main->RemoveAllWidgets();
    // The widget lives on in another window, so being alive is not enough to get keys: the first
    // window has to forget it when it leaves.
    m_Dialog->AddWidget(moved);
    m_Journal.clear();
    m_Main->OnKeyDown('A', 0, 0, false);
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(WindowTest, ADeadChildWindowLeavesAtTheNextUpdateWhenItAgrees)
{
    m_Main->AddChildWindow(m_Dialog);
    EXPECT_EQ(m_Dialog->GetParentWindow(), m_Main.get());
    EXPECT_EQ(m_Main->GetChildWindow(), m_Dialog);
    m_Main->Update();
    EXPECT_EQ(m_Dialog->updates, 1) << "the parent updates its child window";

    // The dead flag alone does not detach a child window. At its next update the parent asks the
    // child, and a refusal keeps it attached until a later update asks again.
    m_Dialog->agreesToLeave = false;
    m_Dialog->AddFlags(CBaseWidget::FlagDead);
    m_Main->Update();
    EXPECT_EQ(m_Main->GetChildWindow(), m_Dialog) << "a window that refuses stays";

    m_Dialog->agreesToLeave = true;
    m_Journal.clear();
    m_Main->Update();
    EXPECT_EQ(m_Main->GetChildWindow(), nullptr);
    EXPECT_EQ(m_Dialog->GetParentWindow(), nullptr) << "no link back to the window that let it go";
    // The child was asked once in this update and agreed. The fixture still holds the dialog, so
    // its cleared parent link can be read safely after it was let go.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"dialog:leave?"}));

    EXPECT_TRUE(Click(*m_Main, 115, 65));
    EXPECT_EQ(m_Journal.back(), "button:down") << "input reaches the main window's widgets again";
}

TEST_F(WindowTest, ParentLinksNeverNameAWindowThatLetTheChildGo)
{
    const ProbeWindowPtr other = MakeWindow("other", &m_Journal);
    m_Main->AddChildWindow(m_Dialog);
    m_Main->AddChildWindow(other);
    // Adding a second child takes the place of the first. The old one is not asked whether it
    // agrees, but its link must still be cleared.
    EXPECT_EQ(m_Dialog->GetParentWindow(), nullptr) << "replaced without being told";
    EXPECT_EQ(m_Journal.back(), "other:added");

    // A window shown by two parents keeps the link to the last one.
    ProbeWindowPtr second = MakeWindow("second");
    second->AddChildWindow(other);
    m_Main->RemoveChildWindow();
    // The main window still had this child, but the link already named the other parent. Removal
    // clears the link only if it names the window that lets go.
    EXPECT_EQ(other->GetParentWindow(), second.get());
    second.reset();
    EXPECT_EQ(other->GetParentWindow(), nullptr) << "the parent went away";
    EXPECT_EQ(other->GetAbsPos(true), Vector<float>(0, 0));

    // A parent that ends inside a call into a script, its memory kept until
    // the call has returned: the link goes when it ends.
    second = MakeWindow("second");
    // An offset other than zero makes a stale link show up: the child would then report (40, 30)
    // and not (0, 0).
    second->SetOffset(40, 30);
    second->AddChildWindow(other);
    // While the gate is entered, the memory of an object that ended is kept, so a link left in
    // place would still seem to work. EnterCall and LeaveCall must be paired, which the idle check
    // at the end confirms.
    zu::misc::CReleaseGate::EnterCall();
    second.reset();
    EXPECT_EQ(other->GetParentWindow(), nullptr) << "the parent ended";
    EXPECT_EQ(other->GetAbsPos(true), Vector<float>(0, 0));
    zu::misc::CReleaseGate::LeaveCall();
    EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle());
}

TEST_F(WindowTest, AChainThatWouldHoldItselfIsRefused)
{
    zu::test::LogCapture log;
    m_Main->AddChildWindow(m_Dialog);
    // The main window already holds the dialog, so this would close a ring in which the two keep
    // each other alive. The next line tries the shortest ring, a window that holds itself.
    m_Dialog->AddChildWindow(m_Main);
    m_Main->AddChildWindow(m_Main);
    EXPECT_EQ(m_Dialog->GetChildWindow(), nullptr);
    EXPECT_EQ(m_Main->GetChildWindow(), m_Dialog);
    EXPECT_EQ(m_Main->GetParentWindow(), nullptr);
    EXPECT_TRUE(log.Contains("it would hold itself"));
    // A parent updates its child window, so a ring that had been accepted would make this call
    // recurse without end.
    m_Main->Update();
    m_Main->AddChildWindow(nullptr);
    EXPECT_EQ(m_Main->GetChildWindow(), m_Dialog) << "null is ignored";
}

TEST_F(WindowTest, AbsolutePositionsCountWindowsOnlyWhenAsked)
{
    m_Main->SetOffset(100, 50);
    m_Dialog->SetOffset(10, 20);
    m_Main->AddChildWindow(m_Dialog);
    EXPECT_EQ(m_Dialog->GetAbsPos(false), Vector<float>(0, 0));
    // The offsets along the chain add up: 100 + 10 and 50 + 20. Without windows counted, the
    // dialog is its own origin and reports (0, 0).
    EXPECT_EQ(m_Dialog->GetAbsPos(true), Vector<float>(110, 70));
    EXPECT_EQ(m_DialogButton->GetAbsPos(false), Vector<float>(10, 10)) << "widgets measure from their window";
}

} // namespace
