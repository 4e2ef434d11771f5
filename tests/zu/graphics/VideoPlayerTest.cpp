// The threaded video player: frames converted and drawn through the
// renderer, refusals, the picture following the sound's play position, the
// pause, the player's timer for silent videos (once per frame for all
// players), the current player, the volume, and both forms of alpha.
#include "platform/video/VideoManager.h"
#include "support/GeneratedVideo.h"
#include "support/LogCapture.h"
#include "support/RendererTestContext.h"
#include "support/SoundFixture.h"
#include "zu/graphics/VideoPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::Rgba;
using zu::test::video::FlatFrames;
using zu::test::video::MakeVideo;
using zu::test::video::Spec;
using zu::test::video::Yuv;

constexpr int kRate = 44100;
const Rgba kBlack = {0, 0, 0, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kBlue = {0, 0, 255, 255};

// 32 × 32 frames at 10 a second, frame i all luma[i]; with `seconds` of a
// stereo sine at 0.5 when not 0.
std::string Flats(const std::vector<uint8_t>& luma, double seconds = 0)
{
    Spec spec;
    spec.frames = int(luma.size());
    spec.pixel = FlatFrames(luma);
    if (seconds > 0) {
        spec.audioChannels = 2;
        spec.audio = zu::test::audio::Sine(441, kRate, uint32_t(seconds * kRate), 0.5f, 2);
    }
    return MakeVideo(spec);
}

class VideoPlayerTest : public zu::test::SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_TRUE(m_Context.IsReady());
        CVideoPlayer::SetVolume(100);
    }

    // The workers catch up, the clock moves `ms`, and the player updates.
    void Frame(CVideoPlayer& player, int ms = 20)
    {
        if (auto* manager = zu::platform::video::CVideoManager::GetSingletonPtr())
            manager->WaitUntilIdle();
        zu::test::RunFrames(m_Clock, ms, ms);
        player.Update();
    }

    // The player drawn at its size over blue, read back at (x, y).
    Rgba Drawn(const CVideoPlayer& player, int x = 4, int y = 4)
    {
        m_Context.Renderer().Flush();
        m_Context.Renderer().ClearRenderTarget(Color(0, 0, 255, 255));
        player.Draw(&m_Context.Renderer(), 0, 0);
        return m_Context.At(m_Context.Frame(), x, y);
    }

    zu::test::RendererTestContext m_Context{32, 32};
};

TEST_F(VideoPlayerTest, DrawsTheDueFrameConvertedFromYuv)
{
    Spec spec;
    spec.frames = 3;
    // Black, white, and a red from chroma.
    spec.pixel = [](int frame, int, int) {
        const Yuv colours[] = {{16, 128, 128}, {235, 128, 128}, {81, 90, 240}};
        return colours[frame];
    };
    AddFile("videos/intro.ogv", MakeVideo(spec));
    CVideoPlayer player(nullptr);
    EXPECT_EQ(0u, player.GetWidth());
    EXPECT_EQ(kBlue, Drawn(player)); // nothing loaded: nothing drawn
    ASSERT_TRUE(player.LoadFromFile("videos/intro.ogv"));
    EXPECT_EQ(32u, player.GetWidth());
    EXPECT_EQ(32u, player.GetHeight());
    EXPECT_FLOAT_EQ(300.0f, player.GetDuration());

    Frame(player);
    EXPECT_EQ(kBlack, Drawn(player));
    Frame(player, 100);
    EXPECT_EQ(kWhite, Drawn(player));
    Frame(player, 100);
    EXPECT_TRUE(zu::test::ColorNear(Drawn(player, 30, 30), {255, 0, 0, 255}, 3));
    // Drawn into any rectangle.
    m_Context.Renderer().Flush();
    m_Context.Renderer().ClearRenderTarget(Color(0, 0, 255, 255));
    player.Draw(&m_Context.Renderer(), 8, 8, 8, 8);
    const std::vector<Rgba> image = m_Context.Frame();
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(image, 12, 12), {255, 0, 0, 255}, 3));
    EXPECT_EQ(kBlue, m_Context.At(image, 4, 4));
    EXPECT_EQ(kBlue, m_Context.At(image, 20, 20));
}

TEST_F(VideoPlayerTest, RefusesMissingAndForeignFilesWithALogLine)
{
    AddFile("text.ogv", std::string(4000, 't'));
    AddFile("video.ogv", Flats({16}));
    CVideoPlayer player(nullptr);
    {
        zu::test::LogCapture log;
        EXPECT_FALSE(player.LoadFromFile("nowhere.ogv"));
        EXPECT_TRUE(log.Contains("Video \"nowhere.ogv\" is missing"));
    }
    {
        zu::test::LogCapture log;
        EXPECT_FALSE(player.LoadFromFile("text.ogv"));
        EXPECT_TRUE(log.Contains("Video \"text.ogv\" cannot be played: no Ogg Theora stream"));
    }
    {
        zu::test::LogCapture log;
        EXPECT_FALSE(player.LoadFromFile("video.ogv", "text.ogv"));
        EXPECT_TRUE(log.Contains("Alpha video \"text.ogv\" cannot be played"));
    }
    EXPECT_EQ(0u, player.GetWidth());
    EXPECT_EQ(0.0f, player.GetDuration());
    EXPECT_EQ(0.0f, player.GetTime());
    Frame(player);
    EXPECT_FALSE(player.IsTransparent(0, 0));
}

TEST_F(VideoPlayerTest, ThePictureFollowsTheSoundsPlayPosition)
{
    AddFile("talk.ogv", Flats({16, 36, 56, 76, 96, 116, 136, 156, 176, 196}, 1.0));
    CVideoPlayer player(nullptr);
    ASSERT_TRUE(player.LoadFromFile("talk.ogv"));
    const auto shown = [&] { return Drawn(player).r; };
    Frame(player);
    EXPECT_EQ(0, shown());
    EXPECT_FLOAT_EQ(0.0f, player.GetTime());

    // Only the mix pulled from the stream moves the clock, not the timers.
    Frame(player, 300);
    EXPECT_FLOAT_EQ(0.0f, player.GetTime());
    Pull(kRate / 4);
    Frame(player);
    EXPECT_FLOAT_EQ(250.0f, player.GetTime());
    EXPECT_NEAR(zu::test::video::LumaToRgb(56), shown(), 2);
    Pull(kRate * 3 / 10);
    Frame(player);
    EXPECT_NEAR(550.0f, player.GetTime(), 0.01f);
    EXPECT_NEAR(zu::test::video::LumaToRgb(116), shown(), 2);
    // The sound itself reaches the mix.
    EXPECT_GT(zu::test::Peak(Pull(441), 0), 0.3f);

    // Paused: the stream stands, and with it the picture.
    CVideoPlayer::Pause();
    const std::vector<float> silent = Pull(kRate / 5);
    EXPECT_EQ(0.0f, zu::test::Peak(silent, 0));
    Frame(player, 200);
    EXPECT_NEAR(560.0f, player.GetTime(), 0.01f);
    EXPECT_NEAR(zu::test::video::LumaToRgb(116), shown(), 2);
    CVideoPlayer::Resume();
    Pull(kRate / 10);
    Frame(player);
    EXPECT_NEAR(zu::test::video::LumaToRgb(136), shown(), 2);
}

TEST_F(VideoPlayerTest, SilentVideosRunOnThePlayersTimerOncePerFrame)
{
    AddFile("a.ogv", Flats({16, 36, 56, 76, 96, 116}));
    auto first = std::make_unique<CVideoPlayer>(nullptr);
    auto second = std::make_unique<CVideoPlayer>(nullptr);
    ASSERT_TRUE(first->LoadFromFile("a.ogv"));
    ASSERT_TRUE(second->LoadFromFile("a.ogv"));
    Frame(*first);
    second->Update();
    // One frame of 100 ms moves both videos by 100 ms, however many players update.
    if (auto* manager = zu::platform::video::CVideoManager::GetSingletonPtr())
        manager->WaitUntilIdle();
    zu::test::RunFrames(m_Clock, 100, 100);
    first->Update();
    second->Update();
    first->Update();
    EXPECT_NEAR(120.0f, first->GetTime(), 0.01f);
    EXPECT_NEAR(120.0f, second->GetTime(), 0.01f);
    EXPECT_NEAR(zu::test::video::LumaToRgb(36), Drawn(*second).r, 2);

    // The static pause acts on the player made last; destroying the other
    // leaves it current.
    EXPECT_EQ(second.get(), CVideoPlayer::m_CurrentVideo);
    first.reset();
    EXPECT_EQ(second.get(), CVideoPlayer::m_CurrentVideo);
    CVideoPlayer::Pause();
    Frame(*second, 100);
    EXPECT_NEAR(120.0f, second->GetTime(), 0.01f);
    CVideoPlayer::Resume();
    Frame(*second, 100);
    EXPECT_NEAR(220.0f, second->GetTime(), 0.01f);
    second.reset();
    EXPECT_EQ(nullptr, CVideoPlayer::m_CurrentVideo);
    CVideoPlayer::Pause(); // no current player: nothing
}

TEST_F(VideoPlayerTest, TheVolumeIsTakenUpByTheStream)
{
    AddFile("talk.ogv", Flats({16, 16, 16, 16, 16}, 0.5));
    CVideoPlayer::SetVolume(50);
    CVideoPlayer player(nullptr);
    ASSERT_TRUE(player.LoadFromFile("talk.ogv"));
    Frame(player);
    EXPECT_NEAR(0.25f, zu::test::Peak(Pull(kRate / 10), 0), 0.03f);
    CVideoPlayer::SetVolume(100);
    EXPECT_NEAR(0.25f, zu::test::Peak(Pull(kRate / 20), 0), 0.03f);
    Frame(player);
    EXPECT_NEAR(0.5f, zu::test::Peak(Pull(kRate / 20), 0), 0.05f);
}

TEST_F(VideoPlayerTest, ADoubleHeightVideoTakesAlphaFromItsLowerHalf)
{
    // White over an alpha half: transparent on the left, opaque on the right.
    Spec spec;
    spec.height = 64;
    spec.frames = 2;
    spec.pixel = [](int, int x, int y) {
        Yuv colour;
        colour.y = y < 32 || x >= 16 ? 235 : 16;
        return colour;
    };
    AddFile("ghost.ogv", MakeVideo(spec));
    AddFile("plain.ogv", Flats({235}));
    CVideoPlayer player(nullptr);
    ASSERT_TRUE(player.LoadFromFile("plain.ogv"));
    Frame(player);
    EXPECT_FALSE(player.IsTransparent(2, 2));

    ASSERT_TRUE(player.LoadFromFileAlpha("ghost.ogv"));
    EXPECT_EQ(32u, player.GetWidth());
    EXPECT_EQ(32u, player.GetHeight());
    Frame(player);
    EXPECT_TRUE(player.IsTransparent(2, 30));
    EXPECT_FALSE(player.IsTransparent(20, 2));
    EXPECT_FALSE(player.IsTransparent(-1, 2));
    EXPECT_FALSE(player.IsTransparent(2, 32));
    // Drawn at the picture's size, blended over the background.
    EXPECT_EQ(kBlue, Drawn(player, 4, 28));
    EXPECT_EQ(kWhite, Drawn(player, 20, 28));
}

TEST_F(VideoPlayerTest, ASecondVideoGivesTheAlphaOfThePicture)
{
    AddFile("colour.ogv", Flats({235, 235, 235}));
    AddFile("alpha.ogv", Flats({16, 235, 16}));
    CVideoPlayer player(nullptr);
    ASSERT_TRUE(player.LoadFromFile("colour.ogv", "alpha.ogv"));
    Frame(player);
    EXPECT_TRUE(player.IsTransparent(5, 5));
    EXPECT_EQ(kBlue, Drawn(player));
    Frame(player, 100);
    EXPECT_FALSE(player.IsTransparent(5, 5));
    EXPECT_EQ(kWhite, Drawn(player));
    Frame(player, 100);
    EXPECT_TRUE(player.IsTransparent(5, 5));
}

} // namespace
} // namespace zu::graphics
