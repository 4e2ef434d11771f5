// The text clip object: its layout flags, resizing a contour about the edges
// the text flags keep, localized texts, growing with its text (contour and
// key points along), and drawing: the text where its contour puts it, grown,
// flipped, the back image alone without a font, blending left as it was.
#include "ClipObjectTestSupport.h"

#include "support/RendererTestContext.h"
#include "zu/core/FontManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/animation/TextObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zu::test::clips;
using zu::misc::Location;
using zu::misc::Poly4FromRect;
using zu::misc::Rect;
using zu::misc::anim::CTextObject;
using zu::test::ColorNear;
using zu::test::RendererTestContext;
using zu::test::Rgba;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};

void ExpectRect(const Poly<4>& poly, const Rect<float>& rect)
{
    const Poly<4> expected = Poly4FromRect(rect);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(poly.Points[i].x, expected.Points[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(poly.Points[i].y, expected.Points[i].y, 1e-3f) << "corner " << i;
    }
}

TEST_F(ClipTest, TextFlagsBecomeLayoutFlags)
{
    const struct
    {
        uint32_t text;
        unsigned layout;
    } cases[] = {
        {CTextObject::DefaultTextFlags, 0x248}, {0x1, 0x20}, {0x24, 0x480}, {0x1008, 0x108}, {0x0FC0, 0}, {0, 0},
    };
    CTextObject text;
    EXPECT_EQ(text.GetTextFlags(), 0x1492u);
    for (const auto& c : cases) {
        text.SetTextFlags(c.text);
        EXPECT_EQ(text.GetDrawFlags(), c.layout) << std::hex << c.text;
    }
    text.SetTextFlags(0x1);
    text.AddTextFlags(0x10);
    text.RemTextFlags(0x1);
    EXPECT_EQ(text.GetTextFlags(), 0x10u);
}

TEST_F(ClipTest, ScalingKeepsTheEdgesTheTextFlagsName)
{
    // A 100 × 20 contour with its position at corner 0, at (10, 10), made 1.5 wider and twice as high.
    struct Case
    {
        uint32_t flags;
        Rect<float> placed; // where the contour lies afterwards
    };
    const Case cases[] = {
        {0x40 | 0x200, Rect<float>(10, 10, 150, 40)},
        {0x80 | 0x400, Rect<float>(-15, 0, 150, 40)},
        {0x100 | 0x800, Rect<float>(-40, -10, 150, 40)},
        {0, Rect<float>(10, 10, 100, 20)},
    };
    for (const Case& c : cases) {
        Location location;
        location.Pos = V(10, 10);
        location.Contour = Poly4FromRect(Rect<float>(0, 0, 100, 20));
        CTextObject::Scale(location, V(1.5f, 2), c.flags);
        SCOPED_TRACE(c.flags);
        ExpectRect(location.GetPoly(), c.placed);
        // The position keeps its place: corner 0.
        EXPECT_NEAR(location.Pos.x, location.GetPoly().Points[0].x, 1e-3f);
        EXPECT_NEAR(location.Pos.y, location.GetPoly().Points[0].y, 1e-3f);
    }
}

TEST_F(ClipTest, TextsAreLocalizedAndTheNarrowOneKept)
{
    CTextObject text;
    text.SetText(std::string("$7 and $8"));
    EXPECT_EQ(text.GetText(), L"III and IIIIIIIIIIIIIII");
    EXPECT_EQ(text.GetInitialText(), "$7 and $8");
    text.SetText(std::wstring(L"$7!"));
    EXPECT_EQ(text.GetText(), L"III!");
    EXPECT_TRUE(text.GetInitialText().empty());
    // Without a font nothing is measured.
    EXPECT_EQ(text.GetBoundRect().width, 0);

    text.SetFont(CClip::Id("block"));
    EXPECT_STREQ(text.GetFontId().c_str(), "block");
    text.SetFont(CClip::Id("no_such_font"));
    EXPECT_STREQ(text.GetFontId().c_str(), "block") << "the font stays";
    text.SetBackImage(CClip::Id("red"));
    EXPECT_STREQ(text.GetBackImageId().c_str(), "red");
    text.SetBackImage(CClip::Id("no_such_texture"));
    EXPECT_EQ(text.GetBackImage(), nullptr);
    EXPECT_TRUE(text.GetBackImageId().empty());
}

TEST_F(ClipTest, ATextObjectGrowsWithItsTextAndItsKeyPointsWithIt)
{
    // No wrapping, resized about the centre: fifteen I's measure 150 wide in
    // a bound of 100 × 20.
    const std::string contour = "py=\"-50 -10 50 -10 50 10 -50 10\"";
    Declare("<Clip id=\"c\" w=\"400\" h=\"200\"><text id=\"t\" vis=\"true\" ft=\"block\" tx_fl=\"1170\" "
            "bnd=\"0 0 100 20\" tx=\"$8\" p=\"200 100\" " + contour + ">"
            "<kp t=\"0\" p=\"200 100\" " + contour + " c=\"-1\"/><kp t=\"500\" p=\"100 100\" " + contour +
            " c=\"-1\"/></text>"
            "<text id=\"wrapped\" vis=\"true\" ft=\"block\" tx_fl=\"5266\" bnd=\"0 0 40 20\" tx=\"$8\" p=\"0 0\" "
            "py=\"0 0 40 0 40 20 0 20\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    auto* const text = static_cast<CTextObject*>(clip.FindObject("t"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetType(), CTextObject::GetClassType());
    EXPECT_EQ(text->GetText(), L"IIIIIIIIIIIIIII");
    EXPECT_EQ(text->GetInitialText(), "$8");
    EXPECT_EQ(text->GetBoundRect().width, 150);
    EXPECT_EQ(text->GetBoundRect().height, 20) << "never below the bound's own height";
    ExpectRect(text->GetPoly(), Rect<float>(-75, -10, 150, 20));
    EXPECT_EQ(text->GetPos().x, 200);
    for (int time : {0, 500}) {
        const CClipObject::KeyPoint* const keyPoint = text->FindKeyState(time);
        ASSERT_NE(keyPoint, nullptr);
        ExpectRect(keyPoint->polygon, Rect<float>(-75, -10, 150, 20));
    }
    clip.SetTime(500);
    EXPECT_EQ(text->GetPos().x, 100);
    ExpectRect(text->GetPoly(), Rect<float>(-75, -10, 150, 20));

    // Wrapped at 40: four lines 14 apart, the last reaching 52.
    const auto* const wrapped = static_cast<const CTextObject*>(clip.FindObject("wrapped"));
    EXPECT_EQ(wrapped->GetBoundRect().width, 40);
    EXPECT_EQ(wrapped->GetBoundRect().height, 52);
    ExpectRect(wrapped->GetLocation().GetPoly(), Rect<float>(0, -16, 40, 52));

    // A shorter text does not shrink it; a bound without area scales nothing.
    text->SetText(std::string("I"));
    EXPECT_EQ(text->GetBoundRect().width, 150);
    CTextObject fresh;
    fresh.SetPoly(Poly4FromRect(Rect<float>(0, 0, 10, 10)));
    fresh.SetBoundRect(Rect<float>(0, 0, 30, 30), true);
    ExpectRect(fresh.GetPoly(), Rect<float>(0, 0, 10, 10));
    // The contour takes the bound's size, about its centre.
    fresh.ResetPoly();
    ExpectRect(fresh.GetLocation().GetPoly(), Rect<float>(-10, -10, 30, 30));
}

class TextDrawTest : public ClipTest
{
protected:
    void SetUp() override
    {
        ClipTest::SetUp();
        ASSERT_TRUE(m_Context.IsReady());
    }

    // The clip drawn one to one over the 64 × 64 window, read back.
    std::vector<Rgba> Draw(const char* id)
    {
        CClip clip;
        EXPECT_TRUE(clip.Load(CClip::Id(id), true)) << id;
        clip.SetPos(V(32, 32));
        m_Context.Renderer().ClearRenderTarget(Color(0, 0, 0, 255));
        clip.Draw(&m_Context.Renderer());
        return m_Context.Frame();
    }

    void ExpectPixels(const std::vector<Rgba>& image, const std::vector<std::pair<V, Rgba>>& pixels)
    {
        for (const auto& [at, colour] : pixels)
            EXPECT_TRUE(ColorNear(m_Context.At(image, int(at.x), int(at.y)), colour)) << at.x << ", " << at.y;
    }

    RendererTestContext m_Context{64, 64};
};

TEST_F(TextDrawTest, ATextObjectShowsItsLocalizedTextWhereItsContourIs)
{
    // "$7" is "III": blocks at x 0..8, 10..18 and 20..28 of the text, moved by (1, 1).
    Declare("<Clip id=\"c\" w=\"64\" h=\"64\"><text id=\"t\" vis=\"true\" ft=\"block\" tx_fl=\"585\" "
            "bnd=\"0 0 30 10\" tx=\"$7\" p=\"1 1\" py=\"0 0 30 0 30 10 0 10\"/></Clip>");
    ExpectPixels(Draw("c"), {{V(5, 5), kWhite},
                             {V(10, 5), kBlack},
                             {V(15, 5), kWhite},
                             {V(25, 5), kWhite},
                             {V(30, 5), kBlack},
                             {V(5, 13), kBlack}});
}

TEST_F(TextDrawTest, ATextObjectGrowsAndStaysAtItsScale)
{
    // A 10 × 10 bound shown twice its size: "III" grows the bound to 30 wide
    // and the contour with it, so the third letter lands at 40..56.
    Declare("<Clip id=\"c\" w=\"64\" h=\"64\"><text id=\"t\" vis=\"true\" ft=\"block\" tx_fl=\"585\" "
            "bnd=\"0 0 10 10\" tx=\"$7\" p=\"0 0\" py=\"0 0 20 0 20 20 0 20\"/>"
            "<text id=\"flipped\" vis=\"true\" ft=\"block\" tx_fl=\"585\" bnd=\"0 0 30 10\" tx=\"$7\" flip=\"1\" "
            "p=\"0 40\" py=\"0 0 32 0 32 10 0 10\"/></Clip>");
    ExpectPixels(Draw("c"), {{V(8, 10), kWhite},
                             {V(18, 10), kBlack},
                             {V(50, 10), kWhite},
                             {V(58, 10), kBlack},
                             {V(8, 25), kBlack},
                             // Mirrored in a 32-wide contour: the letters lie at 2.1..10.7, 12.8..21.3, 23.5..32.
                             {V(1, 45), kBlack},
                             {V(6, 45), kWhite},
                             {V(11, 45), kBlack},
                             {V(26, 45), kWhite}});
}

TEST_F(TextDrawTest, WithoutAFontOnlyTheBackImageIsDrawnAndBlendingIsLeftAsItWas)
{
    Declare("<Clip id=\"c\" w=\"64\" h=\"64\"><text id=\"t\" vis=\"true\" bk=\"red\" tx_fl=\"585\" "
            "bnd=\"10 10 20 20\" ins=\"2 2 2 2\" tx=\"$7\" p=\"0 0\" py=\"0 0 20 0 20 20 0 20\" add_b=\"true\"/>"
            "</Clip>");
    // The back image covers the bound and its insets: 8..32 both ways.
    const std::vector<Rgba> image = Draw("c");
    ExpectPixels(image, {{V(9, 9), kRed}, {V(30, 30), kRed}, {V(5, 5), kBlack}, {V(34, 20), kBlack}});

    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    zu::graphics::CRenderer& renderer = m_Context.Renderer();
    const zu::graphics::BlendModes before = renderer.GetBlendMode();
    const CClipObject* const text = clip.FindObject("t");
    ASSERT_TRUE(text->IsAdditiveBlend());
    text->Draw(&renderer);
    EXPECT_EQ(renderer.GetBlendMode(), before);
}

} // namespace
