// The scroll bar: its value held in range, the thumb showing value and
// page, paging on the track, the end buttons, dragging the thumb, the wheel
// and its size.
#include "zu/gui/ScrollWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using zu::gui::CScrollWidget;
using zu::misc::Vector;
using zu::test::MouseDown;
using zu::test::MouseMove;
using zu::test::MouseUp;
using zu::test::MouseWheel;
using zu::test::SendMouse;

namespace {

// Buttons and thumb are 8 × 8 pictures of "states", the track the 12 × 12 "frame".
const char* const kTemplates =
    "<scroll_template id='bar' thumb_image='states' back_image='frame' top_image='states' bottom_image='states' "
    "sound_on_drag_and_drop='drag' sound_on_button_press='step' sound_on_set_value='page'/>"
    "<scroll_template id='flat' vertical='false' thumb_image='states' back_image='frame' top_image='states' "
    "bottom_image='states'/>";

// Each test loads a bar into a probe host, then drives it through its setters or through mouse
// events sent to the host, which reach the bar as its child. Results are read from the bar itself,
// from the actions the host records and from the recorded sounds.
class ScrollWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // A bar loaded from the node, the only child of the host, at the origin.
    boost::intrusive_ptr<CScrollWidget> Load(const std::string& node)
    {
        // The layout lives only until this method returns, while the bar is used long after, so
        // the bar has to take what it needs during Load.
        const zu::test::Layout layout(kTemplates, node);
        const boost::intrusive_ptr<CScrollWidget> bar(new CScrollWidget());
        bar->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(bar);
        return bar;
    }

    // A vertical bar whose track is 100 long, from y 8 to 108.
    boost::intrusive_ptr<CScrollWidget> LoadTall(const std::string& attributes)
    {
        const auto bar = Load("<scroll_widget id='bar' scroll_template='bar' " + attributes + "/>");
        // The two 8-pixel end buttons take 16 of the 116, which leaves the 100 of track that the
        // numbers in the tests build on.
        bar->SetSize(12, 116);
        return bar;
    }

    // Matches the whole string, so only a bar with the id 'bar' counts, which LoadTall gives and a
    // bare Load does not.
    int Reports() const
    {
        return int(std::count(m_Host->actions.begin(), m_Host->actions.end(), "value_changed:bar"));
    }

    // Declared before the guard that refers to it, so it is built first and destroyed last.
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    zu::test::SoundRecorder m_Sounds;
    // Much larger than the bar, so a point such as (200, 50) misses the bar but still lies within
    // the host.
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

// The value runs from 0 to maximum less page: a fresh bar has 1 − 1 = 0, the loaded one 10 − 4 =
// 6, so 9 is held at 6.
TEST_F(ScrollWidgetTest, TheValueStaysWithinTheMaximumLessThePage)
{
    CScrollWidget fresh;
    EXPECT_EQ(fresh.GetValue(), 0);
    EXPECT_EQ(fresh.GetMaxValue(), 1);
    EXPECT_EQ(fresh.GetPageSize(), 1);
    fresh.SetValue(0.5f);
    EXPECT_EQ(fresh.GetValue(), 0) << "a page that fills the range leaves no room";

    const auto bar = LoadTall("max_value='10' page_size='4'");
    // Drops whatever loading and sizing reported, so that the count below covers just the four
    // calls.
    m_Host->actions.clear();
    const struct
    {
        float set;
        float expected;
    } cases[] = {{-3, 0}, {9, 6}, {6, 6}, {2.5f, 2.5f}};
    for (const auto& c : cases) {
        bar->SetValue(c.set);
        EXPECT_EQ(bar->GetValue(), c.expected) << c.set;
    }
    EXPECT_EQ(Reports(), 4) << "every call reports, an unchanged value too";
}

// SetMaxValue scales the value by new over old maximum and then holds it in range, without a
// report. So 9 × 5 ÷ 10 = 4.5 is held at 5 − 1 = 4, and later 2 × 8 ÷ 5 = 3.2.
TEST_F(ScrollWidgetTest, ANewMaximumRescalesTheValueAndHoldsItInRange)
{
    const auto bar = LoadTall("max_value='10' page_size='1' value='9'");
    m_Host->actions.clear();
    bar->SetMaxValue(5);
    EXPECT_EQ(bar->GetMaxValue(), 5);
    EXPECT_EQ(bar->GetPageSize(), 1);
    EXPECT_EQ(bar->GetValue(), 4) << "4.5 lies past the end at 4";
    EXPECT_EQ(Reports(), 0);

    bar->SetValue(2);
    bar->SetMaxValue(8);
    EXPECT_EQ(bar->GetValue(), 3.2f) << "the same share of the longer range";
    // The maximum is not allowed below 1. With a page of 1 that leaves no range, so the value
    // drops to 0.
    bar->SetMaxValue(0.5f);
    EXPECT_EQ(bar->GetMaxValue(), 1);
    EXPECT_EQ(bar->GetValue(), 0);

    // The page is held between 1 and the maximum, so 0 becomes 1 and 20 becomes 10. Lowering the
    // maximum to 2 pulls a page of 3 down with it.
    bar->SetMaxValue(10);
    bar->SetPageSize(0);
    EXPECT_EQ(bar->GetPageSize(), 1);
    bar->SetPageSize(20);
    EXPECT_EQ(bar->GetPageSize(), 10);
    bar->SetPageSize(3);
    bar->SetMaxValue(2);
    EXPECT_EQ(bar->GetPageSize(), 2) << "the page never exceeds the maximum";
}

TEST_F(ScrollWidgetTest, TheThumbShowsPageAndValueAlongTheTrack)
{
    const auto bar = LoadTall("max_value='7' page_size='3'");
    EXPECT_EQ(bar->GetTrack()->GetOffset(), Vector<float>(0, 8));
    EXPECT_EQ(bar->GetTrack()->GetSize(), Vector<float>(12, 100));
    EXPECT_EQ(bar->GetBottomButton()->GetOffset(), Vector<float>(2, 108)) << "kept at the end by its anchor";
    EXPECT_EQ(bar->GetThumb()->GetSize(), Vector<float>(8, 43)) << "ceil(3 / 7 × 100)";
    // The thumb travels 100 − 43 = 57 pixels for values from 0 to 4, so 3.5 puts it at 8 + 49.875,
    // which lands on the whole pixel 58.
    bar->SetValue(3.5f);
    EXPECT_EQ(bar->GetThumb()->GetOffset(), Vector<float>(2, 58));
}

TEST_F(ScrollWidgetTest, ClicksOnTheTrackPageAndTheEndButtonsStep)
{
    const auto bar = LoadTall("max_value='10' page_size='4' button_value='2'");
    // The thumb covers y 8 to 48.
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(6, 80)));
    EXPECT_EQ(bar->GetValue(), 4) << "after the thumb: a page forward";
    // The page forward moved the thumb to y 48, from 8 + 4 ÷ 6 × 60, so a press at 20 now falls
    // before it.
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(6, 20)));
    EXPECT_EQ(bar->GetValue(), 0) << "before it: a page back";
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"page", "page"}));
    // Ends the press on the track before the buttons are tried.
    SendMouse(*m_Host, MouseUp, Vector<int>(6, 20));

    m_Sounds.played.clear();
    zu::test::Click(*m_Host, Vector<int>(6, 112));
    EXPECT_EQ(bar->GetValue(), 2) << "the bottom button steps forward";
    zu::test::Click(*m_Host, Vector<int>(6, 4));
    // The second click finds the value already at 0. It changes nothing but still plays the step
    // sound, hence three sounds for two changes.
    zu::test::Click(*m_Host, Vector<int>(6, 4));
    EXPECT_EQ(bar->GetValue(), 0) << "the top button steps back, down to 0";
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"step", "step", "step"}));

    EXPECT_FALSE(SendMouse(*m_Host, MouseDown, Vector<int>(60, 60))) << "outside the bar";
    EXPECT_EQ(bar->GetValue(), 0);
}

// The distance between the press and the thumb's top is kept for the whole drag. The thumb is 40
// long, so 60 pixels of travel stand for the 6 units of range.
TEST_F(ScrollWidgetTest, DraggingTheThumbFollowsTheMouseAnywhere)
{
    const auto bar = LoadTall("max_value='10' page_size='4'");
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(6, 10))) << "2 below the thumb's top";
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"drag"});
    const struct
    {
        Vector<int> to;
        float value;
    } moves[] = {
        {{6, 40}, 3},     // (40 − 2 − 8) × 6 / 60
        {{200, 50}, 4},   // outside the bar, heard in the broadcast pass
        {{6, 500}, 6},    // held at the end
        {{6, -100}, 0},
    };
    for (const auto& move : moves) {
        SendMouse(*m_Host, MouseMove, move.to);
        EXPECT_EQ(bar->GetValue(), move.value) << move.to.x << ", " << move.to.y;
    }
    // Returns the thumb from the end to value 3 before the release, so the later move to y 90
    // would show if the drag were still on.
    SendMouse(*m_Host, MouseMove, Vector<int>(6, 40));
    SendMouse(*m_Host, MouseUp, Vector<int>(6, 40));
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"drag", "drag"})) << "press and release";
    SendMouse(*m_Host, MouseMove, Vector<int>(6, 90));
    EXPECT_EQ(bar->GetValue(), 3) << "released: moves no longer drag";

    // A page equal to the maximum makes the thumb as long as the track: travel and range are both
    // 0, so a drag has no ratio to work with, and the value falls to 0.
    bar->SetPageSize(10);
    SendMouse(*m_Host, MouseDown, Vector<int>(6, 10));
    EXPECT_FALSE(bar->OnMouseMove(Vector<int>(6, 60), 0, false)) << "a thumb filling the track has nowhere to go";
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(ScrollWidgetTest, TheWheelMovesByItsFactorAndIsAlwaysTaken)
{
    const auto bar = LoadTall("max_value='10' page_size='4' value='6' mouse_wheel_k='3'");
    EXPECT_TRUE(SendMouse(*m_Host, MouseWheel, Vector<int>(6, 60), 0, 1));
    EXPECT_EQ(bar->GetValue(), 3) << "a turn up lowers the value";
    // Five turns down would add 5 × 3 = 15 to the 3, but the value is held at 10 − 4 = 6.
    SendMouse(*m_Host, MouseWheel, Vector<int>(6, 60), 0, -5);
    EXPECT_EQ(bar->GetValue(), 6);

    // The second bar is loaded at the same place, so the first must go or it could take the wheel
    // event instead.
    m_Host->RemoveAllWidgets();
    const auto still = LoadTall("max_value='10' page_size='4' value='6' mouse_wheel_k=''");
    EXPECT_TRUE(SendMouse(*m_Host, MouseWheel, Vector<int>(6, 60), 0, 1));
    EXPECT_EQ(still->GetValue(), 6) << "an empty factor is 0";
}

// Thickness is that of the 12-pixel track, the widest part, and the least length is 8 + 12 + 8 =
// 28. SetSize changes only the length: at 200 the flat bar has 200 − 16 = 184 of track and its end
// button at 192.
TEST_F(ScrollWidgetTest, ABarKeepsItsThicknessAndTheTemplateChoosesTheOrientation)
{
    const auto bar = Load("<scroll_widget scroll_template='bar'/>");
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetSize(), Vector<float>(12, 28)) << "widest part; buttons and the taller of thumb and track";
    bar->SetSize(40, 300);
    EXPECT_EQ(bar->GetSize(), Vector<float>(12, 300));

    const auto flat = Load("<scroll_widget scroll_template='flat'/>");
    EXPECT_FALSE(flat->IsVertical());
    EXPECT_EQ(flat->GetSize(), Vector<float>(28, 12));
    flat->SetSize(200, 50);
    EXPECT_EQ(flat->GetSize(), Vector<float>(200, 12));
    EXPECT_EQ(flat->GetTrack()->GetSize(), Vector<float>(184, 12));
    EXPECT_EQ(flat->GetBottomButton()->GetOffset(), Vector<float>(192, 2));
}

} // namespace
