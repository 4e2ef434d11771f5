// Clips drawn into a real GL context and read back: the clip's transform and
// flips, the object's own flips, nesting under the parent's transform, the
// view rectangle as the clip's edge, the clip's colour, and an image
// object's frame animation.
#include "ClipObjectTestSupport.h"

#include "support/RendererTestContext.h"
#include "zu/graphics/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zu::test::clips;
using zu::test::ColorNear;
using zu::test::RendererTestContext;
using zu::test::Rgba;

constexpr float kPi = 3.14159265f;

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// "pic": the 8 × 8 view filled by the corners texture (red, blue / green, white).
const char* const kPicture = "<Clip id=\"pic\" w=\"8\" h=\"8\"><image id=\"i\" i_id=\"corners\" vis=\"true\" "
                             "p=\"4 4\" py=\"-4 -4 4 -4 4 4 -4 4\"/></Clip>";

class ClipDrawTest : public ClipTest
{
protected:
    void SetUp() override
    {
        ClipTest::SetUp();
        ASSERT_TRUE(m_Context.IsReady());
    }

    // Loads the clip and places it: by default filling the window.
    ::testing::AssertionResult Place(CClip& clip, const char* id, const V& position = V(16, 16),
                                     const V& size = V(32, 32))
    {
        if (!clip.Load(CClip::Id(id), true))
            return ::testing::AssertionFailure() << "no clip " << id;
        clip.SetPos(position);
        clip.SetSize(size);
        return ::testing::AssertionSuccess();
    }

    // The clip alone on a black window, read back.
    std::vector<Rgba> Draw(const CClip& clip)
    {
        m_Context.Renderer().ClearRenderTarget(Color(0, 0, 0, 255));
        clip.Draw(&m_Context.Renderer());
        return m_Context.Frame();
    }

    // The four quadrants of the window, at their centres: top left, top right, bottom left, bottom right.
    void ExpectQuadrants(const std::vector<Rgba>& image, const std::vector<Rgba>& expected)
    {
        const int at[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(ColorNear(m_Context.At(image, at[i][0], at[i][1]), expected[size_t(i)])) << "quadrant " << i;
    }

    RendererTestContext m_Context{32, 32};
};

TEST_F(ClipDrawTest, FlipsMirrorTheClipAndTheObject)
{
    Declare(kPicture);
    CClip clip;
    ASSERT_TRUE(Place(clip, "pic"));
    struct Case
    {
        int flips;
        std::vector<Rgba> quadrants;
    };
    const Case cases[] = {
        {0, {kRed, kBlue, kGreen, kWhite}},
        {CClip::FlipHorizontal, {kBlue, kRed, kWhite, kGreen}},
        {CClip::FlipVertical, {kGreen, kWhite, kRed, kBlue}},
        {CClip::FlipHorizontal | CClip::FlipVertical, {kWhite, kGreen, kBlue, kRed}},
    };
    CClipObject* const image = clip.FindObject("i");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flips);
        clip.SetFlipFlags(c.flips);
        image->SetFlipFlags(0);
        ExpectQuadrants(Draw(clip), c.quadrants);
        clip.SetFlipFlags(0);
        image->SetFlipFlags(c.flips);
        ExpectQuadrants(Draw(clip), c.quadrants);
    }
    // Both flipped horizontally: mirrored twice.
    clip.SetFlipFlags(CClip::FlipHorizontal);
    image->SetFlipFlags(CClip::FlipHorizontal);
    ExpectQuadrants(Draw(clip), {kRed, kBlue, kGreen, kWhite});
}

TEST_F(ClipDrawTest, ANestedClipIsPlacedByItsParentsTransform)
{
    Declare(std::string(kPicture) + "<Clip id=\"outer\" w=\"16\" h=\"16\"><clip id=\"v\" clip_id=\"pic\" "
                                    "vis=\"true\" p=\"4 4\" py=\"-4 -4 4 -4 4 4 -4 4\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(Place(clip, "outer"));
    // Twice the size: the nested 8 × 8 at (0, 0) of the parent covers the window's top left 16 × 16.
    std::vector<Rgba> image = Draw(clip);
    const struct
    {
        int x, y;
        Rgba colour;
    } placed[] = {{4, 4, kRed}, {12, 4, kBlue}, {4, 12, kGreen}, {12, 12, kWhite}, {24, 24, kBlack}, {20, 4, kBlack}};
    for (const auto& p : placed)
        EXPECT_TRUE(ColorNear(m_Context.At(image, p.x, p.y), p.colour)) << p.x << ", " << p.y;

    // Moved: the whole nest moves with the parent.
    clip.SetPos(V(24, 24));
    image = Draw(clip);
    EXPECT_TRUE(ColorNear(m_Context.At(image, 12, 12), kRed));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 20, 20), kWhite));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 4, 4), kBlack));

    // Turned half round about its centre: the nest lands bottom right, upside down.
    clip.SetPos(V(16, 16));
    clip.SetAngle(kPi);
    image = Draw(clip);
    EXPECT_TRUE(ColorNear(m_Context.At(image, 28, 28), kRed));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 20, 20), kWhite));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 4, 4), kBlack));
}

TEST_F(ClipDrawTest, TheViewRectangleIsTheClipsEdgeAndItsColourTintsTheObjects)
{
    // A red image half outside the 8 × 8 view.
    Declare(std::string(kPicture) + "<Clip id=\"wide\" w=\"8\" h=\"8\"><image id=\"i\" i_id=\"red\" vis=\"true\" "
                                    "p=\"8 4\" py=\"-4 -4 4 -4 4 4 -4 4\"/></Clip>");
    CClip wide;
    ASSERT_TRUE(Place(wide, "wide", V(12, 16), V(16, 16)));
    // The view spans window x 4..20; the image would span 12..28.
    std::vector<Rgba> image = Draw(wide);
    EXPECT_TRUE(ColorNear(m_Context.At(image, 14, 16), kRed));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 18, 16), kRed));
    EXPECT_TRUE(ColorNear(m_Context.At(image, 22, 16), kBlack)) << "cut at the view's edge";
    EXPECT_TRUE(ColorNear(m_Context.At(image, 8, 16), kBlack));

    CClip picture;
    ASSERT_TRUE(Place(picture, "pic"));
    picture.SetColor(Color(0, 255, 0, 255));
    ExpectQuadrants(Draw(picture), {kBlack, kBlack, kGreen, kGreen});

    // A view without area draws nothing.
    Declare("<Clip id=\"flat\" w=\"0\" h=\"8\"><image id=\"i\" i_id=\"red\" vis=\"true\" p=\"0 4\" "
            "py=\"-4 -4 4 -4 4 4 -4 4\"/></Clip>");
    CClip flat;
    ASSERT_TRUE(Place(flat, "flat"));
    ExpectQuadrants(Draw(flat), {kBlack, kBlack, kBlack, kBlack});
}

TEST_F(ClipDrawTest, AnImagesFrameAnimationRunsOnTheFrameTimeAndRestartsOnPlay)
{
    Declare("<Clip id=\"blinker\" w=\"4\" h=\"4\"><image id=\"i\" i_id=\"blink\" vis=\"true\" p=\"2 2\" "
            "py=\"-2 -2 2 -2 2 2 -2 2\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(Place(clip, "blinker"));
    const auto centre = [&] { return m_Context.At(Draw(clip), 16, 16); };
    EXPECT_TRUE(ColorNear(centre(), kRed));
    Run(clip, 100);
    EXPECT_TRUE(ColorNear(centre(), kGreen));
    clip.Pause();
    Run(clip, 100);
    EXPECT_TRUE(ColorNear(centre(), kRed)) << "the frames go on while the object is paused";
    clip.Play();
    Run(clip, 50);
    EXPECT_TRUE(ColorNear(centre(), kRed)) << "Play starts the frames over";
    Run(clip, 50);
    EXPECT_TRUE(ColorNear(centre(), kGreen));

    clip.FindObject("i")->SetVisible(false);
    EXPECT_TRUE(ColorNear(centre(), kBlack));
}

} // namespace
