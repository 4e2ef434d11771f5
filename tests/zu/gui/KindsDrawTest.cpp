// Widget kinds read back from a real context: a window from a template
// draws its box background, a label's text in the label's colour (scaled by
// its font scale) and a button's normal picture.
#include "zu/gui/Window.h"

#include "KindsTestSupport.h"
#include "zu/gui/WidgetFactory.h"

#include <gtest/gtest.h>

using zu::test::Rgba;

namespace {

// Blue is the colour of the frame picture and green that of the button's normal picture. Red is
// the label colour, which the layout writes with alpha first.
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

TEST(KindsDrawTest, AWindowFromATemplateDrawsItsBackgroundLabelAndButton)
{
    // The context must be open before the window draws, because the textures load on first use and
    // upload into it.
    zu::test::GuiDrawingContext context(64, 64);
    ASSERT_TRUE(context.IsReady());
    zu::gui::loader::Initialize();
    const zu::test::Layout layout(
        "<label_template id='plain' font='small'/>"
        "<button_template id='push' image='states' label_template='plain'/>"
        "<window_template id='frame' background='frame'/>",
        "<window window_template='frame' width='64' height='64'>"
        "<label_widget label_template='plain' text='AB' x='4' y='4' color='#255 255 0 0'/>"
        "<label_widget label_template='plain' text='AB' x='4' y='30' width='24' height='16' label_font_scale='2' "
        "color='#255 255 0 0'/>"
        "<button_widget button_template='push' x='40' y='40' width='16' height='16'/></window>");
    const boost::intrusive_ptr<zu::gui::CWindow> window(new zu::gui::CWindow());
    window->Load(layout.Node(), layout.Templates());
    window->Update();
    window->Draw(&context.Renderer());
    const std::vector<Rgba> frame = context.Frame();

    EXPECT_EQ(context.At(frame, 30, 20), kBlue) << "the background fills the window";
    EXPECT_EQ(context.At(frame, 62, 2), kBlue);
    // Letters are solid blocks of 6 × 8. In the first label A covers columns 4 to 9 and B 10 to
    // 15, in rows 4 to 11, so column 17 is past the text.
    EXPECT_EQ(context.At(frame, 5, 5), kRed) << "A";
    EXPECT_EQ(context.At(frame, 14, 11), kRed) << "B";
    EXPECT_EQ(context.At(frame, 17, 5), kBlue) << "after the text";
    // At double scale B covers columns 16 to 27 and rows 30 to 45; row 44 would be empty if only
    // the width were scaled.
    EXPECT_EQ(context.At(frame, 20, 44), kRed) << "B, twice as large";
    EXPECT_EQ(context.At(frame, 29, 44), kBlue);
    EXPECT_EQ(context.At(frame, 41, 41), kGreen) << "the button's normal picture";
    // The button covers 40 to 55 both ways, so this is its last pixel and 57 lies outside.
    EXPECT_EQ(context.At(frame, 55, 55), kGreen);
    EXPECT_EQ(context.At(frame, 57, 57), kBlue);
}

} // namespace
