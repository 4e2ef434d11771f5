// The combo box: the chosen line in the label, the list opened and closed
// by the label, the open button and presses elsewhere, a line chosen by the
// mouse, and the selection set by script with and without a report.
#include "zu/gui/ComboBoxWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CComboBoxWidget;
using zu::misc::Vector;
using zu::test::MouseDown;
using zu::test::SendMouse;

namespace {

// The button row is 8 high; the list below it shows lines 10 high from a
// top inset of 5.
const char* const kTemplates =
    "<button_template id='open' image='states' tile_step_x='8'/>"
    "<list_template id='plain' font='small' background='frame'><insets left='3' top='5' bottom='5'/>"
    "<label_insets top='1' bottom='1'/></list_template>"
    "<combobox_template id='combo' button_template='open' list_template='plain' back_image='frame' "
    "sound_on_open='unfold' sound_on_select='choose'/>";

// Load puts one box into a probe host at the window's origin, so a press sent to the host hits the
// box at the same coordinates. Actions that climb from the box end in m_Host->actions and sounds
// in m_Sounds.played, and the tests compare those two lists with the box's own state.
class ComboBoxWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // The extra text is spliced into the opening tag, so it has to be whole attributes such as
    // selected='1'. The box always gets the three lines La, Lb and Lc.
    boost::intrusive_ptr<CComboBoxWidget> Load(const char* extra = "")
    {
        const zu::test::Layout layout(kTemplates, std::string("<combobox_widget id='box' combobox_template='combo' "
                                                              "list_height='3' ") +
                                                      extra +
                                                      "><strings><string text='La'/><string text='Lb'/>"
                                                      "<string text='Lc'/></strings></combobox_widget>");
        const boost::intrusive_ptr<CComboBoxWidget> box(new CComboBoxWidget());
        box->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(box);
        // Both records are emptied after the box joins the host, so a test sees only what its own
        // steps cause.
        m_Host->actions.clear();
        m_Sounds.played.clear();
        return box;
    }

    zu::test::ManualTimeClock m_Clock;
    // The guard is built from the clock, so the clock must be declared first; it is then also
    // destroyed last.
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    zu::test::SoundRecorder m_Sounds;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

TEST_F(ComboBoxWidgetTest, ALoadedBoxShowsTheFirstLineWithTheListClosed)
{
    const auto box = Load();
    EXPECT_EQ(box->GetValue(), L"La");
    EXPECT_FALSE(box->IsListShown());
    EXPECT_EQ(box->GetSize().y, 8);
    box->SetSize(box->GetSize().x, 100);
    EXPECT_EQ(box->GetSize().y, 8) << "the height follows the button row";
    EXPECT_EQ(box->EnumLines(), 3u);
}

TEST_F(ComboBoxWidgetTest, TheLabelOpensAndClosesTheList)
{
    const auto box = Load();
    SendMouse(*m_Host, MouseDown, Vector<int>(2, 2));
    EXPECT_TRUE(box->IsListShown());
    // The open box grows by the list's height, which is why the list's offset is exactly the 8 of
    // the button row.
    EXPECT_EQ(box->GetSize().y, 8 + box->GetList()->GetSize().y);
    EXPECT_EQ(box->GetList()->GetOffset(), Vector<float>(0, 8));
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"list_showed:box"}));
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"unfold"}));
    SendMouse(*m_Host, MouseDown, Vector<int>(2, 2));
    EXPECT_FALSE(box->IsListShown());
    EXPECT_EQ(m_Host->actions.size(), 1u) << "closing reports nothing";

    box->OnChildAction("pressed", box->GetOpenButton().get());
    EXPECT_TRUE(box->IsListShown()) << "the open button toggles the list";
    // The point lies inside the 400 x 400 host but outside the box.
    SendMouse(*m_Host, MouseDown, Vector<int>(300, 300));
    EXPECT_FALSE(box->IsListShown()) << "a press elsewhere in the window closes it";
}

TEST_F(ComboBoxWidgetTest, ChoosingALineClosesTheListAndShowsIt)
{
    const auto box = Load();
    box->ShowList(true);
    m_Host->actions.clear();
    // The y is 8 for the button row, 5 for the list's top inset and 15 into the lines. Lines are
    // 10 high, so 15 falls into the second one, index 1.
    SendMouse(*m_Host, MouseDown, Vector<int>(4, 8 + 5 + 15));
    EXPECT_FALSE(box->IsListShown());
    EXPECT_EQ(box->GetSelectedLine(), 1);
    EXPECT_EQ(box->GetValue(), L"Lb");
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"line_selected:combo", "line_selected:box"}))
        << "from the list, then from the box";
    EXPECT_FALSE(m_Sounds.played.empty());
    // Only the last sound is compared, so one played by opening the list does not matter.
    EXPECT_EQ(m_Sounds.played.back(), "choose");
}

TEST_F(ComboBoxWidgetTest, SelectingByScript)
{
    const auto box = Load("selected='1'");
    EXPECT_EQ(box->GetValue(), L"Lb");
    box->ShowList(true);
    m_Host->actions.clear();
    box->SelectLine(2, false);
    EXPECT_EQ(box->GetValue(), L"Lc");
    EXPECT_FALSE(box->IsListShown());
    EXPECT_TRUE(m_Host->actions.empty());
    // With three lines the valid indices end at 2. An index of 5 keeps the old selection and
    // reports nothing.
    box->SelectLine(5, true);
    EXPECT_EQ(box->GetSelectedLine(), 2);
    EXPECT_TRUE(m_Host->actions.empty());
    box->SelectLine(5, false);
    EXPECT_EQ(box->GetValue(), L"Lc");
    // The label accepts a text that is not among the lines.
    box->SetValue(L"free");
    EXPECT_EQ(box->GetValue(), L"free");
    box->ClearLines();
    EXPECT_EQ(box->GetValue(), L"");
    // The list was still empty after SelectLine(5, true), so both reports come from the three
    // calls after it.
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"line_selected:box", "line_selected:box"}));
}

} // namespace
