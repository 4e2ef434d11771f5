// The tab widget: the tab row laid out from the offsets and the overlap,
// panels switched by their buttons and by script, and a second load.
#include "zu/gui/TabWidget.h"

#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CTabWidget;
using zu::gui::CWidget;
using zu::misc::Vector;

namespace {

// The tab offset of 10 and the overlap of 4 place button i at 10 + i × (width − 4), and the named
// insets reach each panel's content.
const char* const kTemplates =
    "<button_template id='tab' image='states' tile_step_x='8'/>"
    "<tab_template id='tabs' button_template='tab' back_image='frame' tab_offset_left='10' tab_space='4'>"
    "<named_object name='tab_insets'><insets left='2' top='3'/></named_object></tab_template>";

// The panels get the ids p0, p1 and so on, which the lookups by name rely on. A count of 0 gives
// an empty list, not a missing one.
std::string Tabs(int count)
{
    std::string tabs = "<named_object name='tabs'><tabs>";
    for (int i = 0; i < count; ++i)
        tabs += "<tab id='p" + std::to_string(i) + "' caption='T' width='60' height='40'/>";
    return tabs + "</tabs></named_object>";
}

// Loads a tab widget into a probe host that records its actions. Panels are then switched through
// the button action or by SelectPanel.
class TabWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    boost::intrusive_ptr<CTabWidget> Load(const std::string& attributes, int tabs)
    {
        const zu::test::Layout layout(kTemplates, "<tab_widget id='tw' tab_template='tabs' " + attributes + ">" +
                                                      Tabs(tabs) + "</tab_widget>");
        const boost::intrusive_ptr<CTabWidget> widget(new CTabWidget());
        widget->Load(layout.Node(), layout.Templates());
        // Loaded twice on purpose, so every test works on a reloaded widget. If panels were added
        // instead of replaced, three tabs would give six.
        widget->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(widget);
        m_Host->actions.clear();
        return widget;
    }

    // Either flag alone makes a panel count as not shown.
    static bool Shown(const CWidget* widget)
    {
        return !(widget->GetFlags() & (CWidget::FlagHidden | CWidget::FlagDisabled));
    }

    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

TEST_F(TabWidgetTest, TabsRunAlongTheTopWithTheirOverlap)
{
    const auto widget = Load("", 3);
    ASSERT_EQ(widget->EnumPanels(), 3u) << "a second load replaces the panels";
    const float width = widget->GetPanelButton(0)->GetSize().x;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(widget->GetPanelButton(i)->GetOffset().x, 10 + i * (width - 4)) << i;
    const float buttonHeight = widget->GetPanelButton(0)->GetSize().y;
    // The contents start right below the button row, so the widget's height is that of the content
    // plus one button.
    EXPECT_EQ(widget->GetPanelContent(0)->GetOffset(), Vector<float>(0, buttonHeight));
    EXPECT_EQ(widget->GetPanelContent(1)->GetSize(), widget->GetPanelContent(2)->GetSize());
    EXPECT_EQ(widget->GetSize().y, widget->GetPanelContent(2)->GetSize().y + buttonHeight);
    EXPECT_EQ(widget->GetBackground()->GetOffset().y, buttonHeight);
    // The first value is the left inset and the third the top one, as the template sets them.
    EXPECT_EQ(widget->GetPanelContent(0)->GetInsets(), zu::gui::FloatInsets(2, 0, 3, 0));
}

TEST_F(TabWidgetTest, ButtonsSwitchThePanels)
{
    const auto widget = Load("", 3);
    EXPECT_EQ(widget->GetSelectedPanel(), 0);
    EXPECT_TRUE(Shown(widget->GetPanelContent(0)));
    EXPECT_FALSE(Shown(widget->GetPanelContent(1)));
    // The selected button lies above its neighbours, which overlap it by 4 pixels.
    EXPECT_EQ(static_cast<CWidget*>(widget->GetPanelButton(0))->GetLayer(), CWidget::LayerAlwaysOnTop);

    // Hands the widget the action directly, as if the third button had reported a press.
    widget->OnChildAction("pressed", static_cast<CWidget*>(widget->GetPanelButton(2)));
    EXPECT_EQ(widget->GetSelectedPanel(), 2);
    EXPECT_TRUE(Shown(widget->GetPanelContent(2)));
    EXPECT_FALSE(Shown(widget->GetPanelContent(0)));
    EXPECT_EQ(static_cast<CWidget*>(widget->GetPanelButton(0))->GetLayer(), 5u) << "n + 2 again";
    // The press itself is passed on to the host before the selection is reported.
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"pressed:tabs", "panel_selected:tw"}));

    m_Host->actions.clear();
    // Panel 2 is already selected, and 3 and −1 are outside 0 to 2, so none of these calls reports
    // anything.
    widget->SelectPanel(2);
    widget->SelectPanel(3);
    widget->SelectPanel(-1);
    EXPECT_TRUE(m_Host->actions.empty());
    EXPECT_EQ(widget->GetPanelNumber("p1"), 1);
    EXPECT_EQ(widget->GetPanelNumber("none"), -1);
    EXPECT_EQ(widget->GetPanelContent("p1"), widget->GetPanelContent(1));
    EXPECT_EQ(widget->GetPanelContent(-1), nullptr);
}

// Three tabs have the numbers 0 to 2, so 3 selects nothing and the selection reads −1. Without
// tabs the widget has no size and no background, although its template names a background picture.
TEST_F(TabWidgetTest, ASelectionBeyondTheTabsLeavesEveryPanelHidden)
{
    const auto widget = Load("selected='3'", 3);
    EXPECT_EQ(widget->GetSelectedPanel(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Shown(widget->GetPanelContent(i)));
    const auto none = Load("", 0);
    EXPECT_EQ(none->GetPreferredSize(), Vector<float>(0, 0));
    EXPECT_FALSE(none->GetBackground());
}

} // namespace
