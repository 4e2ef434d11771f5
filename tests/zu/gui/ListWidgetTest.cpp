// The list widget: rows and the scroll bar counted in lines, hover and
// selection colours under the mouse with and without scrolling, the wheel,
// and the selection following removed lines.
#include "zu/gui/ListWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CListWidget;
using zu::misc::Vector;
using zu::test::MouseDown;
using zu::test::MouseMove;
using zu::test::MouseWheel;
using zu::test::SendMouse;

namespace {

// Lines are 10 high (the font's 8 and label insets of 1 and 1) below a top
// inset of 5; the list makes room for three.
const char* const kTemplates =
    "<scroll_template id='bar' thumb_image='states' back_image='frame' top_image='states' bottom_image='states'/>"
    "<list_template id='plain' font='small' background='frame' scroll_template='bar' sound_on_select='pick' "
    "color_text_normal='#255 10 10 10' color_text_selected='#255 20 20 20' color_text_over='#255 30 30 30' "
    "color_selection='#255 40 40 40'><insets left='3' top='5' bottom='5'/><label_insets top='1' bottom='1'/>"
    "</list_template>"
    "<list_template id='fontless' background='frame'/>";

// Builds the rows as XML, named by letter: Lines(2) holds La and Lb. The count must stay within 26
// for the names to remain letters.
std::string Lines(int count)
{
    std::string strings = "<strings>";
    for (int i = 0; i < count; ++i)
        strings += "<string text='L" + std::string(1, char('a' + i)) + "'/>";
    return strings + "</strings>";
}

class ListWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // Loads a list of the given number of lines and puts it in the host. The look is the id of a
    // list template, and extra is pasted in as further attributes. A second call in the same test
    // adds another list beside the first.
    boost::intrusive_ptr<CListWidget> Load(int lines, const char* look = "plain", const char* extra = "")
    {
        const zu::test::Layout layout(kTemplates, std::string("<list_widget id='list' list_template='") + look +
                                                      "' list_height='3' " + extra + ">" + Lines(lines) +
                                                      "</list_widget>");
        const boost::intrusive_ptr<CListWidget> list(new CListWidget());
        list->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(list);
        // Cleared last, so that a test sees only the actions it causes itself and not those of the
        // setup.
        m_Host->actions.clear();
        return list;
    }

    // The templates give all three channels of a colour the same value, so red alone tells the
    // states apart: 10 is normal, 20 selected and 30 under the mouse.
    static int Channel(const CListWidget& list, unsigned long line)
    {
        return list.GetLineWidget(line)->GetColor().r;
    }

    // Must be declared before the guard that is built from it: members are made in this order and
    // destroyed in reverse, so the clock outlasts its guard.
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    zu::test::SoundRecorder m_Sounds;
    // Large enough that a point can lie inside the host and still be off the list.
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

TEST_F(ListWidgetTest, TheScrollBarShowsWhenTheLinesDoNotFit)
{
    const auto list = Load(3);
    EXPECT_EQ(list->GetLineHeight(), 10);
    // Three lines of 10 plus the top and bottom insets of 5 each.
    EXPECT_EQ(list->CalcHeightToFitLines(3), 40);
    EXPECT_EQ(list->GetSize().y, 40) << "room for three lines within the insets";
    EXPECT_EQ(list->GetSelectedLine(), 0) << "loading selects the first line";
    const auto& bar = list->GetScroll();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->GetFlags() & CBaseWidget::FlagHidden) << "three lines in room for three";
    // The bar counts in lines, not pixels. It still shows when the lines exactly fill the page,
    // and hides once there are fewer.
    EXPECT_EQ(bar->GetMaxValue(), 3);
    EXPECT_EQ(bar->GetPageSize(), 3);
    // A visible bar takes its width from the background, and a hidden one gives it back, as the
    // check after the removal shows.
    EXPECT_EQ(list->GetBackground()->GetSize().x, list->GetSize().x - bar->GetSize().x);

    list->RemoveLine(2);
    EXPECT_TRUE(bar->GetFlags() & CBaseWidget::FlagHidden);
    EXPECT_TRUE(bar->GetFlags() & CBaseWidget::FlagDisabled);
    EXPECT_EQ(list->GetBackground()->GetSize().x, list->GetSize().x);
    // The top inset of 5 plus one line of 10.
    EXPECT_EQ(list->GetLineWidget(1)->GetOffset(), Vector<float>(0, 15));

    // Without a font there is no line height, so lines are neither loaded nor added, and the
    // height is 0 rather than the insets alone.
    const auto fontless = Load(3, "fontless");
    EXPECT_EQ(fontless->EnumLines(), 0u) << "no font, no lines";
    fontless->AddLine(L"x");
    EXPECT_EQ(fontless->EnumLines(), 0u);
    EXPECT_EQ(fontless->CalcHeightToFitLines(3), 0);
}

TEST_F(ListWidgetTest, HoverAndClicksFindTheLineUnderTheMouseAsTheListScrolls)
{
    const auto list = Load(5);
    EXPECT_EQ(list->GetListColor(CListWidget::ListColorSelection).g, 40);
    const struct
    {
        float scroll;
        int y;
        int over;
    } cases[] = {
        {0, 12, 0}, {0, 17, 1}, {0, 4, -1}, // the top inset is no line
        {2, 17, 3}, {2, 30, 4}, {2, 12, 2},
    };
    for (const auto& c : cases) {
        list->GetScroll()->SetValue(c.scroll);
        EXPECT_EQ(list->GetScrollOffset(), c.scroll * 10);
        SendMouse(*m_Host, MouseMove, Vector<int>(10, c.y));
        EXPECT_EQ(list->GetOverLine(), c.over) << "scrolled " << c.scroll << ", y " << c.y;
    }
    // Scrolled by two lines: the selected line, the mouse over a line, the
    // colour of one line (red channel).
    const struct
    {
        const char* what;
        int selected;
        int y;
        unsigned long line;
        int colour;
    } colours[] = {
        {"hover colour", 0, 17, 3, 30},
        {"selected colour", 0, 17, 0, 20},
        {"normal colour", 0, 17, 1, 10},
        // Only the selected colour is chosen to read on the highlight.
        {"the selected line under the mouse keeps the selected colour", 2, 12, 2, 20},
    };
    for (const auto& c : colours) {
        // Scroll, selection and mouse are set anew for each row, so no row depends on what the one
        // before left behind.
        list->GetScroll()->SetValue(2);
        list->SelectLine(c.selected, false);
        SendMouse(*m_Host, MouseMove, Vector<int>(10, c.y));
        EXPECT_EQ(Channel(*list, c.line), c.colour) << c.what;
    }
    list->SelectLine(0, false);
    SendMouse(*m_Host, MouseMove, Vector<int>(300, 300));
    EXPECT_EQ(list->GetOverLine(), -1) << "the broadcast pass sees the mouse leave";

    m_Host->actions.clear();
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(10, 17)));
    EXPECT_EQ(list->GetSelectedLine(), 3);
    EXPECT_EQ(m_Host->actions, std::vector<std::string>{"line_selected:list"});
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"pick"});
    m_Host->actions.clear();
    list->GetScroll()->SetValue(0);
    // Moving the bar can itself send an action to the host, so the record is emptied after the
    // scroll and before the click under test.
    m_Host->actions.clear();
    // At y 2 the click falls in the top inset: the list takes it, but neither reports nor changes
    // the selection.
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(10, 2))) << "a click beside the lines is taken";
    EXPECT_TRUE(m_Host->actions.empty());
    EXPECT_EQ(list->GetSelectedLine(), 3);
}

TEST_F(ListWidgetTest, TheWheelScrollsByLinesWithinTheBarsLimits)
{
    const auto list = Load(5);
    const struct
    {
        int delta;
        float value;
    } turns[] = {{-1, 1}, {-5, 2}, {1, 1}, {3, 0}};
    for (const auto& turn : turns) {
        EXPECT_TRUE(SendMouse(*m_Host, MouseWheel, Vector<int>(10, 20), 0, turn.delta));
        EXPECT_EQ(list->GetScroll()->GetValue(), turn.value) << turn.delta;
        EXPECT_EQ(list->GetScrollOffset(), turn.value * 10);
    }
    // Each of the four turns changes the value, including those cut short at a limit, so each
    // sends one action.
    EXPECT_EQ(m_Host->actions.size(), 4u) << "the bar's value_changed reaches the list's parent";

    const auto hidden = Load(2);
    const auto& bar = *hidden->GetScroll();
    ASSERT_TRUE(bar.GetFlags() & CBaseWidget::FlagHidden);
    for (const int delta : {-1, -1, 1}) {
        EXPECT_TRUE(SendMouse(*m_Host, MouseWheel, Vector<int>(10, 20), 0, delta)) << "taken while the bar is hidden";
        EXPECT_GE(bar.GetValue(), 0);
        // Together with the check for 0 above, this needs the maximum to be no less than the page
        // size, even with only two lines in room for three.
        EXPECT_LE(bar.GetValue(), bar.GetMaxValue() - bar.GetPageSize()) << "within the bar's current limits";
    }
}

TEST_F(ListWidgetTest, TheSelectionFollowsRemovedLines)
{
    const auto list = Load(5);
    list->SelectLine(2, false);
    const struct
    {
        unsigned long remove;
        int selected;
        size_t reports;
    } cases[] = {
        {7, 2, 0}, // no such line
        {4, 2, 0}, // below the selection
        {0, 1, 1}, // above it: moves up
        {1, -1, 1}, // the selected line
    };
    for (const auto& c : cases) {
        m_Host->actions.clear();
        list->RemoveLine(c.remove);
        EXPECT_EQ(list->GetSelectedLine(), c.selected) << c.remove;
        EXPECT_EQ(m_Host->actions.size(), c.reports) << c.remove;
    }
    EXPECT_EQ(list->EnumLines(), 2u);
    EXPECT_EQ(list->GetLine(1), L"Ld");
    EXPECT_EQ(list->FindLine(L"Ld"), 1);
    // An index past the end gives an empty string, as it would for a line without text.
    EXPECT_EQ(list->GetLine(9), L"");

    m_Host->actions.clear();
    // Two lines are left, so index 2 is the first one past the end.
    list->SelectLine(2, true);
    EXPECT_TRUE(m_Host->actions.empty()) << "past the end: nothing";
    list->SelectLine(1, true);
    list->ClearLines();
    // After clearing, the selected index can name a line that is not there, so it has to be
    // compared with the number of lines before use.
    EXPECT_EQ(list->GetSelectedLine(), 1) << "kept until a line has that index again";
}

} // namespace
