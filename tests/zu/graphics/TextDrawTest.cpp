// The renderer's text read back from a real context: a string in its place
// and colour, strings anchored at a point, a wrapped paragraph's lines, line
// and selection backgrounds, underline, colour modulation, and the pixel
// shader glyphs take. The font's atlas is plain white, so every glyph draws
// as a solid block of its picture width and the line height.
#include "support/FontBlobFixtures.h"
#include "GraphicsTestSupport.h"
#include "support/RendererTestContext.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/PixelShader.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TextRender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::misc::Rect;
using zu::test::ColorNear;
using zu::test::RegionNear;
using zu::test::Rgba;

constexpr int kWindow = 64;
// Letters advance 10 and show 8 pixels; lines are 10 high, 14 apart.
constexpr int kAdvance = 10;
constexpr int kPicture = 8;
constexpr int kPixHeight = 10;
constexpr int kLineStep = 14;

const Color kRedText(255, 0, 0, 255);
const Color kNone(0, 0, 0, 0);
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlack{0, 0, 0, 255}; // the window has no alpha channel

class TextDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.IsReady());
        CSurface* const atlas = zu::test::MakePoolSurface(4, 4, SurfaceFormatBGRA8888);
        ASSERT_TRUE(atlas->CommitExternalBuffer(std::vector<uint32_t>(16, 0xFFFFFFFFu).data()));
        m_Atlas.reset(new CTexture(atlas));

        zu::test::TestFontBlob description;
        description.metrics[FontPixHeight] = kPixHeight;
        description.metrics[FontLineGap] = kLineStep - kPixHeight;
        description.metrics[FontSpaceWidth] = 5;
        description.metrics[FontBaseline] = 8;
        description.glyphs = {{L'\n', 0}, {L' ', 5}};
        for (wchar_t letter = L'a'; letter <= L'z'; ++letter)
            description.glyphs.push_back({letter, kAdvance, {}, 0, 0, kPicture, kPixHeight});
        m_Blob = zu::test::BuildFontBlob(description);
        ASSERT_TRUE(m_Font.SetBlob(m_Blob.data(), m_Blob.size()));
        m_Font.SetTexture(m_Atlas.get());
    }
    void TearDown() override
    {
        m_Atlas.reset();
        zu::core::g_TextureManager::Instance().CollectUnusedResources();
    }

    CRenderer& Renderer() { return m_Context.Renderer(); }
    std::vector<Rgba> Frame() { return m_Context.Frame(); }
    bool Draw(const wchar_t* text, const Rect<int>& area, unsigned flags, const Color& colour = kRedText)
    {
        return Renderer().RenderText(m_Font, text, area, flags, 0, colour, kNone, kNone, kNone, -1, -1);
    }
    // Runs of rows in column x that hold the colour.
    static int Bands(const std::vector<Rgba>& image, int x, const Rgba& colour)
    {
        int bands = 0;
        bool inside = false;
        for (int y = 0; y < kWindow; ++y) {
            const bool here = ColorNear(image[size_t(y) * kWindow + size_t(x)], colour);
            bands += here && !inside ? 1 : 0;
            inside = here;
        }
        return bands;
    }

    zu::test::RendererTestContext m_Context{kWindow, kWindow};
    std::unique_ptr<CTexture> m_Atlas;
    std::string m_Blob;
    CFont m_Font;
};

TEST_F(TextDrawTest, AStringAppearsInItsPlaceAndColour)
{
    ASSERT_TRUE(Draw(L"ab", Rect<int>(4, 4, 56, 56), 0));
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(RegionNear(image, kWindow, 4, 4, kPicture, kPixHeight, kRed)) << "a";
    EXPECT_TRUE(RegionNear(image, kWindow, 4 + kAdvance, 4, kPicture, kPixHeight, kRed)) << "b";
    EXPECT_TRUE(RegionNear(image, kWindow, 4 + kPicture, 4, kAdvance - kPicture, kPixHeight, kBlack, 0))
        << "between the pictures";
    EXPECT_TRUE(RegionNear(image, kWindow, 0, 4 + kPixHeight, kWindow, kWindow - 4 - kPixHeight, kBlack, 0));
    EXPECT_TRUE(RegionNear(image, kWindow, 0, 0, kWindow, 4, kBlack, 0));
}

TEST_F(TextDrawTest, StringsAnchorAtTheirPoint)
{
    struct Case
    {
        int horizontal;
        int vertical;
        int left; // of the first picture
        int top;
    };
    const std::vector<Case> cases = {
        {0, 0, 32 - 10, 32 - 7},  // centred: the line is 20 wide, the block 14 high
        {1, 1, 32 - 20, 32 - 14}, // right end and bottom at the point
        {2, 2, 32, 32},           // anything else: starts and tops at the point
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.horizontal);
        Renderer().ClearRenderTarget(Color(0, 0, 0, 0));
        Renderer().RenderString(&m_Font, std::wstring(L"ab"), 32, 32, row.horizontal, row.vertical, 0, kRedText,
                                kNone);
        const std::vector<Rgba> image = Frame();
        EXPECT_TRUE(RegionNear(image, kWindow, row.left, row.top, kPicture, kPixHeight, kRed));
        EXPECT_TRUE(ColorNear(image[size_t(row.top) * kWindow + size_t(row.left - 1)], kBlack, 0));
        EXPECT_TRUE(ColorNear(image[size_t(row.top - 1) * kWindow + size_t(row.left)], kBlack, 0));
    }
    // Nothing, and no fault, for a null font or an empty text.
    Renderer().ClearRenderTarget(Color(0, 0, 0, 0));
    Renderer().RenderString(nullptr, L"ab", 32, 32, 2, 2, 0, kRedText, kNone);
    Renderer().RenderString(&m_Font, L"", 32, 32, 2, 2, 0, kRedText, kNone);
    EXPECT_TRUE(RegionNear(Frame(), kWindow, 0, 0, kWindow, kWindow, kBlack, 0));
}

TEST_F(TextDrawTest, AWrappedParagraphHasItsLines)
{
    // "aa " reaches 30 at the next letter: every pair of letters is a line.
    ASSERT_TRUE(Draw(L"aa aa aa aa", Rect<int>(2, 2, 30, 60), 8));
    const std::vector<Rgba> image = Frame();
    EXPECT_EQ(Bands(image, 3, kRed), 4);
    for (int line = 0; line < 4; ++line)
        for (int letter = 0; letter < 2; ++letter)
            EXPECT_TRUE(RegionNear(image, kWindow, 2 + letter * kAdvance, 2 + line * kLineStep, kPicture, kPixHeight,
                                   kRed))
                << "line " << line << " letter " << letter;
    EXPECT_TRUE(RegionNear(image, kWindow, 2 + 2 * kAdvance, 0, kWindow - 22, kWindow, kBlack, 0))
        << "no space starts a line";
}

TEST_F(TextDrawTest, BackgroundsSelectionAndUnderlineLieBeneathTheGlyphs)
{
    const Color grey(60, 60, 60, 255);
    const Color green(0, 255, 0, 255);
    const Color blue(0, 0, 255, 255);
    ASSERT_TRUE(Renderer().RenderText(m_Font, L"ab", Rect<int>(4, 4, 56, 56), 0x1000, 0, kRedText, grey, blue,
                                      green, 1, 1));
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(RegionNear(image, kWindow, 4, 4, kPicture, kPixHeight, kRed)) << "unselected";
    EXPECT_TRUE(RegionNear(image, kWindow, 12, 4, 2, kPixHeight, Rgba{60, 60, 60, 255})) << "line background";
    EXPECT_TRUE(RegionNear(image, kWindow, 14, 4, kPicture, kPixHeight, Rgba{0, 0, 255, 255})) << "selected";
    EXPECT_TRUE(RegionNear(image, kWindow, 22, 4, 2, kPixHeight, Rgba{0, 255, 0, 255})) << "selection";
    EXPECT_TRUE(RegionNear(image, kWindow, 24, 4, 20, kPixHeight, kBlack, 0)) << "past the line";
    // Underline 8 below the baseline (8): y = 4 + 16 = 20 across the line's 20 pixels.
    const bool underlined = ColorNear(image[19 * kWindow + 10], kRed) || ColorNear(image[20 * kWindow + 10], kRed);
    EXPECT_TRUE(underlined);
    EXPECT_TRUE(ColorNear(image[20 * kWindow + 30], kBlack, 0));
}

TEST_F(TextDrawTest, GlyphColourIsTextTimesStateTimesFont)
{
    m_Font.SetColor(Color(255, 128, 255, 255));
    Renderer().SetColor(Color(255, 255, 0, 255));
    ASSERT_TRUE(Draw(L"a", Rect<int>(0, 0, 64, 64), 0, Color(255, 255, 255, 255)));
    EXPECT_TRUE(RegionNear(Frame(), kWindow, 0, 0, kPicture, kPixHeight, Rgba{255, 128, 0, 255}));
}

TEST_F(TextDrawTest, GlyphsTakeTheStateShaderNeverAnEarlierOne)
{
    zu::test::TempDir folder;
    zu::test::WorkingDirectory here(folder.Path());
    folder.Write("blue.glsl_fs", "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }");
    CPixelShader shader;
    ASSERT_TRUE(shader.Load("blue"));

    // A draw under the shader leaves its program requested on the device.
    Renderer().SetPixelShader(&shader);
    Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(Rect<float>(50, 50, 4, 4)), Color(255, 255, 255, 255));
    Renderer().SetPixelShader(nullptr);
    ASSERT_TRUE(Draw(L"a", Rect<int>(0, 0, 64, 64), 0));
    std::vector<Rgba> image = Frame();
    EXPECT_TRUE(RegionNear(image, kWindow, 50, 50, 4, 4, Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(RegionNear(image, kWindow, 0, 0, kPicture, kPixHeight, kRed)) << "fixed function";

    Renderer().SetPixelShader(&shader);
    ASSERT_TRUE(Draw(L"a", Rect<int>(20, 0, 44, 64), 0));
    image = Frame();
    EXPECT_TRUE(RegionNear(image, kWindow, 20, 0, kPicture, kPixHeight, Rgba{0, 0, 255, 255})) << "state shader";
    Renderer().SetPixelShader(nullptr);
}

} // namespace
} // namespace zu::graphics
