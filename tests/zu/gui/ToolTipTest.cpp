// The tooltip helper on a hand-stepped clock: the tooltip shows after the
// pointer has rested more than 500 ms, below the pointer, in the top window
// only, once per hover, and hides when the pointer leaves.
#include "zu/gui/ToolTipHelperWidget.h"

#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/FakeApplication.h"
#include "zu/gui/Window.h"

#include <gtest/gtest.h>

using zu::gui::CBaseWidget;
using zu::misc::Vector;

namespace {

class ToolTipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        zu::test::GuiResourcesFolder();
        const zu::test::Layout layout("<label_template id='plain' font='small'/>"
                                      "<window_template id='tipped' label_template='plain'/>",
                                      "<window window_template='tipped' width='400' height='300'/>");
        m_Window->Load(layout.Node(), layout.Templates());
        m_Window->AddWidget(m_Target);
        m_Target->AddToolTip(L"Hello");
        m_Application.manager.SetMainWindow(m_Window);
        // Frames until the time manager's time is past its start.
        for (int frame = 0; frame < 3; ++frame)
            m_Application.Update();
    }

    void Move(int x, int y) { m_Application.manager.OnMouseMove(Vector<int>(x, y), 0); }
    // Frames that move the clock by the span in total; after each step of
    // the time manager the widgets update.
    void Wait(int milliseconds, int frame = 100)
    {
        for (int waited = 0; waited < milliseconds; waited += frame) {
            m_Application.clock.Advance(std::min(frame, milliseconds - waited));
            zu::core::g_TimeManager::Instance().Update();
            m_Application.manager.Update();
        }
    }
    bool Shown() const { return !(m_Window->GetToolTipLabel()->GetFlags() & CBaseWidget::FlagHidden); }

    zu::test::FakeApplication m_Application;
    const boost::intrusive_ptr<zu::gui::CWindow> m_Window{new zu::gui::CWindow()};
    const zu::test::ProbePtr m_Target = zu::test::MakeProbe("target", 100, 100, 50, 50);
};

TEST_F(ToolTipTest, ItShowsAfterTheDelayAndNotAMillisecondBefore)
{
    Move(118, 108);
    Move(120, 110);
    Wait(500);
    EXPECT_FALSE(Shown()) << "500 ms is not more than the delay";
    Wait(1);
    ASSERT_TRUE(Shown());
    // The last point before the delay ran out, 30 below; "Hello" is 30 wide.
    EXPECT_EQ(std::wstring(m_Window->GetToolTipLabel()->GetText()), L"Hello");
    EXPECT_EQ(m_Window->GetToolTipLabel()->GetOffset(), Vector<float>(105, 140));

    Move(140, 130);
    Wait(1000);
    EXPECT_EQ(m_Window->GetToolTipLabel()->GetOffset(), Vector<float>(105, 140)) << "one tooltip per hover";
    Move(10, 10);
    EXPECT_FALSE(Shown()) << "leaving hides it";

    Move(120, 110);
    Wait(500);
    EXPECT_FALSE(Shown()) << "coming back waits again";
    Wait(1);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, LeavingBeforeTheDelayCancelsIt)
{
    Move(120, 110);
    Wait(300);
    Move(10, 10);
    Wait(1000);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, AWindowUnderAModalWindowShowsNoTooltipUntilThePointerComesBack)
{
    Move(120, 110);
    const boost::intrusive_ptr<zu::gui::CWindow> modal(new zu::gui::CWindow());
    m_Window->AddChildWindow(modal);
    Wait(600);
    EXPECT_FALSE(Shown());
    m_Window->RemoveChildWindow();
    Move(121, 110);
    Wait(600);
    EXPECT_FALSE(Shown()) << "this hover had its chance";
    Move(10, 10);
    Move(120, 110);
    Wait(600);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, WithoutAnApplicationNothingIsShown)
{
    Move(120, 110);
    zu::gui::SetApplicationLink(nullptr);
    Wait(600);
    zu::gui::SetApplicationLink(&m_Application);
    EXPECT_FALSE(Shown());
}

} // namespace
