// The image box: its size from the frame image, the stretch words, the
// press told to the parent, and the contained widget centred and clipped to
// the inner area (read back from a real context).
#include "zu/gui/ImageBoxWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using zu::gui::CImageBoxWidget;
using zu::misc::Vector;
using zu::test::Rgba;

namespace {

// In a box of 100 × 50 these insets leave an inner area from (10, 5) to (90, 45). The sample
// points of the drawing test are chosen around those edges.
const char* const kTemplates = "<imagebox_template id='panel'><insets left='10' top='5' right='10' bottom='5'/>"
                               "</imagebox_template>";

class ImageBoxWidgetTest : public testing::Test
{
protected:
    // Called for its side effect: the first call in the process declares the textures that the
    // tests name, and later calls return at once.
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    static boost::intrusive_ptr<CImageBoxWidget> Load(const std::string& attributes)
    {
        // The layout ends with this function, so a test sees what the box took over during Load.
        const zu::test::Layout layout(kTemplates, "<image_box_widget id='box' imagebox_template='panel' " +
                                                      attributes + "/>");
        const boost::intrusive_ptr<CImageBoxWidget> box(new CImageBoxWidget());
        box->Load(layout.Node(), layout.Templates());
        return box;
    }
};

TEST_F(ImageBoxWidgetTest, ABoxWithoutSizeTakesItsFrameImagesSize)
{
    // The picture "wide" is 100 × 50, and the node gives no size of its own. The expected insets
    // below are written with the two horizontal ones first, unlike the attribute order in the
    // template.
    const auto box = Load("frame_image='wide'");
    EXPECT_EQ(box->GetSize(), Vector<float>(100, 50));
    EXPECT_EQ(box->GetFrameImage().GetRect(), zu::misc::Rect<float>(0, 0, 100, 50));
    EXPECT_TRUE(box->GetFrameImage().GetFlags() & zu::graphics::CImage::FlagBoxImage);
    EXPECT_EQ(box->GetInsets(), zu::gui::FloatInsets(10, 10, 5, 5));

    const auto sized = Load("frame_image='frame' width='30' height='20'");
    EXPECT_EQ(sized->GetSize(), Vector<float>(30, 20));
    EXPECT_EQ(sized->GetFrameImage().GetRect(), zu::misc::Rect<float>(0, 0, 30, 20));
    sized->SetSize(40, 24);
    EXPECT_EQ(sized->GetFrameImage().GetRect(), zu::misc::Rect<float>(0, 0, 40, 24)) << "the frame follows the box";
}

TEST_F(ImageBoxWidgetTest, StretchTakesTheFiveWordsOnly)
{
    // The five known words give the modes 0 to 4. An unknown word and an empty one both give 1,
    // the same mode as "fit".
    const struct
    {
        const char* word;
        int mode;
    } cases[] = {{"no", 0}, {"fit", 1}, {"width", 2}, {"height", 3}, {"fill", 4}, {"stretchy", 1}, {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Load(std::string("frame_image='frame' stretch='") + c.word + "'")->GetStretch(), c.mode) << c.word;
    CImageBoxWidget box("frame", "b");
    box.SetStretch(3);
    // The setter treats a bad value differently from the loader: 7 is out of range and is dropped,
    // so the mode stays 3 and does not fall back to 1.
    box.SetStretch(7);
    EXPECT_EQ(box.GetStretch(), 3);
    EXPECT_EQ(box.GetSize(), Vector<float>(12, 12)) << "the constructor takes the texture's size";
}

TEST_F(ImageBoxWidgetTest, APressIsToldToTheParentAndNotToTheChildren)
{
    const zu::test::ProbePtr host = zu::test::MakeProbe("host", 0, 0, 400, 400);
    const auto box = Load("frame_image='wide'");
    // The child is as large as the box, so each position sent below lies over it too. It would
    // record the events if the box passed them on.
    const zu::test::ProbePtr child = zu::test::MakeProbe("child", 0, 0, 100, 50);
    box->AddWidget(child);
    host->AddWidget(box);
    // SendMouse makes a hit-test pass and then a broadcast pass, so the single action expected
    // below also shows that the press is not told twice. The move and the wheel are taken by the
    // box but add no action.
    EXPECT_TRUE(zu::test::SendMouse(*host, zu::test::MouseDown, Vector<int>(10, 10)));
    EXPECT_TRUE(zu::test::SendMouse(*host, zu::test::MouseMove, Vector<int>(12, 10)));
    EXPECT_TRUE(zu::test::SendMouse(*host, zu::test::MouseWheel, Vector<int>(12, 10), 0, 1));
    EXPECT_EQ(host->actions, (std::vector<std::string>{"on_mouse_down:box"}));
    EXPECT_TRUE(child->positions.empty()) << "the child sees no mouse event";
    EXPECT_TRUE(child->wheelDeltas.empty());

    // A box without a parent has nobody to tell, yet it still takes the press.
    const auto orphan = Load("frame_image='wide'");
    EXPECT_TRUE(orphan->OnMouseDown(Vector<int>(1, 1), zu::gui::CBaseWidget::LeftButton, 0, false));
}

TEST_F(ImageBoxWidgetTest, TheContainedWidgetIsCentredAndClippedToTheInnerArea)
{
    // The context is 20 pixels wider than the box, which leaves room to look for anything drawn
    // past its right edge.
    zu::test::GuiDrawingContext context(120, 60);
    ASSERT_TRUE(context.IsReady());
    const auto box = Load("frame_image='frame'  width='100' height='50'");
    const zu::test::ProbePtr small = zu::test::MakeProbe("small", 0, 0, 20, 10);
    box->SetWidget(small.get());
    // Centred in the box: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20. The inner area of 80 × 40
    // gives the same result, 10 + 30 and 5 + 15, because opposite insets are equal.
    EXPECT_EQ(small->GetOffset(), Vector<float>(40, 20));

    // Wider than the box on purpose: centred, it runs from -20 to 120, so it would cover both side
    // insets and the space beyond the box if it were not clipped.
    const zu::test::ProbePtr wide = zu::test::MakeProbe("wide", 0, 0, 140, 10);
    wide->paint = zu::graphics::Color(255, 0, 0, 255);
    box->SetWidget(wide.get());
    box->Update();
    EXPECT_EQ(wide->updates, 1) << "the box updates its contained widget";
    box->Draw(&context.Renderer());
    const std::vector<Rgba> frame = context.Frame();
    // At height 25 the widget's rows, 20 to 30, are hit. Of the points, 12 lies just inside the
    // left inset, 5 and 95 lie within the insets where the blue frame must show, and 110 is past
    // the box, where the background stays black.
    EXPECT_EQ(context.At(frame, 50, 25), (Rgba{255, 0, 0, 255})) << "the contained widget over the frame";
    EXPECT_EQ(context.At(frame, 12, 25), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(context.At(frame, 5, 25), (Rgba{0, 0, 255, 255})) << "clipped to the left inset";
    EXPECT_EQ(context.At(frame, 95, 25), (Rgba{0, 0, 255, 255})) << "and to the right inset";
    EXPECT_EQ(context.At(frame, 110, 25), (Rgba{0, 0, 0, 255})) << "nothing beyond the box";

    box->SetWidget(nullptr);
    EXPECT_EQ(box->GetContainedWidget(), nullptr);
}

} // namespace
