#include "zu/core/SystemIntegration.h"
#include "zu/core/TimeManager.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/WidgetManager.h"

#include "WindowTestSupport.h"
#include "support/FakeApplication.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CBaseWindow;
using zu::misc::Vector;
using zu::test::MakeProbe;
using zu::test::MakeWindow;
using zu::test::ProbePtr;
using zu::test::ProbeWidget;
using zu::test::ProbeWindowPtr;

namespace {

// An application whose main window has a button at (0, 0, 100, 100); the
// view maps window pixels one to one. Dialogs are placed at (200, 200) with
// a button at (10, 10, 50, 20) and a second one at (100, 10, 50, 20).
class ModalTest : public testing::Test
{
protected:
    ModalTest() : m_Main(MakeWindow("main", &m_Journal))
    {
        m_MainButton = Add("button", 0, 0, 100, 100, *m_Main);
        m_App.manager.UpdateView(zu::misc::Rect<float>(0, 0, 1024, 768), Vector<float>(1, 1));
        m_App.manager.SetMainWindow(m_Main);
        m_App.manager.Update();
        m_App.onUpdate = [this] { m_Journal.push_back("frame"); };
    }

    ~ModalTest() override
    {
        EXPECT_EQ(m_App.platform.runawayLevels, 0) << "a loop level was never ended";
        EXPECT_EQ(m_App.platform.GetDepth(), 0);
    }

    ProbePtr Add(const char* id, float x, float y, float width, float height, CBaseWidget& parent)
    {
        const ProbePtr probe = MakeProbe(id, x, y, width, height);
        probe->journal = &m_Journal;
        parent.AddWidget(probe);
        return probe;
    }

    ProbeWindowPtr MakeDialog(const char* id)
    {
        const ProbeWindowPtr dialog = MakeWindow(id, &m_Journal);
        dialog->SetOffset(200, 200);
        dialog->SetSize(300, 200);
        Add((std::string(id) + ".ok").c_str(), 10, 10, 50, 20, *dialog);
        Add((std::string(id) + ".other").c_str(), 100, 10, 50, 20, *dialog);
        return dialog;
    }

    // An outer dialog whose ok button runs an inner one laid over it (both
    // buttons at the same place) and notes what the inner run returned.
    void MakeNestedDialogs(ProbeWindowPtr& outer, ProbeWindowPtr& inner)
    {
        outer = MakeDialog("outer");
        inner = MakeDialog("inner");
        inner->SetOffset(0, 0);
        CBaseWindow* const host = outer.get();
        const ProbeWindowPtr shown = inner;
        Button(*outer, ".ok").onMouseDown = [this, host, shown](ProbeWidget&) {
            m_Journal.push_back("inner returned " + std::to_string(host->DoModal(shown)));
        };
    }

    static ProbeWidget& Button(CBaseWindow& dialog, const char* suffix)
    {
        const std::string id = std::string(dialog.GetId().c_str()) + suffix;
        return static_cast<ProbeWidget&>(*dialog.GetWidget(id.c_str(), false));
    }

    // Clicks (press only) on a dialog's buttons and the main button, in window pixels.
    void ClickOk() { m_App.platform.QueueMouse(zu::core::EventLeftMouseDown, 215, 215); }
    void ClickOther() { m_App.platform.QueueMouse(zu::core::EventLeftMouseDown, 305, 215); }
    void ClickMain() { m_App.platform.QueueMouse(zu::core::EventLeftMouseDown, 5, 5); }

    std::vector<std::string> m_Journal;
    zu::test::FakeApplication m_App;
    ProbeWindowPtr m_Main;
    ProbePtr m_MainButton;
};

TEST_F(ModalTest, EndModalFromAClickHandlerEndsTheLoopAfterItsTurnWithTheResult)
{
    const ProbeWindowPtr dialog = MakeDialog("dialog");
    Button(*dialog, ".ok").onMouseDown = [&](ProbeWidget&) { dialog->EndModal(7); };
    ClickOk();
    m_Journal.clear();

    EXPECT_EQ(m_Main->DoModal(dialog), 7);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"dialog:added", "dialog.ok:down", "frame", "dialog:leave?"}))
        << "the loop finishes its turn, then the window leaves";
    EXPECT_EQ(m_Main->GetChildWindow(), nullptr);
    EXPECT_EQ(m_App.platform.deepest, 1);
    EXPECT_EQ(m_MainButton->positions.size(), 0u) << "the main window got nothing while the dialog was up";
}

TEST_F(ModalTest, NestedRunsEndInnermostFirstAndTheOuterLoopRunsOn)
{
    ProbeWindowPtr outer;
    ProbeWindowPtr inner;
    MakeNestedDialogs(outer, inner);
    Button(*inner, ".ok").onMouseDown = [&](ProbeWidget&) { inner->EndModal(2); };
    Button(*outer, ".other").onMouseDown = [&](ProbeWidget&) { outer->EndModal(1); };

    ClickOk(); // opens the inner dialog
    m_App.platform.QueueBreak();
    ClickOk(); // the inner dialog's button, at the same place
    m_App.platform.QueueBreak();
    ClickOther(); // the outer dialog's second button
    m_Journal.clear();

    EXPECT_EQ(m_Main->DoModal(outer), 1);
    EXPECT_EQ(m_App.platform.deepest, 2);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"outer:added", "outer.ok:down", "inner:added", "frame",
                                                   "inner.ok:down", "frame", "inner:leave?", "inner returned 2",
                                                   "outer.other:down", "frame", "outer:leave?"}));
}

TEST_F(ModalTest, EndingAnOuterRunEndsTheRunsInsideItFirst)
{
    ProbeWindowPtr outer;
    ProbeWindowPtr inner;
    MakeNestedDialogs(outer, inner);
    // The inner dialog closes the outer one (say, a "quit to menu").
    Button(*inner, ".ok").onMouseDown = [&](ProbeWidget&) { outer->EndModal(5); };
    ClickOk();
    m_App.platform.QueueBreak();
    ClickOk();
    m_Journal.clear();

    EXPECT_EQ(m_Main->DoModal(outer), 5);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"outer:added", "outer.ok:down", "inner:added", "frame",
                                                   "inner.ok:down", "frame", "inner:leave?", "inner returned 0",
                                                   "frame", "outer:leave?"}))
        << "the inner loop ends first with its own window's result; the outer one after its turn";
}

// A game keeps one confirm window for its questions: a run of it that the
// player did not answer must not give back the answer of an earlier run.
TEST_F(ModalTest, ARunNotEndedByItsOwnEndModalAnswers0WhateverTheWindowAnsweredBefore)
{
    const ProbeWindowPtr confirm = MakeDialog("confirm");
    const ProbeWindowPtr other = MakeWindow("other");
    const ProbeWindowPtr outer = MakeDialog("outer");
    const struct
    {
        const char* what;
        // Ends the second run, from the confirm window's ok button.
        std::function<void()> end;
        // The second run is shown by an outer dialog, laid over its ok button.
        bool nested;
    } cases[] = {
        {"the window taken out", [&] { m_Main->RemoveChildWindow(); }, false},
        {"its host off the screen", [&] { m_App.manager.SetMainWindow(other); }, false},
        {"an outer run ended", [&] { outer->EndModal(4); }, true},
        // Last: the fake shell stays stopped.
        {"the shell stopped", [&] { m_App.platform.Stop(); }, false},
    };
    for (const auto& c : cases) {
        m_App.manager.SetMainWindow(m_Main);
        m_App.Update();
        confirm->SetOffset(200, 200);
        Button(*confirm, ".ok").onMouseDown = [&](ProbeWidget&) { confirm->EndModal(1); };
        ClickOk();
        ASSERT_EQ(m_Main->DoModal(confirm), 1) << c.what;

        Button(*confirm, ".ok").onMouseDown = [&](ProbeWidget&) { c.end(); };
        int answer = -1;
        ClickOk();
        if (c.nested) {
            Button(*outer, ".ok").onMouseDown = [&](ProbeWidget&) {
                confirm->SetOffset(0, 0);
                answer = outer->DoModal(confirm);
            };
            m_App.platform.QueueBreak();
            ClickOk();
            EXPECT_EQ(m_Main->DoModal(outer), 4) << c.what << ": the run that was ended answers as told";
        } else {
            answer = m_Main->DoModal(confirm);
        }
        EXPECT_EQ(answer, 0) << c.what;
        EXPECT_EQ(confirm->GetModalResult(), 0) << c.what;
    }
}

TEST_F(ModalTest, EndModalOnAWindowThatIsNotModalIsRefused)
{
    zu::test::LogCapture log;
    const ProbeWindowPtr plain = MakeDialog("plain");
    m_MainButton->onMouseDown = [&](ProbeWidget&) {
        plain->EndModal(3);
        m_Main->EndModal(4);
    };
    ClickMain();
    m_App.platform.QueueBreak();
    m_App.platform.QueueKey(zu::core::EventKeyDown, u"q");
    m_Main->AddWidget(MakeProbe("quit", 0, 0, 1, 1, 0, zu::gui::CWidget::BroadcastOnChar));
    static_cast<ProbeWidget&>(*m_Main->GetWidget("quit", false)).journal = &m_Journal;
    m_App.onUpdate = [&] {
        m_Journal.push_back("frame");
        if (m_Journal.end()[-2] == "quit:char/b")
            m_App.platform.Stop();
    };
    m_Journal.clear();

    m_App.platform.Run();
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"button:down", "frame", "quit:char/b", "frame"}))
        << "the main loop ran on";
    EXPECT_EQ(plain->GetModalResult(), 0);
    EXPECT_EQ(m_Main->GetModalResult(), 0);
    EXPECT_TRUE(log.Contains("EndModal(3) ignored"));
    EXPECT_TRUE(log.Contains("EndModal(4) ignored"));
}

TEST_F(ModalTest, AWindowTakenOutDuringItsRunEndsItsLoop)
{
    // The mouse rests on the main window's button, which hears it again
    // once the dialog has gone.
    zu::gui::g_Cursor::Instance()->OnMouseMove(Vector<int>(20, 20));
    // Marked dead by its own button: the parent drops it at the next update.
    ProbeWindowPtr dialog = MakeDialog("dialog");
    Button(*dialog, ".ok").onMouseDown = [&](ProbeWidget&) { dialog->AddFlags(CBaseWidget::FlagDead); };
    ClickOk();
    m_Journal.clear();
    EXPECT_EQ(m_Main->DoModal(dialog), 0);
    // Its parent's widgets then learn where the mouse is.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"dialog:added", "dialog.ok:down", "dialog:leave?", "button:move",
                                                   "frame"}));

    // Replaced by another child window: that one stays after the run.
    dialog = MakeDialog("dialog");
    const ProbeWindowPtr replacement = MakeWindow("replacement");
    Button(*dialog, ".ok").onMouseDown = [&](ProbeWidget&) {
        dialog->EndModal(6);
        m_Main->AddChildWindow(replacement);
    };
    ClickOk();
    EXPECT_EQ(m_Main->DoModal(dialog), 6);
    EXPECT_EQ(m_Main->GetChildWindow(), replacement);
    EXPECT_EQ(dialog->GetParentWindow(), nullptr);
    m_Main->RemoveChildWindow();

    // Taken out while a run of its own child runs: both loops end, innermost first.
    ProbeWindowPtr outer;
    ProbeWindowPtr inner;
    MakeNestedDialogs(outer, inner);
    Button(*inner, ".ok").onMouseDown = [&](ProbeWidget&) { m_Main->RemoveChildWindow(); };
    ClickOk();
    m_App.platform.QueueBreak();
    ClickOk();
    m_Journal.clear();
    EXPECT_EQ(m_Main->DoModal(outer), 0);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"outer:added", "outer.ok:down", "inner:added", "frame",
                                                   "inner.ok:down", "outer:leave?", "button:move", "frame",
                                                   "inner:leave?", "inner returned 0", "frame"}));
    EXPECT_EQ(m_Main->GetChildWindow(), nullptr);
}

TEST_F(ModalTest, AClickThatOpensAModalWindowAndAClickThatRemovesItsOwnWindow)
{
    // Nothing but the loop holds the dialog, and nothing but the widget
    // manager holds the main window.
    int result = -1;
    m_MainButton->onMouseDown = [&](ProbeWidget& self) {
        CBaseWindow* const window = static_cast<CBaseWindow*>(self.GetParentWidget());
        const ProbeWindowPtr dialog = MakeDialog("dialog");
        Button(*dialog, ".ok").onMouseDown = [](ProbeWidget& button) {
            CBaseWidget* const own = button.GetParentWidget();
            own->RemoveWidget(&button);
            static_cast<CBaseWindow*>(own)->GetParentWindow()->RemoveChildWindow();
        };
        result = window->DoModal(dialog);
        self.GetParentWidget()->RemoveWidget(&self);
    };
    const ProbeWindowPtr next = MakeWindow("next", &m_Journal);
    m_Main.reset();
    m_MainButton.reset();
    ClickMain();
    m_App.platform.QueueBreak();
    ClickOk();
    m_App.onUpdate = [&] {
        if (!m_App.manager.GetMainWindow()->GetWidget("button", false))
            m_App.platform.Stop();
    };
    m_App.platform.Run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_App.platform.deepest, 2);
    m_App.manager.SetMainWindow(next);
    m_App.manager.Update();
}

// What lies under a mouse at rest changes when a window opens or closes,
// modally or not, and when the main window changes: the cursor follows at
// the next frame as it follows a move. The main window's button and each
// dialog's ok button ask for the hand, as buttons do.
TEST_F(ModalTest, TheCursorFollowsWindowsOpeningAndClosingUnderAMouseAtRest)
{
    using zu::gui::CCursor;
    CCursor& cursor = *zu::gui::g_Cursor::Instance();
    const auto hand = [&cursor](ProbeWidget&) { cursor.SetCursor(CCursor::CursorHand); };
    m_MainButton->onMouseMove = hand;
    ProbeWindowPtr dialog;
    const auto makeDialog = [&] {
        dialog = MakeDialog("dialog");
        Button(*dialog, ".ok").onMouseMove = hand;
    };
    const auto open = [&] {
        makeDialog();
        m_Main->AddChildWindow(dialog);
    };
    // The cursor one frame after a change.
    const auto frame = [&] {
        m_App.Update();
        return cursor.GetCursor();
    };
    const ProbeWindowPtr other = MakeWindow("other");
    const std::function<void()> nothing = [] {};
    const struct
    {
        const char* what;
        // Before the mouse comes to rest.
        std::function<void()> before;
        int x, y;
        CCursor::Cursors resting;
        // The change, and the cursor it leaves.
        std::function<CCursor::Cursors()> change;
        CCursor::Cursors after;
    } cases[] = {
        {"a dialog shown over a button", nothing, 20, 20, CCursor::CursorHand,
         [&] {
             open();
             return frame();
         },
         CCursor::CursorPointer},
        {"a dialog taken away from under the mouse", open, 215, 215, CCursor::CursorHand,
         [&] {
             m_Main->RemoveChildWindow();
             return frame();
         },
         CCursor::CursorPointer},
        {"a dialog taken away from over a button", open, 20, 20, CCursor::CursorPointer,
         [&] {
             m_Main->RemoveChildWindow();
             return frame();
         },
         CCursor::CursorHand},
        {"a dialog run modally over a button, in its first frame", nothing, 20, 20, CCursor::CursorHand,
         [&] {
             makeDialog();
             CCursor::Cursors seen = CCursor::CursorNone;
             m_App.onUpdate = [&] {
                 seen = cursor.GetCursor();
                 dialog->EndModal(0);
             };
             m_Main->DoModal(dialog);
             m_App.onUpdate = nullptr;
             return seen;
         },
         CCursor::CursorPointer},
        {"a modal dialog ended by its button", nothing, 215, 215, CCursor::CursorPointer,
         [&] {
             makeDialog();
             Button(*dialog, ".ok").onMouseDown = [&](ProbeWidget&) { dialog->EndModal(1); };
             m_App.platform.QueueMouse(zu::core::EventMouseMoved, 215, 215);
             ClickOk();
             m_Main->DoModal(dialog);
             return frame();
         },
         CCursor::CursorPointer},
        {"another main window", nothing, 20, 20, CCursor::CursorHand,
         [&] {
             m_App.manager.SetMainWindow(other);
             return frame();
         },
         CCursor::CursorPointer},
        {"the main window back", [&] { m_App.manager.SetMainWindow(other); }, 20, 20, CCursor::CursorPointer,
         [&] {
             m_App.manager.SetMainWindow(m_Main);
             return frame();
         },
         CCursor::CursorHand},
        {"a hidden cursor keeps its kind", nothing, 20, 20, CCursor::CursorHand,
         [&] {
             cursor.HideCursor(true);
             open();
             const CCursor::Cursors seen = frame();
             cursor.HideCursor(false);
             return seen;
         },
         CCursor::CursorHand},
    };
    for (const auto& c : cases) {
        m_App.onUpdate = nullptr;
        m_App.manager.SetMainWindow(m_Main);
        m_Main->RemoveChildWindow();
        m_App.Update();
        c.before();
        m_App.Update();
        zu::core::EventInformation rest = zu::test::FakeSystemIntegration::MouseRecord(
            zu::core::EventMouseMoved, c.x, c.y, m_App.platform.m_ClientRect.height);
        m_App.manager.HandleEvent(rest);
        EXPECT_EQ(cursor.GetCursor(), c.resting) << c.what;
        EXPECT_EQ(c.change(), c.after) << c.what;
    }
}

TEST_F(ModalTest, ATimerOnTheSteppedClockEndsTheRun)
{
    const ProbeWindowPtr dialog = MakeDialog("dialog");
    const int start = zu::core::g_TimeManager::Instance().GetTime();
    dialog->onUpdate = [&](zu::test::ProbeWindow& self) {
        if (zu::core::g_TimeManager::Instance().GetTime() - start >= 100)
            self.EndModal(9);
    };
    m_App.platform.turns = 0;
    EXPECT_EQ(m_Main->DoModal(dialog), 9);
    EXPECT_EQ(m_App.platform.turns, 6) << "20 ms a frame: the sixth frame sees 100 ms";
}

TEST_F(ModalTest, ARunWithoutWindowOrPlatformIsRefused)
{
    zu::test::LogCapture log;
    EXPECT_EQ(m_Main->DoModal(nullptr), 0);
    EXPECT_TRUE(log.Contains("DoModal without a window"));

    const ProbeWindowPtr dialog = MakeDialog("dialog");
    m_App.platformLinked = false;
    EXPECT_EQ(m_Main->DoModal(dialog), 0);
    EXPECT_TRUE(log.Contains("no platform runs the loop"));
    EXPECT_EQ(m_Main->GetChildWindow(), nullptr);
    m_App.platformLinked = true;

    EXPECT_EQ(m_Main->DoModal(m_Main), 0) << "the main window's chain would hold itself";
    EXPECT_TRUE(log.Contains("it would hold itself"));
    EXPECT_EQ(m_App.platform.turns, 0);
}

} // namespace
