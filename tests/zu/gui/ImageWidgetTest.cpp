// The image widget: fitting by stretch type, sizes taken from the texture
// when loaded, and clicks passing through it.
#include "zu/gui/ImageWidget.h"

#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using zu::gui::CImageWidget;
using zu::misc::Rect;
using zu::misc::Vector;

namespace {

class ImageWidgetTest : public testing::Test
{
protected:
    // The texture "wide" must be declared before a widget asks for it; after the first call in the
    // process this costs nothing.
    void SetUp() override { zu::test::GuiResourcesFolder(); }
};

TEST_F(ImageWidgetTest, StretchTypesPlaceTheImage)
{
    // The picture is 100 × 50. Fitted in proportion to 300 it grows threefold to 300 × 150 and
    // sits (300 - 150) / 2 = 75 down. Left at its own size it sits at (300 - 100) / 2 = 100 and
    // (300 - 50) / 2 = 125. In a widget of 80, the type that only decreases scales it by 0.8 to 80
    // × 40, 20 down.
    const struct
    {
        CImageWidget::StretchType type;
        float size;
        Rect<float> placed;
    } cases[] = {
        {CImageWidget::StretchMaximum, 300, Rect<float>(0, 0, 300, 300)},
        {CImageWidget::StretchProportional, 300, Rect<float>(0, 75, 300, 150)},
        {CImageWidget::StretchOnlyDecrease, 300, Rect<float>(100, 125, 100, 50)},
        {CImageWidget::StretchNo, 300, Rect<float>(100, 125, 100, 50)},
        {CImageWidget::StretchOnlyDecrease, 80, Rect<float>(0, 20, 80, 40)},
    };
    for (const auto& c : cases) {
        // The image freshly set, in a widget of the size.
        const boost::intrusive_ptr<CImageWidget> image(new CImageWidget("wide", "", 0, 0));
        // Size and stretch type come before SetImage, so both are known when the image is set and
        // its place is read.
        image->SetSize(c.size, c.size);
        image->SetStretchType(c.type);
        image->SetImage("wide");
        const Rect<float>& placed = image->GetImage().GetRect();
        EXPECT_EQ(Vector<float>(placed.x, placed.y), Vector<float>(c.placed.x, c.placed.y)) << c.type << " " << c.size;
        EXPECT_EQ(Vector<float>(placed.width, placed.height), Vector<float>(c.placed.width, c.placed.height))
            << c.type << " " << c.size;
        // Only the type that never stretches asks for room, the picture's own size. The type that
        // only decreases reports zero even at 300, where it draws the picture unscaled.
        EXPECT_EQ(image->GetPreferredSize(),
                  c.type == CImageWidget::StretchNo ? Vector<float>(100, 50) : Vector<float>(0, 0));
    }
}

TEST_F(ImageWidgetTest, ALoadedImageTakesTheTexturesSizeWhereTheNodeGivesNone)
{
    // Each side is filled in on its own: with a width of 64 the height is still the texture's 50,
    // not scaled to 32. An image that is not declared leaves both at 0.
    const struct
    {
        const char* node;
        Vector<float> size;
    } cases[] = {
        {"<image_widget image='wide'/>", Vector<float>(100, 50)},
        {"<image_widget image='wide' width='64'/>", Vector<float>(64, 50)},
        {"<image_widget image='none'/>", Vector<float>(0, 0)},
    };
    for (const auto& c : cases) {
        const zu::test::Layout layout("", c.node);
        const boost::intrusive_ptr<CImageWidget> image(new CImageWidget());
        image->Load(layout.Node(), layout.Templates());
        EXPECT_EQ(image->GetSize(), c.size) << c.node;
    }
}

TEST_F(ImageWidgetTest, ClicksPassThroughToTheWidgetBehind)
{
    const zu::test::ProbePtr host = zu::test::MakeProbe("host", 0, 0, 100, 100);
    const zu::test::ProbePtr behind = zu::test::MakeProbe("behind", 0, 0, 50, 50);
    host->AddWidget(behind);
    // The image covers 100 × 50 from the same corner as the probe behind it, so the click at (10,
    // 10) lies over both.
    const boost::intrusive_ptr<CImageWidget> image(new CImageWidget("wide", "front", 0, 0));
    host->AddWidget(image);
    ASSERT_EQ(host->GetWidgets().Get(), image) << "the image lies in front";
    // This is the hit-test pass alone, without the broadcast, so the position recorded by the
    // probe behind can only come from the image letting the click through.
    EXPECT_TRUE(host->ChildsMouseDown(Vector<int>(10, 10), zu::gui::CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(behind->positions.size(), 1u);
}

} // namespace
