// The check box and the radio group: toggling with its actions and sounds,
// the check mark's fade on a stepped clock, the layout of label and box,
// hovering, and the group's single selection in columns.
#include "zu/gui/CheckboxWidget.h"
#include "zu/gui/RadioButtonGroupWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CCheckboxWidget;
using zu::gui::CRadioButtonGroupWidget;
using zu::misc::Vector;
using zu::test::MouseDown;
using zu::test::MouseMove;
using zu::test::SendMouse;

namespace {

// Boxes are the 12 × 12 "frame"; the label "AB" is 12 wide in "small".
const char* const kTemplates =
    "<checkbox_template id='fading' box_image='frame' check_image='tip' gray_box_image='frame' "
    "gray_check_image='tip' font='small' indent='4' text_loc='left' check_time='300' sound_on_check='click' "
    "sound_on_check_true='on' sound_on_check_false='off'/>"
    "<checkbox_template id='plain' box_image='frame' check_image='tip' font='small'/>";

// Lists of two or more stand in extra parentheses inside the EXPECT macros, since the preprocessor
// would take a comma between braces for the end of an argument.
typedef std::vector<std::string> Heard;

class CheckboxWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // Serves the check box and the radio group alike; a widget type needs a default constructor
    // and a Load taking the node and the templates.
    template <class Widget>
    boost::intrusive_ptr<Widget> Load(const std::string& node)
    {
        const zu::test::Layout layout(kTemplates, node);
        const boost::intrusive_ptr<Widget> widget(new Widget());
        widget->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(widget);
        // Drops whatever loading and attaching reported, so that a test sees only the actions it
        // causes itself.
        m_Host->actions.clear();
        return widget;
    }

    // Runs the clock and then one widget pass.
    void Run(int milliseconds)
    {
        zu::test::RunFrames(m_Clock, milliseconds);
        m_Host->Update();
    }

    static int MarkAlpha(const CCheckboxWidget& box) { return box.GetCheck()->GetColor().a; }
    // Tells of the hidden flag and not of the alpha: a mark faded to 0 still counts as shown.
    static bool Shown(const CBaseWidget& part) { return !(part.GetFlags() & CBaseWidget::FlagHidden); }

    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    zu::test::SoundRecorder m_Sounds;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

TEST_F(CheckboxWidgetTest, AClickTogglesReportsAndPlaysItsSounds)
{
    const auto box = Load<CCheckboxWidget>("<checkbox_widget id='box' checkbox_template='fading' text='AB'/>");
    EXPECT_FALSE(box->IsChecked());
    // The label is on the left in "fading", so the box spans x 16 to 28 and (20, 5) lands on it.
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(20, 5)));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->OnMouseDown(Vector<int>(20, 5), CBaseWidget::RightButton, 0, false)) << "any button";
    EXPECT_FALSE(box->IsChecked());
    // Each toggle plays two sounds: first the common one, then the one for the new state.
    EXPECT_EQ(m_Sounds.played, (Heard{"click", "on", "click", "off"}));
    EXPECT_EQ(m_Host->actions, (Heard{"check_changed:box", "check_changed:box"}));

    m_Host->actions.clear();
    // The second argument asks for a report. The box is unchecked already, so neither call changes
    // it, and of the two only the first is heard.
    box->Check(false, true);
    box->Check(false, false);
    EXPECT_EQ(m_Host->actions, Heard{"check_changed:box"}) << "reported unchanged, silent without notify";

    // The unspecified state counts as unchecked and swaps the ordinary box for the gray one, until
    // a click settles it.
    box->SetUnspecifiedState();
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(Shown(*box->GetBox()));
    EXPECT_TRUE(Shown(*box->GetGrayBox()));
    SendMouse(*m_Host, MouseDown, Vector<int>(20, 5));
    EXPECT_TRUE(box->IsChecked()) << "an unspecified box becomes checked";
    EXPECT_TRUE(Shown(*box->GetBox()));
    EXPECT_FALSE(Shown(*box->GetGrayBox()));
}

TEST_F(CheckboxWidgetTest, TheMarkFadesOverTheCheckTime)
{
    const auto box = Load<CCheckboxWidget>("<checkbox_widget checkbox_template='fading' text='AB'/>");
    Run(0);
    EXPECT_EQ(MarkAlpha(*box), 0);
    box->Check(true, false);
    // The runs add up: 60 of 300 ms give 255 × 0.2 = 51, 150 ms give 127.5, cut to 127, and 300 ms
    // give 255. The last run goes past the end and must change nothing.
    const struct
    {
        int run;
        int alpha;
    } checking[] = {{60, 51}, {90, 127}, {150, 255}, {200, 255}};
    for (const auto& step : checking) {
        Run(step.run);
        EXPECT_EQ(MarkAlpha(*box), step.alpha) << "checking, after " << step.run;
    }
    box->Check(false, false);
    // Fading out takes the same time: half of 300 ms leads back to 127, and the 400 ms that follow
    // overshoot and stop at 0.
    Run(150);
    EXPECT_EQ(MarkAlpha(*box), 127);
    Run(400);
    EXPECT_EQ(MarkAlpha(*box), 0);
    EXPECT_TRUE(Shown(*box->GetCheck())) << "a fading mark is never hidden";

    // This template sets no check time, so the mark is at full alpha straight after loading, with
    // no frame run.
    const auto plain = Load<CCheckboxWidget>("<checkbox_widget checkbox_template='plain' checked='true'/>");
    EXPECT_EQ(plain->GetCheckTime(), 0);
    EXPECT_TRUE(Shown(*plain->GetCheck()));
    EXPECT_EQ(MarkAlpha(*plain), 255);
    plain->Check(false, false);
    EXPECT_FALSE(Shown(*plain->GetCheck())) << "without a check time the mark switches at once";
}

TEST_F(CheckboxWidgetTest, TheLabelStandsBesideTheBox)
{
    const auto left = Load<CCheckboxWidget>("<checkbox_widget checkbox_template='fading' text='AB'/>");
    EXPECT_EQ(left->GetLabel()->GetOffset(), Vector<float>(0, 0));
    // The label's width 12 and the indent 4 put the box at 16; its own 12 bring the whole to 28.
    EXPECT_EQ(left->GetBox()->GetOffset(), Vector<float>(16, 0));
    EXPECT_EQ(left->GetSize(), Vector<float>(28, 12));

    const auto right = Load<CCheckboxWidget>("<checkbox_widget checkbox_template='plain' text='AB'/>");
    // Without a text location the box comes first, and without an indent the label follows
    // directly at 12.
    EXPECT_EQ(right->GetBox()->GetOffset(), Vector<float>(0, 0));
    EXPECT_EQ(right->GetLabel()->GetOffset(), Vector<float>(12, 0));
    right->SetTextLocation(5);
    EXPECT_EQ(right->GetLabel()->GetOffset(), Vector<float>(12, 0)) << "larger locations are ignored";
}

TEST_F(CheckboxWidgetTest, HoveringReportsEnteringAndLeavingOnce)
{
    const auto box = Load<CCheckboxWidget>("<checkbox_widget id='box' checkbox_template='plain' text='AB'/>");
    // Two points on the widget, then two off it: the second of each pair must add no action.
    for (const Vector<int> at : {Vector<int>(3, 3), Vector<int>(5, 5), Vector<int>(100, 5), Vector<int>(120, 5)})
        SendMouse(*m_Host, MouseMove, at);
    EXPECT_EQ(m_Host->actions, (Heard{"overed:box", "lost_over:box"}));
}

// Buttons of the "plain" box captioned with one letter: 18 × 12 each.
std::string Group(int buttons, const char* attributes)
{
    // The attributes go into the tag as they are, so a test may pass several, or an empty string
    // to get the defaults.
    std::string node = std::string("<radio_group_widget id='group' checkbox_template='plain' ") + attributes +
                       "><buttons>";
    for (int i = 0; i < buttons; ++i)
        node += "<button caption='" + std::string(1, char('A' + i)) + "'/>";
    return node + "</buttons></radio_group_widget>";
}

TEST_F(CheckboxWidgetTest, ARadioGroupKeepsOneButtonCheckedInColumns)
{
    const auto group = Load<CRadioButtonGroupWidget>(Group(5, "columns_count='2' checked='true'"));
    ASSERT_EQ(group->GetButtons().size(), 5u);
    EXPECT_EQ(group->GetChecked(), -1) << "loading checks nothing";
    // The columns fill from top to bottom: five buttons in two columns make three rows, the second
    // column holding the last two. It starts at 28, which is 10 past the first column's 18, so the
    // group measures 28 + 18 = 46 by 3 × 12 = 36.
    const Vector<float> places[] = {{0, 0}, {0, 12}, {0, 24}, {28, 0}, {28, 12}};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(group->GetButtons()[i]->GetOffset(), places[i]) << i;
    EXPECT_EQ(group->GetSize(), Vector<float>(46, 36));

    // y 14 falls in the second row, 12 to 24. In the first column that is button 1; at x 30, in
    // the second column, it is button 3 + 1 = 4.
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(2, 14)));
    EXPECT_EQ(group->GetChecked(), 1);
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(30, 14)));
    EXPECT_EQ(group->GetChecked(), 4);
    EXPECT_FALSE(group->GetButtons()[1]->IsChecked());
    EXPECT_FALSE(SendMouse(*m_Host, MouseDown, Vector<int>(30, 14))) << "the checked button again";
    // Onto a button and off again: hovering must not reach the host as an action either.
    SendMouse(*m_Host, MouseMove, Vector<int>(2, 2));
    SendMouse(*m_Host, MouseMove, Vector<int>(300, 300));
    EXPECT_EQ(m_Host->actions, (Heard{"change_checked:group", "change_checked:group"}))
        << "the buttons' own actions stop at the group";

    m_Host->actions.clear();
    // Button 4 is checked already, so this is silent. Then -1 clears the selection and is
    // reported, and 5 is past the last index and ignored.
    group->Check(4);
    group->Check(-1);
    group->Check(5);
    EXPECT_EQ(m_Host->actions, Heard{"change_checked:group"});
    EXPECT_EQ(group->GetChecked(), -1);
}

TEST_F(CheckboxWidgetTest, ARadioGroupWithoutACheckTimeShowsItsSelection)
{
    const auto group = Load<CRadioButtonGroupWidget>(Group(3, ""));
    EXPECT_EQ(group->GetColumnsCount(), 1u);
    group->Check(1);
    // The marks are read after a widget pass, which has to leave the chosen one at full alpha and
    // the others at 0.
    Run(20);
    EXPECT_EQ(MarkAlpha(*group->GetButtons()[1]), 255);
    EXPECT_EQ(MarkAlpha(*group->GetButtons()[0]), 0);

    // A column count of 0 is treated as 1, so two buttons stand one above the other: 18 wide and 2
    // × 12 = 24 high.
    const zu::test::Layout again(kTemplates, Group(2, "columns_count='0'"));
    group->Load(again.Node(), again.Templates());
    int children = 0;
    for (auto child = group->GetWidgets(); !child.IsEnd(); child.Next())
        ++children;
    EXPECT_EQ(children, 2) << "a second load replaces the buttons";
    EXPECT_EQ(group->GetSize(), Vector<float>(18, 24)) << "one column";
}

} // namespace
