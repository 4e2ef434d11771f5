// The clip helpers on clips declared in a folder of their own: phrase times
// of a stepped text, a clip drawn with bars around it (read back from a real
// GL context), and text replaced in text objects.
#include "game/misc/ClipHelpers.h"
#include "support/ManualTimeClock.h"
#include "support/RendererTestContext.h"
#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/animation/TextObject.h"

#include <gtest/gtest.h>

namespace {

using zu::graphics::Color;
using zu::misc::anim::CClip;
using zu::test::Rgba;

// A grey texture in a clip of 8 × 8; a stepped text whose phrases begin at
// 100, 400 and 600; text objects that share an id with each other and with
// an image.
const char* const kClips =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Clip id='box' w='8' h='8'><image id='i' i_id='grey' vis='true' p='4 4' py='-4 -4 4 -4 4 4 -4 4'/></Clip>"
    "<Clip id='steps' w='40' h='20'><text id='other' vis='true'/><text id='__show_steps_object' vis='true'>"
    "<kp t='0' c='0'/><kp t='100' c='-1'/><kp t='200' c='-1'/><kp t='300' c='0'/><kp t='400' c='-1'/>"
    "<kp t='500' c='0'/><kp t='600' c='-1'/></text></Clip>"
    "<Clip id='texts' w='40' h='20'><text id='caption' vis='true'/><image id='caption' i_id='grey' vis='true'/>"
    "<text id='caption' vis='true'/><text id='other' vis='true'/></Clip>";

// The folder, its texture catalogue and its clips, made once per program.
const std::string& ClipsFolder()
{
    // These statics are initialised in order, so the folder and the loader exist before the lambda
    // that fills them. They stay until the program ends, while the global texture manager and
    // clips loader that were fed from them remain in use.
    static zu::test::TempDir folder;
    static zu::core::CTextureDeclarationsLoader loader;
    // The lambda is the initialiser of a static, so the writing and loading happen on the first
    // call and later calls reuse the stored result.
    static const bool made = [] {
        zu::test::WritePng(folder, "tex/grey.png", 4, 4, 0xFF808080u);
        folder.Write("properties/resources.xml",
                     zu::test::ResourcesXml("<surfaces><surface path='tex/grey.png' width='4' height='4'/></surfaces>"
                                            "<group id='all' flags='load_on_demand'>"
                                            "<image id='grey' path='tex/grey.png'/></group>"));
        folder.Write("properties/clips.xml", kClips);
        // The loads below take no folder argument and look for their files under the working
        // directory, so it has to be switched first. The guard ends with the lambda.
        const zu::test::WorkingDirectory here(folder.Path());
        if (loader.LoadData())
            zu::core::g_TextureManager::Instance().CreateTextures(loader);
        return zu::misc::anim::g_ClipsLoader::Instance()->LoadClips();
    }();
    // Checked outside the lambda, so each caller reports a failed load, not just the first one.
    EXPECT_TRUE(made) << "the clips do not load";
    return folder.Path();
}

// Each test has its own clock and 32 × 32 render target, while the folder and the declarations
// loaded from it are shared by all of them.
class ClipHelpersTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a usable GL context.
    void SetUp() override { ASSERT_TRUE(m_Context.IsReady()); }

    CClip Loaded(const char* id)
    {
        CClip clip;
        // A failed load is reported with its id, but the clip is returned all the same and the
        // test goes on with it.
        EXPECT_TRUE(clip.Load(CClip::Id(id), true)) << id;
        return clip;
    }

    // The frame after drawing the clip with bars of yellow at (x, y).
    std::vector<Rgba> Bordered(const CClip& clip, float x, float y)
    {
        // Opaque black is neither the bar colour nor the tinted clip's, so a pixel that reads as
        // black was covered by nothing.
        m_Context.Renderer().ClearRenderTarget(Color(0, 0, 0, 255));
        game::misc::RenderBorderedClip(&m_Context.Renderer(), clip, x, y, kYellow);
        return m_Context.Frame();
    }

    static constexpr Color kYellow{255, 255, 0, 255};
    const Rgba kBar{255, 255, 0, 255};
    // The grey texture's 128 multiplied by yellow: 128 × 255 / 255 in red and green, and 128 × 0
    // in blue.
    const Rgba kTintedClip{128, 128, 0, 255};
    const Rgba kBlack{0, 0, 0, 255};

    // Members are made in this order. ClipsFolder() runs first and loads the shared declarations
    // on first use, the clock exists before the guard that refers to it, and the GL context comes
    // last. They are destroyed in reverse, so the working directory is restored last.
    zu::test::WorkingDirectory m_Here{ClipsFolder()};
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_Guard{m_Clock};
    zu::test::RendererTestContext m_Context{32, 32};
};

// A phrase begins where c turns from 0 to -1, so the key point at 200, which only continues the
// phrase of 100, is never an answer. The previous time is the start of the phrase before the
// current one: at 450 the current phrase began at 400, so the answer is 100. At 150 there is none
// before 100, hence -1. From 600 on no later phrase exists, and both directions give -1.
TEST_F(ClipHelpersTest, PhraseTimesFollowTheSteppedTextsShownKeyPoints)
{
    CClip steps = Loaded("steps");
    const struct
    {
        int time;
        int next;
        int previous;
    } cases[] = {
        {50, 100, -1},  {100, 400, -1}, {150, 400, -1}, {450, 600, 100},
        {599, 600, 100}, {600, -1, -1}, {900, -1, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.time);
        steps.SetTime(row.time);
        EXPECT_EQ(game::misc::GetNextClipPhraseTime(steps, false), row.next);
        EXPECT_EQ(game::misc::GetNextClipPhraseTime(steps, true), row.previous);
    }
    EXPECT_EQ(game::misc::GetNextClipPhraseTime(Loaded("texts"), false), -1) << "no stepped text";
    // A clip that was never loaded has no objects at all and gives the same answer as one without
    // the stepped text.
    EXPECT_EQ(game::misc::GetNextClipPhraseTime(CClip(), true), -1);
}

// The 8 × 8 clip at (10, 12) covers x 10 to 17 and y 12 to 19, so the first four points lie in the
// bars on its four sides and (13, 15) lies inside it.
TEST_F(ClipHelpersTest, ABorderedClipLeavesNoScreenPixelUncovered)
{
    const std::vector<Rgba> frame = Bordered(Loaded("box"), 10, 12);
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 5, 5), kBar)) << "top";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 5, 15), kBar)) << "left";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 25, 15), kBar)) << "right";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 15, 25), kBar)) << "bottom";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 13, 15), kTintedClip)) << "the clip, in the bars' colour";
    // Checks each of the 1024 pixels for a seam between bars and clip. The assertion is fatal, so
    // a gap is reported once with its place and not for every pixel of it.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_FALSE(zu::test::ColorNear(m_Context.At(frame, x, y), kBlack)) << x << ", " << y;
}

// The clip has a size but no objects, so whatever is not a bar stays black. The bars take column
// 31 and row 31 although the clip's size spans the whole screen, while column 30 and row 30 stay
// free. Black at (0, 0) shows that there is no top or left bar.
TEST_F(ClipHelpersTest, AScreenSizedClipAtTheOriginGetsOnlyThinRightAndBottomBars)
{
    CClip empty;
    empty.SetSize(zu::misc::Vector<float>(32, 32));
    const std::vector<Rgba> frame = Bordered(empty, 0, 0);
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 31, 5), kBar));
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 5, 31), kBar));
    for (const auto& inside : {std::pair<int, int>{0, 0}, {30, 5}, {5, 30}, {30, 30}})
        EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, inside.first, inside.second), kBlack))
            << inside.first << ", " << inside.second;
}

// At x 40 the clip starts beyond the 32 pixel wide screen. The top bar fills the rows above y 5,
// so (20, 2) is yellow, but (20, 8) stays black: no left bar is drawn, even though that point is
// left of the clip.
TEST_F(ClipHelpersTest, AClipRightOfTheScreenGetsOnlyTheTopBarAndIsNotDrawn)
{
    std::vector<Rgba> frame = Bordered(Loaded("box"), 40, 5);
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 20, 2), kBar));
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 20, 8), kBlack));
    // With the clip over the screen's right edge, it shows at its place.
    frame = Bordered(Loaded("box"), 28, 5);
    // The clip now covers x 28 to 35 and y 5 to 12, and its visible part includes (30, 8).
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 30, 8), kTintedClip));
}

// Objects 0 and 2 are the texts called "caption", 1 is the image with the same id and 3 is another
// text. The replacement must pass over the image and still reach the second text behind it.
TEST_F(ClipHelpersTest, TextGoesToEveryTextObjectOfTheId)
{
    CClip texts = Loaded("texts");
    EXPECT_TRUE(game::misc::ReplaceTextInClipW(texts, "caption", L"Hello"));
    // The cast is unchecked, so only the indexes of text objects (0, 2 and 3) may be passed.
    const auto text = [&](size_t index) {
        return static_cast<const zu::misc::anim::CTextObject*>(texts.GetObject(index))->GetText();
    };
    EXPECT_EQ(text(0), L"Hello");
    EXPECT_EQ(text(2), L"Hello");
    EXPECT_EQ(text(3), L"");
    // The result tells whether a text object took the text, so an unknown id gives false.
    EXPECT_FALSE(game::misc::ReplaceTextInClipW(texts, "missing", L"x"));
    EXPECT_FALSE(game::misc::ReplaceTextInClipW(texts, "i", L"x")) << "an image is no text object";
}

} // namespace
