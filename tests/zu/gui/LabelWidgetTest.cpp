// The label widget: what its node and template set, how it measures its
// text, and how it fits it.
#include "zu/gui/LabelWidget.h"

#include "KindsTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using zu::gui::CLabelWidget;
using zu::misc::Vector;

namespace {

// "lost" is a template that exists but names a font that does not, which is a different case from
// a label naming a template that is not declared.
const char* const kTemplates = "<label_template id='plain' font='small'/>"
                               "<label_template id='underlined' font='small' label_underline='true'/>"
                               "<label_template id='lost' font='no_such_font'/>";

class LabelWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    boost::intrusive_ptr<CLabelWidget> Load(const std::string& node)
    {
        // The layout ends with this function, so the tests read what the label kept from the node
        // and its template.
        const zu::test::Layout layout(kTemplates, node);
        const boost::intrusive_ptr<CLabelWidget> label(new CLabelWidget());
        label->Load(layout.Node(), layout.Templates());
        return label;
    }
};

TEST_F(LabelWidgetTest, JustificationReadsWordsOfTheValue)
{
    // A value combines one horizontal and one vertical flag. "center" fills the direction that no
    // other word sets: alone it gives 0x40 | 0x200, after "left" only 0x200 is added to 0x20.
    // Words may come in either order, and an unknown word or a missing attribute sets nothing.
    const struct
    {
        const char* attribute;
        unsigned flags;
    } cases[] = {
        {"justification='center'", 0x40 | 0x200},
        {"justification='left top'", 0x20 | 0x100},
        {"justification='bottom right'", 0x80 | 0x400},
        {"justification='left center'", 0x20 | 0x200},
        {"justification='nowhere'", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(std::string("<label_widget label_template='plain' ") + c.attribute + "/>")->GetTextFlags(),
                  c.flags)
            << c.attribute;
}

TEST_F(LabelWidgetTest, FontScaleIsKeptWithinItsBounds)
{
    // Zero, a negative value and an empty text count as no scale and give 1. Positive values are
    // held between 0.1 and 100, so 0.05 becomes 0.1 and 250 becomes 100.
    const struct
    {
        const char* value;
        float scale;
    } cases[] = {{"0", 1}, {"-1", 1}, {"", 1}, {"0.05", 0.1f}, {"250", 100}, {"2.5", 2.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Load(std::string("<label_widget label_font_scale='") + c.value + "'/>")->GetFontScale(),
                        c.scale)
            << c.value;
    CLabelWidget label;
    // The setter has no such default: 0 is simply raised to the lower bound, where the same value
    // in a layout gives 1.
    label.SetFontScale(0);
    EXPECT_FLOAT_EQ(label.GetFontScale(), 0.1f);
}

TEST_F(LabelWidgetTest, TheTemplateGivesFontAndUnderline)
{
    const auto underlined = Load("<label_widget label_template='underlined'/>");
    ASSERT_NE(underlined->GetFont(), nullptr);
    EXPECT_TRUE(underlined->IsUnderline());
    EXPECT_FALSE(Load("<label_widget label_template='plain'/>")->IsUnderline());
    EXPECT_EQ(Load("<label_widget label_template='lost'/>")->GetFont(), nullptr);
    // A template that is not declared acts like one with nothing in it, so loading goes on and the
    // label just has no font.
    EXPECT_EQ(Load("<label_widget label_template='missing'/>")->GetFont(), nullptr) << "the empty template";
}

// A label that draws no text for want of its template or its font says so
// in one line per missing id, naming the node that asked: a label widget,
// or the template of the button or window whose label it is.
TEST_F(LabelWidgetTest, AMissingTemplateOrFontIsLoggedOncePerId)
{
    // The missing ids in this test end in _a, _b and _c so that they differ from those in the
    // other tests. An id is reported once, so one that an earlier test had already used up would
    // produce no line here.
    const std::string templates = std::string(kTemplates) + "<label_template id='lost_b' font='no_font_b'/>";
    const struct
    {
        const char* name;
        const char* node;
        const char* again; // a second node asking for the same missing id
        std::string line;  // empty: none
    } rows[] = {
        {"a template that is not declared", "<label_widget id='title_a' label_template='missing_a'/>",
         "<label_widget id='other_a' label_template='missing_a'/>",
         "label template \"missing_a\" is not declared in properties/guitemplates.xml; the label of label_widget "
         "\"title_a\" draws no text"},
        {"a font that is not loaded", "<label_widget id='title_b' label_template='lost_b'/>",
         "<label_widget id='other_b' label_template='lost_b'/>",
         "font \"no_font_b\" of label template \"lost_b\" is not among the loaded fonts (properties/fonts.xml); the "
         "label of label_widget \"title_b\" draws no text"},
        {"a button template's label", "<button_template id='big_c' label_template='missing_c'/>",
         "<button_template id='small_c' label_template='missing_c'/>",
         "label template \"missing_c\" is not declared in properties/guitemplates.xml; the label of button_template "
         "\"big_c\" draws no text"},
        {"a label with its template and font", "<label_widget id='fine' label_template='plain'/>",
         "<label_widget id='fine' label_template='plain'/>", ""},
        {"a label that names no template", "<label_widget id='bare'/>", "<label_widget id='bare'/>", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // One capture spans both loads of a row, so the expected count of one covers the first
        // report and the silence after it.
        zu::test::LogCapture log;
        for (const char* node : {row.node, row.again}) {
            const zu::test::Layout layout(templates, node);
            // The button template's node is loaded into a label directly as well. The message
            // takes its element name and id from the node, which is how it can say
            // "button_template".
            const boost::intrusive_ptr<CLabelWidget> label(new CLabelWidget());
            label->Load(layout.Node(), layout.Templates());
        }
        // Counting by the marker also catches a line with different wording, so the rows that
        // expect none really check for silence.
        EXPECT_EQ(log.Count("[gui][3]"), row.line.empty() ? 0u : 1u) << log.Text();
        if (!row.line.empty()) {
            EXPECT_EQ(log.Count(row.line), 1u) << log.Text();
        }
    }
}

TEST_F(LabelWidgetTest, AFontIdLongerThanAnIdHoldsIsRefused)
{
    // The id is 5 + 95 = 100 characters long, over the limit of 87. It is refused as a whole, so
    // the font stays null although "small" is loaded.
    zu::test::LogCapture log;
    // "small" followed by 95 blanks would be cut to 87 characters, which could name another font.
    const zu::test::Layout layout("<label_template id='long' font='small" + std::string(95, ' ') + "'/>",
                                  "<label_widget label_template='long' text='Play'/>");
    const boost::intrusive_ptr<CLabelWidget> label(new CLabelWidget());
    label->Load(layout.Node(), layout.Templates());
    EXPECT_EQ(label->GetFont(), nullptr);
    EXPECT_TRUE(log.Contains("is longer than 87 characters and was not used")) << log.Text();
}

TEST_F(LabelWidgetTest, ALoadedLabelGrowsToItsTextButNeverShrinks)
{
    const auto fitted = Load("<label_widget label_template='plain' text='Play'/>");
    EXPECT_EQ(fitted->GetSize(), Vector<float>(24, 8)) << "four letters of 6, one line of 8";
    EXPECT_EQ(std::wstring(fitted->GetText()), L"Play");
    // Each direction is treated on its own: the given width of 100 is kept, while the height,
    // which the node leaves out, grows to the line's 8.
    const auto wide = Load("<label_widget label_template='plain' text='Play' width='100'/>");
    EXPECT_EQ(wide->GetSize(), Vector<float>(100, 8));

    // The argument asks for the exact size, so the width goes down from 100 to the 24 that the
    // text needs.
    wide->ResizeToFitText(true);
    EXPECT_EQ(wide->GetSize(), Vector<float>(24, 8)) << "an exact fit may shrink";
}

TEST_F(LabelWidgetTest, PreferredSizeCountsTheInsets)
{
    const auto label = Load("<label_widget label_template='plain' text='Play'>"
                            "<named_object name='insets'><insets left='2' right='3' top='4' bottom='5'/>"
                            "</named_object></label_widget>");
    // Left and right insets add 2 + 3 = 5 to the width, top and bottom add 4 + 5 = 9 to the
    // height.
    EXPECT_EQ(label->GetPreferredSize(), Vector<float>(24 + 5, 8 + 9));

    // With word break: the current width, and the last character's bottom
    // (which already includes the top inset) plus both insets.
    label->SetWordBreak(true);
    // The width is the two side insets plus 30 for the text. A space and "ef" after the 28 of "ab
    // cd" would need 44, so the line breaks there. The height can be 0 because the preferred
    // height is worked out from the text.
    label->SetSize(5 + 30, 0);
    label->SetText(L"ab cd ef");
    // "ab cd" fills 28 of the 30 pixels; "ef" goes to the second line, 10 lower.
    EXPECT_EQ(label->GetPreferredSize(), Vector<float>(35, 4 + 10 + 8 + 9));
}

TEST_F(LabelWidgetTest, WithoutAFontNothingIsMeasured)
{
    // The template is found but its font is not, so the text has no measure and loading does not
    // make the label grow.
    const auto label = Load("<label_widget text='Play' label_template='lost'/>");
    EXPECT_EQ(label->GetPreferredSize(), Vector<float>(0, 0));
    EXPECT_EQ(label->GetSize(), Vector<float>(0, 0));
}

TEST_F(LabelWidgetTest, EachUpdateScalesTheLabelByItsFontScale)
{
    const auto label = Load("<label_widget label_template='plain' label_font_scale='2'/>");
    // The corner expected below is the plain size doubled, with nothing left of this rotation:
    // Update is expected to put the font scale in place of the earlier transform, not on top of
    // it.
    label->SetRotation(zu::misc::MatrixRotation(1.0f));
    label->Update();
    EXPECT_EQ(label->GetPoly().Points[2], Vector<float>(2 * label->GetSize().x, 2 * label->GetSize().y));
}

} // namespace
