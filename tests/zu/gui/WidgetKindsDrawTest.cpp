// One window holding each of the scroll bar, list, edit field, check box,
// radio group, slider and progress bar, read back from a real context.
#include "zu/gui/ListWidget.h"
#include "zu/gui/ProgressBarWidget.h"
#include "zu/gui/Window.h"

#include "KindsTestSupport.h"
#include "zu/gui/WidgetFactory.h"

#include <gtest/gtest.h>

using zu::test::Rgba;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

// Each expectation samples one pixel inside a part that the layout gives a colour of its own, so a
// part that is missing, misplaced or drawn in the wrong order shows up as a different colour.
TEST(WidgetKindsDrawTest, ALayoutWithEachKindDrawsItsParts)
{
    zu::test::GuiDrawingContext context(160, 120);
    ASSERT_TRUE(context.IsReady());
    zu::gui::loader::Initialize();
    // The colour strings list alpha first, then red, green and blue: '#255 255 255 0' is the
    // opaque yellow expected for the selected line, and '#255 255 0 0' the red behind it. Changing
    // a picture, colour or position here means recomputing the sample points below.
    const zu::test::Layout layout(
        "<scroll_template id='bar' thumb_image='states' back_image='frame' top_image='states' "
        "bottom_image='states'/>"
        "<checkbox_template id='tick' box_image='frame' check_image='tip' font='small'/>"
        "<slider_template id='knob' slider_image='strip24' thumb_image='tip'/>"
        "<list_template id='lines' font='small' background='frame' justification='left' color_text_normal='#255 255 255 255' "
        "color_text_selected='#255 255 255 0' color_text_over='#255 255 255 255' color_selection='#255 255 0 0'/>"
        "<edit_template id='field' font='small' back_image='frame' cursor_image='tip' color_text='#255 255 255 0'>"
        "<insets left='2' top='2' right='2' bottom='2'/></edit_template>",
        "<window width='160' height='120'>"
        "<progress_bar_widget id='progress' frame='tip' progress='strip24' x='4' y='4' width='40' height='8'/>"
        "<checkbox_widget checkbox_template='tick' checked='true' x='4' y='20'/>"
        "<radio_group_widget checkbox_template='tick' x='4' y='40'><buttons><b/><b/></buttons>"
        "</radio_group_widget>"
        "<slider_widget slider_template='knob' x='60' y='4' value='1'/>"
        "<scroll_widget scroll_template='bar' x='140' y='4'/>"
        "<list_widget id='list' list_template='lines' list_height='2' x='60' y='40' width='40'>"
        "<strings><string text='AB'/><string text='C'/></strings></list_widget>"
        "<edit_widget edit_template='field' text='AB' x='60' y='80'/></window>");
    const boost::intrusive_ptr<zu::gui::CWindow> window(new zu::gui::CWindow());
    window->Load(layout.Node(), layout.Templates());
    const auto progress = boost::dynamic_pointer_cast<zu::gui::CProgressBarWidget>(window->GetWidget("progress", true));
    ASSERT_TRUE(progress);
    // The bar starts at x 4 and is 40 wide, so half of it ends at x 24; the samples at x 10 and x
    // 34 lie on either side of that edge.
    progress->SetValue(0.5f);
    // Buttons show their normal picture once the mouse has been seen away from them.
    window->ChildsMouseMove(zu::misc::Vector<int>(0, 110), 0, true);
    window->Update();
    window->Draw(&context.Renderer());
    const std::vector<Rgba> frame = context.Frame();

    EXPECT_EQ(context.At(frame, 10, 8), kGreen) << "the filled half of the progress bar";
    EXPECT_EQ(context.At(frame, 34, 8), kWhite) << "its frame beyond the fill";
    EXPECT_EQ(context.At(frame, 10, 26), kWhite) << "the check mark over its box";
    // Same template as the check box above, but no button is chosen, so the box's own colour must
    // remain where the mark would be.
    EXPECT_EQ(context.At(frame, 10, 46), kBlue) << "an unchecked radio button shows its box";
    EXPECT_EQ(context.At(frame, 64, 8), kGreen) << "the slider's track";
    EXPECT_EQ(context.At(frame, 80, 8), kWhite) << "its thumb at the right end";
    EXPECT_EQ(context.At(frame, 144, 6), kGreen) << "the scroll bar's top button";
    EXPECT_EQ(context.At(frame, 144, 16), kGreen) << "the thumb filling the track";
    EXPECT_EQ(context.At(frame, 140, 16), kBlue) << "the track beside it";
    EXPECT_EQ(context.At(frame, 62, 43), kYellow) << "the selected line's text";
    // The list covers x 60 to 100 and the text 'AB' is short, so x 90 is past the letters but
    // still inside the row.
    EXPECT_EQ(context.At(frame, 90, 43), kRed) << "the selection behind it";
    EXPECT_EQ(context.At(frame, 62, 51), kWhite) << "the second line";
    EXPECT_EQ(context.At(frame, 90, 51), kBlue) << "the list's background";
    EXPECT_EQ(context.At(frame, 64, 86), kYellow) << "the edit field's text";
    // The field starts at x 60 and its left inset is 2, so x 61 falls in the margin that the text
    // cannot reach.
    EXPECT_EQ(context.At(frame, 61, 86), kBlue) << "its background";
    // No widget is placed here, so the pixel shows that the window paints no background of its
    // own.
    EXPECT_EQ(context.At(frame, 150, 110), kBlack) << "nothing else";
}

} // namespace
