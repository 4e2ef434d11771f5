// The main-thread Theora videos: read chunk sizes, loading and refusals,
// the integer YUV tables, the chroma layouts, the clock and the frames it
// brings, seeking, looping, the end of a video, pauses with an attached
// sound, and the translucent pair's alpha.
#include "support/GeneratedVideo.h"
#include "support/LogCapture.h"
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "support/RendererTestContext.h"
#include "support/SoundFixture.h"
#include "zu/graphics/OpaqueVideo.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/TranslucentVideo.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::video::FlatFrames;
using zu::test::video::MakeVideo;
using zu::test::video::Spec;

// The BGR value the integer tables give a flat luma: 16 is black, 235 is 254
// (the tables' factor for luma is a little under 255 / 219), 125 is 126.
constexpr uint32_t kBlack = 0x000000;
// Luma 235 is 219 steps above black, and 219 times a factor a little under 255 / 219 stays below
// 255, hence 0xFE in each channel.
constexpr uint32_t kTableWhite = 0xFEFEFE;
// Luma 125 is 109 steps above black: 109 × 255 / 219 is about 126.9, and the table gives 126,
// which is 0x7E.
constexpr uint32_t kGrey125 = 0x7E7E7E;

// Frames of 32 × 32 at 10 a second, frame i all luma[i].
std::string Flats(const std::vector<uint8_t>& luma)
{
    Spec spec;
    // The list sets both the frame count and the pictures, so its length also fixes the duration
    // at 100 ms a value: six values make 600 ms.
    spec.frames = int(luma.size());
    spec.pixel = FlatFrames(luma);
    return MakeVideo(spec);
}

class TheoraVideoTest : public zu::test::SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // renderer without checking it again.
        ASSERT_TRUE(m_Context.IsReady());
    }

    // One frame of `ms`: the clock, then the video's Update and Draw.
    void Step(CTheoraVideo& video, int ms)
    {
        // Total and step are the same, so the clock moves in a single frame. It has to move before
        // Update, which would otherwise see the old time; the tests also draw before they read the
        // texture back.
        zu::test::RunFrames(m_Clock, ms, ms);
        video.Update();
        video.Draw(&m_Context.Renderer(), 0, 0);
    }

    // The video's texture read back from OpenGL, B, G, R, A from the low byte.
    static std::vector<uint32_t> Texture(CTheoraVideo& video)
    {
        CSurface* surface = video.GetTexture().GetSurface();
        // An empty result makes the at(0) in the callers throw, which fails the test instead of
        // reading a pixel that does not exist.
        if (surface == nullptr)
            return {};
        surface->CreateBuffer();
        surface->LoadBuffer();
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(surface->GetBuffer());
        // The pixels are copied before DropBuffer, after which the pointer must not be used. The
        // range assumes four bytes a pixel and rows without padding.
        std::vector<uint32_t> out(pixels, pixels + surface->GetWidth() * surface->GetHeight());
        surface->DropBuffer();
        return out;
    }
    // One pixel is enough because the frames made by Flats are uniform. The mask removes the alpha
    // byte, so the result compares directly with the constants above.
    static uint32_t Colour(CTheoraVideo& video) { return Texture(video).at(0) & 0xFFFFFF; }

    zu::test::RendererTestContext m_Context{32, 32};
};

TEST(TheoraTrackTest, ChunkSizeFollowsTheFileSize)
{
    // Below 65536 the expected chunk is the size rounded up to a power of two, divided by 8: 5000
    // becomes 8192 and gives 1024, 32769 becomes 65536 and gives 8192, 7 becomes 8 and gives 1,
    // and 4 gives 0. From 65536 on it stays at 32768.
    const struct
    {
        uint32_t size;
        uint32_t chunk;
    } cases[] = {{5000, 1024}, {32768, 4096}, {32769, 8192}, {65535, 8192}, {65536, 32768},
                 {10000000, 32768}, {8, 1}, {7, 1}, {4, 0}, {1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.chunk, ReadChunkSize(c.size)) << c.size;
}

TEST(TheoraTrackTest, AlphaFollowsTheLuma)
{
    // Alpha must reach 255 at luma 235, where the colour tables stop at 254, so there is a jump
    // from 253 at 234. Luma outside 16 to 235 is held at the ends.
    const struct
    {
        int luma;
        int alpha;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {125, 126}, {234, 253}, {235, 255}, {255, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(c.alpha, LumaToAlpha(c.luma)) << c.luma;
}

TEST_F(TheoraVideoTest, LoadsTheFirstPictureAndItsLength)
{
    AddFile("intro.ogv", Flats({16, 235, 125, 16, 235, 125}));
    COpaqueVideo video;
    EXPECT_EQ(0u, video.GetWidth());
    ASSERT_TRUE(video.LoadFromFile("intro.ogv"));
    EXPECT_EQ(32u, video.GetWidth());
    EXPECT_EQ(32u, video.GetHeight());
    EXPECT_EQ(0u, video.GetTime());
    // The end of the sixth frame.
    EXPECT_EQ(600u, video.GetDuration());
    video.Draw(&m_Context.Renderer(), 0, 0);
    const std::vector<uint32_t> first = Texture(video);
    // An opaque video writes full alpha in the high byte even where the picture is black. The
    // first and last pixels are opposite corners of the picture.
    EXPECT_EQ(0xFF000000u | kBlack, first.front());
    EXPECT_EQ(0xFF000000u | kBlack, first.back());
}

TEST_F(TheoraVideoTest, RefusesMissingEmptyAndForeignFiles)
{
    AddFile("empty.ogv", "");
    AddFile("text.ogv", std::string(5000, 'q'));
    // A valid Ogg file without a video stream, so recognising the container is not enough to
    // accept it.
    AddFile("sound.ogg", zu::test::video::MakeVorbisOnly(1, 44100, std::vector<float>(4410, 0.1f)));
    const std::string video = Flats({16, 235});
    // Cut after 200 bytes, the file begins like a real video but ends before it can give a
    // picture.
    AddFile("cut.ogv", video.substr(0, 200));
    for (const char* path : {"missing.ogv", "empty.ogv", "text.ogv", "sound.ogg", "cut.ogv"}) {
        zu::test::LogCapture log;
        COpaqueVideo opaque;
        EXPECT_FALSE(opaque.LoadFromFile(path)) << path;
        EXPECT_TRUE(log.Contains(std::string("Video \"") + path + "\" cannot be loaded")) << path;
        EXPECT_EQ(0u, opaque.GetDuration());
        EXPECT_FALSE(opaque.AttachSound("anything"));
    }
}

TEST_F(TheoraVideoTest, ChromaIsReadAsThePixelFormatLaysItOut)
{
    // Blue-ish on the left, red-ish below, changing on block edges where
    // coding keeps them sharp: every layout must show what 4:2:0 shows.
    const auto quadrants = [](tools::ogg::Chroma chroma) {
        Spec spec;
        spec.frames = 1;
        spec.chroma = chroma;
        spec.pixel = [](int, int x, int y) {
            zu::test::video::Yuv colour;
            colour.y = 120;
            colour.u = x < 16 ? 200 : 60;
            colour.v = y < 16 ? 60 : 200;
            return colour;
        };
        return MakeVideo(spec);
    };
    AddFile("420.ogv", quadrants(tools::ogg::Chroma::Half));
    // Luma 235 becomes alpha 255, so the translucent video's pixels can be compared with the
    // opaque reference in all four bytes.
    AddFile("opaque.ogv", Flats({235}));
    COpaqueVideo reference;
    ASSERT_TRUE(reference.LoadFromFile("420.ogv"));
    reference.Draw(&m_Context.Renderer(), 0, 0);
    const std::vector<uint32_t> expected = Texture(reference);
    ASSERT_EQ(32u * 32u, expected.size());
    // Four colours of their own, one to a quadrant.
    const uint32_t corners[] = {expected[0], expected[31], expected[31 * 32], expected[32 * 32 - 1]};
    // If two quadrants had the same colour, a layout that mixed up or ignored a chroma plane could
    // still match the reference.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            ASSERT_NE(corners[i], corners[j]) << i << " " << j;

    const struct
    {
        const char* name;
        tools::ogg::Chroma chroma;
    } cases[] = {{"4:2:2", tools::ogg::Chroma::HalfWidth}, {"4:4:4", tools::ogg::Chroma::Full}};
    for (const auto& c : cases) {
        AddFile("video.ogv", quadrants(c.chroma));
        COpaqueVideo opaque;
        ASSERT_TRUE(opaque.LoadFromFile("video.ogv")) << c.name;
        opaque.Draw(&m_Context.Renderer(), 0, 0);
        CTranslucentVideo translucent;
        ASSERT_TRUE(translucent.LoadFromFile("video.ogv", "opaque.ogv")) << c.name;
        translucent.Draw(&m_Context.Renderer(), 0, 0);
        // The casts give both pointers the base type, since a braced list of two different pointer
        // types has no common element type to deduce.
        for (CTheoraVideo* video : {static_cast<CTheoraVideo*>(&opaque), static_cast<CTheoraVideo*>(&translucent)}) {
            const std::vector<uint32_t> shown = Texture(*video);
            ASSERT_EQ(expected.size(), shown.size()) << c.name;
            // The largest difference over every byte of every pixel, alpha included. Coding is
            // lossy and differs between the layouts, so a gap of up to 3 is accepted.
            int worst = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(int(shown[i] >> shift & 0xFF) - int(expected[i] >> shift & 0xFF)));
            EXPECT_LE(worst, 3) << c.name << (video == &opaque ? " opaque" : " translucent");
        }
    }
}

TEST_F(TheoraVideoTest, EachFrameShowsOnceTheClockPassesItsStart)
{
    AddFile("steps.ogv", Flats({16, 235, 125, 16, 235, 125}));
    COpaqueVideo video;
    ASSERT_TRUE(video.LoadFromFile("steps.ogv"));
    video.Draw(&m_Context.Renderer(), 0, 0);
    // One entry for each 100 ms, starting at 0. Frame 1 starts at 100 ms, but the picture there is
    // still frame 0; white comes at 200, grey at 300 and the black of frame 3 at 400.
    const uint32_t expected[] = {kBlack, kBlack, kTableWhite, kGrey125, kBlack};
    for (int step = 0; step < 5; ++step) {
        if (step > 0)
            Step(video, 100);
        EXPECT_EQ(expected[step], Colour(video)) << "at " << video.GetTime();
    }
    EXPECT_EQ(400u, video.GetTime());
}

TEST_F(TheoraVideoTest, MovesToATimeForwardsBackwardsAndNotBeyond)
{
    AddFile("steps.ogv", Flats({16, 235, 125, 16, 235, 125}));
    COpaqueVideo video;
    ASSERT_TRUE(video.LoadFromFile("steps.ogv"));
    video.Draw(&m_Context.Renderer(), 0, 0);

    video.MoveToTime(450); // inside the fifth frame
    EXPECT_EQ(450u, video.GetTime());
    video.Draw(&m_Context.Renderer(), 0, 0);
    // 450 ms falls in frame index 4, whose luma is 235. Frame index 1, reached by the later move
    // to 150 ms, has the same luma, so GetTime is what tells the two positions apart.
    EXPECT_EQ(kTableWhite, Colour(video));
    video.MoveToTime(800); // beyond the duration: ignored
    EXPECT_EQ(450u, video.GetTime());

    video.MoveToTime(150); // backwards: decoded again from the start
    EXPECT_EQ(150u, video.GetTime());
    video.Draw(&m_Context.Renderer(), 0, 0);
    EXPECT_EQ(kTableWhite, Colour(video));

    video.MoveToTime(0);
    EXPECT_EQ(0u, video.GetTime());
    video.Draw(&m_Context.Renderer(), 0, 0);
    // A move shows the frame at its target at once, as 150 ms did with frame 1. Playing on from 0
    // to 120 ms still shows the first frame.
    Step(video, 120);
    EXPECT_EQ(kBlack, Colour(video));
}

TEST_F(TheoraVideoTest, AVideoThatEndsUnloadsAndDrawsNoMore)
{
    AddFile("short.ogv", Flats({235, 125, 235}));
    COpaqueVideo video;
    ASSERT_TRUE(video.LoadFromFile("short.ogv"));
    // The duration drops to 0 when the video unloads. The limit of 8 steps, against 300 ms of
    // video, turns one that never ends into a failed check instead of an endless loop.
    for (int i = 0; i < 8 && video.GetDuration() != 0; ++i)
        Step(video, 100);
    EXPECT_EQ(0u, video.GetDuration());
    EXPECT_EQ(0u, video.GetTime());
    // The surface keeps the last picture, but it is not drawn any more.
    EXPECT_EQ(kTableWhite, Colour(video));
    // Drawing left over from the steps is flushed before the clear, so it cannot land on the blue.
    // The point (5, 5) lies inside the 32 × 32 picture and would turn white if the video were
    // still drawn.
    m_Context.Renderer().Flush();
    m_Context.Renderer().ClearRenderTarget(Color(0, 0, 255, 255));
    video.Draw(&m_Context.Renderer(), 0, 0);
    EXPECT_EQ(zu::test::Rgba({0, 0, 255, 255}), m_Context.At(m_Context.Frame(), 5, 5));
}

// A script keeps the surface and a rectangle of a video's picture, and the
// video lets the picture go: the surface's value refuses its use, and the
// rectangle is the script's own copy.
TEST_F(TheoraVideoTest, WhatAScriptKeptOfAReleasedPictureIsNeverRead)
{
    AddFile("intro.ogv", Flats({16, 235}));
    COpaqueVideo video;
    ASSERT_TRUE(video.LoadFromFile("intro.ogv"));
    zu::test::MessageRecorder boxes;
    zu::test::RecordingLua lua;
    zu::lua::BindZU(lua);
    // Neither name is local, so both become Lua globals and outlive the call to Keep.
    ASSERT_TRUE(lua.Run("function Keep(v) surface, rect = v.GetTexture().GetSurface(), v.GetTexture().GetSurfaceRect() "
                        "end"));
    mluabind::i::CallLuaFunction<void, COpaqueVideo*>::Do(&lua, "Keep", 1, &video);
    video.Release();
    // The refused surface reports an error but does not abort the statement, so the rectangle's
    // right edge is still assigned. Exactly one error shows that reading the rectangle caused
    // none.
    lua.Run("width, right = surface.GetWidth(), rect.u2");
    ASSERT_EQ(1u, lua.Errors().size());
    EXPECT_NE(lua.Errors()[0].find("zu.graphics.CSurface is null or was destroyed"), std::string::npos)
        << lua.Errors()[0];
    lua_State* L = lua.GetLuaState();
    lua_getglobal(L, "right");
    // An unset global would read as 0 here, so 1.0 also proves that the assignment took place.
    EXPECT_EQ(1.0, lua_tonumber(L, -1));
    lua_pop(L, 1);
}

TEST_F(TheoraVideoTest, ALoopingVideoStartsAgainAtItsFirstFrame)
{
    AddFile("loop.ogv", Flats({235, 125, 16}));
    COpaqueVideo video;
    ASSERT_TRUE(video.LoadFromFile("loop.ogv"));
    // Has to be set before the end is reached, because a video that does not cycle unloads there.
    video.CycleAfterEnd(true);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 12; ++i) {
        Step(video, 100);
        shown.push_back(Colour(video));
    }
    EXPECT_EQ(300u, video.GetDuration());
    // Each pass shows the three frames in turn, then starts over.
    int starts = 0;
    // A start is a change to white from another colour, which leaves the opening white uncounted.
    // Twelve steps cover 1200 ms, four times the video's length, and asking for two restarts
    // leaves room for passes that take longer than 300 ms.
    for (size_t i = 1; i < shown.size(); ++i)
        if (shown[i] == kTableWhite && shown[i - 1] != kTableWhite)
            ++starts;
    EXPECT_GE(starts, 2) << ::testing::PrintToString(shown);
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), kGrey125));
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), kBlack));
}

TEST_F(TheoraVideoTest, PausesAreCountedAndHoldTheAttachedSound)
{
    AddSine("music.wav", 440, 44100);
    Declare(R"(<sound id="music" file="music.wav"/>)");
    AddFile("steps.ogv", Flats({16, 235, 125, 16}));
    COpaqueVideo video;
    ASSERT_TRUE(video.LoadFromFile("steps.ogv"));
    ASSERT_TRUE(video.AttachSound("music"));
    EXPECT_GT(zu::test::Peak(Pull(441), 0), 0.1f);
    // The count must not go below zero here. At -1, the two pauses and one resume that follow
    // would bring it to 0 and the video would run, whereas counting from 0 leaves 1 and keeps it
    // paused.
    video.Resume(); // not paused: nothing to resume
    Step(video, 100);
    EXPECT_EQ(100u, video.GetTime());

    video.Pause();
    video.Pause();
    video.Resume();
    Step(video, 100);
    EXPECT_EQ(100u, video.GetTime());
    EXPECT_EQ(0.0f, zu::test::Peak(Pull(441), 0));
    video.Resume();
    Step(video, 100);
    // 200 and not 300: the 100 ms that passed during the pause are not made up afterwards.
    EXPECT_EQ(200u, video.GetTime());
    EXPECT_GT(zu::test::Peak(Pull(441), 0), 0.1f);
}

TEST_F(TheoraVideoTest, TheTranslucentPairGivesAlphaFromTheSecondVideosLuma)
{
    AddFile("colour.ogv", Flats({235, 235, 235}));
    AddFile("alpha.ogv", Flats({16, 235, 125}));
    CTranslucentVideo video;
    ASSERT_TRUE(video.LoadFromFile("colour.ogv", "alpha.ogv"));
    EXPECT_EQ(32u, video.GetWidth());
    EXPECT_EQ(32u, video.GetHeight());
    video.Draw(&m_Context.Renderer(), 0, 0);
    // The colour stays white under zero alpha, so it is not multiplied by the alpha.
    EXPECT_EQ(0x00FEFEFEu, Texture(video).at(0));
    // Entry 0 stands for the picture just checked, so the loop begins at 1. At 100 ms the first
    // frame still shows; then luma 235 gives 0xFF and luma 125 gives 126, or 0x7E.
    const uint32_t alphas[] = {0x00u, 0x00u, 0xFFu, 0x7Eu};
    for (int step = 1; step < 4; ++step) {
        Step(video, 100);
        EXPECT_EQ(alphas[step], Texture(video).at(0) >> 24) << step;
    }
}

TEST_F(TheoraVideoTest, TheTranslucentPairMustMatchInSize)
{
    AddFile("colour.ogv", Flats({235}));
    Spec wide;
    // 48 × 32 against 32 × 32: both files load as videos by themselves, and the pair is refused
    // for the width.
    wide.width = 48;
    wide.frames = 1;
    wide.pixel = FlatFrames({16});
    AddFile("wide.ogv", MakeVideo(wide));
    zu::test::LogCapture log;
    CTranslucentVideo video;
    EXPECT_FALSE(video.LoadFromFile("colour.ogv", "wide.ogv"));
    EXPECT_TRUE(log.Contains("no first pictures of the same size"));
    // A refused pair leaves no size behind, although the first of its files was good.
    EXPECT_EQ(0u, video.GetWidth());
    EXPECT_FALSE(video.LoadFromFile("colour.ogv", "missing.ogv"));
    // A good pair loads into the same object afterwards.
    EXPECT_TRUE(video.LoadFromFile("colour.ogv", "colour.ogv"));
}

} // namespace
} // namespace zu::graphics
