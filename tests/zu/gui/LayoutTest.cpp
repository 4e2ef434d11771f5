/*
 * Checks how a widget tree is built from XML and laid out. The fixture wraps a node with a fixed
 * set of templates, lets a host widget load it, and the tests then read back ids, offsets, sizes
 * and log messages. Loading creates child widgets by tag along with a tree of layout boxes, and
 * UpdateLayout turns widths, flex shares, packing and alignment into positions in the host's
 * coordinates. Other tests cover removal, boxes that outlive their widget, and the factory that
 * maps tags to widget kinds.
 */
#include "zu/core/Settings.h"
#include "zu/gui/LayoutBox.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/gui/WidgetSettings.h"

#include "WidgetTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::core::CSettingsGroup;
using zu::gui::CBaseWidget;
using zu::gui::CWidget;
using zu::misc::Vector;
using zu::test::ProbeWidget;

namespace {

// A kind with a look: its preferred size comes from its "label_template".
class TemplatedWidget : public ProbeWidget
{
public:
    // The preferred size is filled in before the base class loads, so the base already finds the
    // template's values. The string "label_template" serves both as the node's key holding an id
    // and as the tag of the template to look for.
    void Load(const CSettingsGroup& node, const CSettingsGroup& templates) override
    {
        const CSettingsGroup& look = zu::gui::GetTemplate(node, templates, "label_template");
        zu::gui::ReadNumber(look, "pref_width", preferred.x);
        zu::gui::ReadNumber(look, "pref_height", preferred.y);
        ProbeWidget::Load(node, templates);
    }
};

class OtherWidget : public CWidget
{
public:
    OtherWidget() : CWidget("", 0, 0) {}
};

// Objects at namespace scope in one source file are initialised in the order they are defined, so
// ProbeWidget claims "probe_widget" before OtherWidget tries to. Swapping these lines would change
// which class the tag creates.
const zu::gui::loader::WidgetRegisterer<ProbeWidget> g_Probe("probe_widget");
const zu::gui::loader::WidgetRegisterer<TemplatedWidget> g_Templated("templated_widget");
const zu::gui::loader::WidgetRegisterer<OtherWidget> g_SecondProbe("probe_widget");

// Both templates share the id 'wide' and differ only in tag. A lookup that ignored the tag could
// return 999 instead of 80.
const char* const kTemplates = "<GUITemplates>"
                               "<label_template id='wide' pref_width='80' pref_height='12'/>"
                               "<button_template id='wide' pref_width='999'/>"
                               "</GUITemplates>";

class LayoutTest : public testing::Test
{
protected:
    // Loads the host widget from the node, with the test templates.
    void Load(const std::string& node)
    {
        zu::core::CSettings settings;
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
        // host that was not loaded.
        ASSERT_TRUE(settings.LoadXmlString(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>") + kTemplates + node + "</root>"));
        // The templates must stay the first child of the root and the test's node the next one,
        // because the node is found as their sibling. The settings end with this function, so the
        // tests look at the widgets after the XML tree is gone.
        const CSettingsGroup& templates = settings.GetChild("root").GetFirstChild();
        m_Host->Load(templates.GetNextSibling(), templates);
    }

    // The id must exist, since the result is dereferenced. Tests for an absent widget call
    // GetWidget themselves.
    CWidget& Child(const char* id) { return *m_Host->GetWidget(id, true); }

    const boost::intrusive_ptr<ProbeWidget> m_Host{new ProbeWidget("host")};
};

TEST_F(LayoutTest, TheCommonKeysAreRead)
{
    Load("<w id='panel' x='4.5' y='' color='#128 1 2 3' layer='7' tool_tip_text='Hi'/>");
    EXPECT_STREQ(m_Host->GetId().c_str(), "panel");
    EXPECT_EQ(m_Host->GetOffset(), Vector<float>(4.5f, 0));
    // The first of the four colour numbers is alpha and the last is blue.
    EXPECT_EQ(m_Host->GetColor().a, 128);
    EXPECT_EQ(m_Host->GetColor().b, 3);
    EXPECT_EQ(m_Host->GetLayer(), 7u);
    // The tool tip text is not just stored: it gives the host a helper child with this id.
    EXPECT_TRUE(m_Host->GetWidget("ToolTipHelperWidget", false));
    ASSERT_TRUE(m_Host->GetLayoutBox());
    EXPECT_EQ(m_Host->GetLayoutBox()->GetWidget(), m_Host.get());
}

TEST_F(LayoutTest, AnIdTooLongForItsBufferIsRefusedAndAMalformedNumberKeepsTheValue)
{
    zu::test::LogCapture log;
    const std::string longId(100, 'x');
    // One refused key does not stop the rest: the id of 100 characters and the layer that is no
    // number are logged and keep their old values, while x is still read.
    Load("<w id='" + longId + "' layer='front' x='3'/>");
    EXPECT_STREQ(m_Host->GetId().c_str(), "host");
    EXPECT_TRUE(log.Contains("longer than 87 characters"));
    EXPECT_EQ(m_Host->GetLayer(), 0u);
    EXPECT_TRUE(log.Contains("front"));
    EXPECT_EQ(m_Host->GetOffset().x, 3);
}

TEST_F(LayoutTest, FlexibleChildrenShareWhatTheFixedOnesLeave)
{
    // With no orient the box is a row. The fixed child takes 100 of the 300, and the remaining 200
    // is split 1 to 2, giving about 66.7 and 133.3, so the last child starts at 166.7.
    Load("<w width='300' height='50'>"
         "<probe_widget id='fixed' width='100'/><probe_widget id='one' flex='1'/><probe_widget id='two' flex='2'/>"
         "</w>");
    m_Host->UpdateLayout();
    EXPECT_EQ(m_Host->GetSize(), Vector<float>(300, 50));
    EXPECT_EQ(Child("fixed").GetSize(), Vector<float>(100, 50)) << "stretched across the row";
    EXPECT_FLOAT_EQ(Child("one").GetSize().x, 200.0f / 3);
    EXPECT_FLOAT_EQ(Child("two").GetSize().x, 400.0f / 3);
    EXPECT_EQ(Child("two").GetSize().y, 50);
    EXPECT_FLOAT_EQ(Child("two").GetOffset().x, 100 + 200.0f / 3);
}

struct PlacementCase
{
    // Attributes pasted into the host's element, so each case varies only the box and not the
    // children.
    const char* box;
    float x1, y1, x2, y2; // where the two children go
};

TEST_F(LayoutTest, PackAndAlignPlaceTheRow)
{
    // Two children of 20 fill 40 of the 100 along the box, which leaves 60: centre packing starts
    // them at 30 and end packing at 60. Across the box one child leaves 80, so centre is 40 and
    // end is 80. The last two cases name no orient and are rows.
    const PlacementCase cases[] = {
        {"orient='vertical' pack='center' align='start'", 0, 30, 0, 50},
        {"orient='vertical' pack='end' align='start'", 0, 60, 0, 80},
        {"orient='vertical' pack='start' align='center'", 40, 0, 40, 20},
        {"align='end'", 0, 80, 20, 80},
        {"align='center' pack='end'", 60, 40, 80, 40},
    };
    for (const PlacementCase& c : cases) {
        // This also drops the layout box, so a case without orient starts as a row again rather
        // than keeping the vertical box of the case before.
        m_Host->RemoveAllWidgets();
        Load(std::string("<w width='100' height='100' ") + c.box +
             "><probe_widget id='a' width='20' height='20'/><probe_widget id='b' width='20' height='20'/></w>");
        m_Host->UpdateLayout();
        EXPECT_EQ(Child("a").GetOffset(), Vector<float>(c.x1, c.y1)) << c.box;
        EXPECT_EQ(Child("b").GetOffset(), Vector<float>(c.x2, c.y2)) << c.box;
        EXPECT_EQ(Child("a").GetSize(), Vector<float>(20, 20)) << c.box;
    }
}

TEST_F(LayoutTest, SpacersLeaveGapsAndNestedBoxesMakeNoWidgets)
{
    // The fixed parts take 10 for a, 10 for the spacer, 10 for the vbox and 10 for d. The flexible
    // spacer gets the other 60, from 30 to 90.
    Load("<w width='100' height='50' align='start'>"
         "<probe_widget id='a' width='10' height='10'/><spacer width='10'/>"
         "<vbox><probe_widget id='b' width='10' height='10'/><hbox><probe_widget id='c' width='5' height='5'/></hbox>"
         "</vbox><spacer flex='1'/><probe_widget id='d' width='10' height='10'/>"
         "</w>");
    m_Host->UpdateLayout();
    std::vector<std::string> ids;
    // The iterator visits the last added child first. Widgets inside the nested boxes are direct
    // children of the host, and spacers and boxes add no entry.
    for (CBaseWidget::WidgetIterator it = m_Host->GetWidgets(); !it.IsEnd(); it.Next())
        ids.push_back(it.Get()->GetId().c_str());
    EXPECT_EQ(ids, (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(Child("a").GetOffset(), Vector<float>(0, 0));
    EXPECT_EQ(Child("b").GetOffset(), Vector<float>(20, 0)) << "after the spacer's 10";
    EXPECT_EQ(Child("c").GetOffset(), Vector<float>(20, 10)) << "below b, in the host's coordinates";
    EXPECT_EQ(Child("d").GetOffset(), Vector<float>(90, 0)) << "the flexible spacer takes the rest";

    const CBaseWidget::LayoutBoxPtr& spacer = m_Host->GetLayoutBox()->GetChildren()[1];
    EXPECT_EQ(spacer->GetWidget(), nullptr);
    EXPECT_FALSE(spacer->IsHorizontal());
    EXPECT_EQ(spacer->GetSize().x, 10);
    // A width in the XML is a minimum size, so the spacer is 10 wide while its preferred size
    // stays zero.
    EXPECT_EQ(spacer->GetPreferredSize(), Vector<float>(0, 0));
}

TEST_F(LayoutTest, AnUnknownTagIsSkippedWithEverythingInside)
{
    zu::test::LogCapture log;
    // The inner widget has a registered tag and would load by itself; it is lost because its
    // parent element is skipped whole.
    Load("<w><probe_widget id='kept'/><Probe_Widget id='case'/><unknown_widget><probe_widget id='inner'/>"
         "</unknown_widget></w>");
    EXPECT_TRUE(m_Host->GetWidget("kept", false));
    EXPECT_FALSE(m_Host->GetWidget("case", true)) << "tags are compared exactly";
    EXPECT_FALSE(m_Host->GetWidget("inner", true));
    EXPECT_TRUE(log.Contains("Element <unknown_widget> is neither a layout box nor a widget kind"));
    EXPECT_EQ(m_Host->GetLayoutBox()->GetChildren().size(), 1u);
}

TEST_F(LayoutTest, ALookComesFromTheTemplateNamedByTheKindsTag)
{
    // A missing template counts as none: both leave the preferred width at 0, and the row's height
    // of 12 comes from the styled child alone.
    Load("<w><templated_widget id='styled' label_template='wide'/><templated_widget id='plain'/>"
         "<templated_widget id='missing' label_template='none'/></w>");
    m_Host->UpdateLayout();
    EXPECT_EQ(Child("styled").GetSize(), Vector<float>(80, 12)) << "grown to the template's preferred size";
    EXPECT_EQ(Child("plain").GetSize(), Vector<float>(0, 12)) << "no template: a plain widget, stretched";
    EXPECT_EQ(Child("missing").GetSize(), Vector<float>(0, 12));
    EXPECT_EQ(m_Host->GetSize(), Vector<float>(80, 12)) << "the host fits its content";
}

TEST_F(LayoutTest, MinimumSizesGrowButNeverShrink)
{
    m_Host->SetSize(80, 30);
    // The minimum of 120 raises the width from 80, while a minimum of 0 leaves the height at 30.
    Load("<w width='120' height='0'><probe_widget id='small' width='5' height='5'/></w>");
    EXPECT_EQ(m_Host->GetSize(), Vector<float>(120, 30)) << "applied while loading";
    EXPECT_EQ(Child("small").GetSize(), Vector<float>(5, 5));
    // Resizing the box resizes its widget too. The width is held at the minimum of 120, but the
    // height may drop to 10.
    m_Host->GetLayoutBox()->SetSize(10, 10);
    EXPECT_EQ(m_Host->GetSize(), Vector<float>(120, 10));

    Child("small").SetSize(50, 50);
    Child("small").GetLayoutBox()->FitSize();
    EXPECT_EQ(Child("small").GetSize(), Vector<float>(50, 50)) << "a leaf is not shrunk to its preferred size";
}

TEST_F(LayoutTest, AbsolutelyPlacedChildrenAndInsets)
{
    // The free child comes first in the XML, so if it took room in the row it would push the next
    // child right by 30. It also ignores the insets, which move only the packed child to (5, 7).
    Load("<w width='100' height='100' align='start' orient='sideways'>"
         "<named_object name='insets'><insets left='5' top='7' right='1' bottom='2'/></named_object>"
         "<probe_widget id='free' abs_pos='true' x='60' y='60' width='30' height='30'/>"
         "<probe_widget id='first' width='10' height='10'/>"
         "</w>");
    m_Host->UpdateLayout();
    // The constructor takes left, right, top, bottom, unlike the order of the attributes above.
    EXPECT_EQ(m_Host->GetInsets(), zu::gui::FloatInsets(5, 1, 7, 2));
    EXPECT_EQ(Child("first").GetOffset(), Vector<float>(5, 7));
    EXPECT_EQ(Child("free").GetOffset(), Vector<float>(60, 60));
    EXPECT_EQ(Child("free").GetSize(), Vector<float>(30, 30));
    EXPECT_TRUE(m_Host->GetLayoutBox()->IsHorizontal()) << "an unknown orient leaves it as made";
}

TEST_F(LayoutTest, AnOverfullRowGivesFlexibleChildrenTheirMinimum)
{
    // The fixed child needs 80 of 50, which leaves -30 to share out.
    Load("<w width='50' height='10'><probe_widget id='fixed' width='80'/>"
         "<probe_widget id='flex' flex='1' width='3'/></w>");
    m_Host->SetSize(50, 10);
    EXPECT_EQ(Child("flex").GetSize().x, 3) << "a negative share is raised to the minimum size";
}

TEST_F(LayoutTest, RemovedChildrenLeaveTheLayout)
{
    Load("<w width='100' height='10' align='start'><probe_widget id='a' width='10'/>"
         "<probe_widget id='b' width='10'/><probe_widget id='c' width='10'/></w>");
    m_Host->RemoveWidget(m_Host->GetWidget("a", false));
    m_Host->Update();
    m_Host->UpdateLayout();
    EXPECT_EQ(m_Host->GetLayoutBox()->GetChildren().size(), 2u);
    EXPECT_EQ(Child("b").GetOffset().x, 0);
    EXPECT_EQ(Child("c").GetOffset().x, 10);

    m_Host->RemoveAllWidgets();
    EXPECT_FALSE(m_Host->GetLayoutBox());
    // With the last child gone there is no box, and a layout pass must simply return.
    m_Host->UpdateLayout();
}

TEST_F(LayoutTest, ABoxOutlivingItsWidgetNoLongerReachesIt)
{
    Load("<w width='100' height='10'><probe_widget id='a' width='10'/></w>");
    const CBaseWidget::LayoutBoxPtr box = Child("a").GetLayoutBox();
    // This reference keeps the widget alive through RemoveAllWidgets, so it ends at the reset
    // below, after it has left the tree.
    CBaseWidget::WidgetPtr child = m_Host->GetWidget("a", false);
    m_Host->RemoveAllWidgets();
    child.reset();
    // The box holds no ownership of its widget; its pointer back must be cleared when the widget
    // ends, or the update below would follow a dangling one.
    EXPECT_EQ(box->GetWidget(), nullptr);
    box->UpdateLayout();
}

TEST(WidgetFactoryTest, WidgetsAreCreatedByTagAndTheFirstRegistrationWins)
{
    auto& factory = zu::gui::WidgetFactory::Instance();
    ASSERT_TRUE(factory.IsRegistered("probe_widget"));
    const CBaseWidget::WidgetPtr widget(factory.CreateObject("probe_widget"));
    // The cast would give null for an OtherWidget, so it tells which of the two registrations was
    // kept.
    EXPECT_NE(dynamic_cast<ProbeWidget*>(widget.get()), nullptr);
    EXPECT_TRUE(widget->GetId().empty());

    zu::test::LogCapture log;
    EXPECT_FALSE(factory.IsRegistered("label_widget_typo"));
    EXPECT_EQ(factory.CreateObject("label_widget_typo"), nullptr);
    EXPECT_TRUE(log.Contains("No widget kind is registered as \"label_widget_typo\""));
}

} // namespace
