// The video kit's manager and clips: frames due by the clip's timer, late
// frames dropped, pause, seek, a timer put in place of the clip's own, sound
// handed to the audio interface on the calling thread, work that ends when
// the sound ends before the picture, refusals, and clips and workers ending
// cleanly.
#include "VideoTestSupport.h"
#include "platform/video/VideoManager.h"
#include "support/GeneratedAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zu::platform::video {
namespace {

using zu::test::video::FrameOfLuma;
using zu::test::video::MakeVideo;
using zu::test::video::MemoryDataSource;
using zu::test::video::RecordingAudioFactory;
using zu::test::video::Spec;
using zu::test::video::SteppedVideo;

constexpr int kRate = 44100;

class VideoManagerTest : public ::testing::Test
{
protected:
    CVideoClip* Create(const Spec& spec, OutputMode mode = OutputPackedYuv)
    {
        std::string error;
        CVideoClip* clip = m_Manager.CreateVideoClip(new MemoryDataSource(MakeVideo(spec)), mode, &error);
        EXPECT_NE(nullptr, clip) << error;
        return clip;
    }

    // The frame shown after the workers caught up, popped; -1 for none.
    int Shown(CVideoClip& clip)
    {
        m_Manager.WaitUntilIdle();
        CVideoFrame* frame = clip.GetNextFrame();
        if (frame == nullptr)
            return -1;
        const int shown = FrameOfLuma(frame->GetBuffer()[0]);
        EXPECT_EQ(unsigned(shown), frame->GetFrameNumber());
        clip.PopFrame();
        return shown;
    }

    CVideoManager m_Manager{1};
};

TEST_F(VideoManagerTest, FramesComeDueByTheClipsOwnTimer)
{
    CVideoClip* clip = Create(SteppedVideo(6));
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(32, clip->GetWidth());
    EXPECT_EQ(32, clip->GetHeight());
    EXPECT_FLOAT_EQ(0.6f, clip->GetDuration());
    EXPECT_EQ(nullptr, clip->GetAudioInterface());

    EXPECT_EQ(0, Shown(*clip));
    EXPECT_EQ(-1, Shown(*clip)); // frame 1 is not due yet
    m_Manager.Update(0.1f);
    EXPECT_EQ(1, Shown(*clip));
    // A frame passed over is dropped, not shown late.
    m_Manager.Update(0.25f);
    EXPECT_EQ(3, Shown(*clip));
    EXPECT_NEAR(0.35f, clip->GetTimePosition(), 1e-6f);
    // The position stops at the end.
    m_Manager.Update(5.0f);
    EXPECT_EQ(5, Shown(*clip));
    EXPECT_FLOAT_EQ(0.6f, clip->GetTimePosition());
    EXPECT_EQ(-1, Shown(*clip));
}

TEST_F(VideoManagerTest, APausedClipStandsStill)
{
    CVideoClip* clip = Create(SteppedVideo(6));
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(0, Shown(*clip));
    clip->Pause();
    EXPECT_TRUE(clip->IsPaused());
    m_Manager.Update(0.3f);
    EXPECT_EQ(-1, Shown(*clip));
    EXPECT_FLOAT_EQ(0.0f, clip->GetTimePosition());
    clip->Play();
    m_Manager.Update(0.2f);
    EXPECT_EQ(2, Shown(*clip));
}

TEST_F(VideoManagerTest, SeekingShowsTheFrameAtTheNewTime)
{
    CVideoClip* clip = Create(SteppedVideo(8, 3));
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(0, Shown(*clip));
    const struct
    {
        float to;
        int frame;
        float position;
    } cases[] = {
        {0.45f, 4, 0.45f}, // inside a frame
        {0.1f, 1, 0.1f},   // backwards
        {0.7f, 7, 0.7f},   // the last one
        {9.0f, 7, 0.8f},   // beyond the end: held at it
        {0.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        clip->Seek(c.to);
        EXPECT_FLOAT_EQ(c.position, clip->GetTimePosition()) << c.to;
        EXPECT_EQ(c.frame, Shown(*clip)) << c.to;
    }
}

// A clock the test sets, put in place of the clip's own.
class SetClock final : public CClipTimer
{
public:
    void Update(float) override {}
};

TEST_F(VideoManagerTest, AnotherTimerTakesOverTheClock)
{
    CVideoClip* clip = Create(SteppedVideo(6));
    ASSERT_NE(nullptr, clip);
    SetClock clock;
    clip->SetTimer(&clock);
    EXPECT_EQ(&clock, clip->GetTimer());
    m_Manager.Update(1.0f); // moves only the clip's own timer, now unused
    EXPECT_EQ(0, Shown(*clip));
    clock.Seek(0.2f);
    EXPECT_EQ(2, Shown(*clip));
    clip->SetTimer(nullptr);
    EXPECT_NE(&clock, clip->GetTimer());
}

TEST_F(VideoManagerTest, SoundGoesToTheAudioInterfaceOnUpdate)
{
    RecordingAudioFactory factory;
    m_Manager.SetAudioInterfaceFactory(&factory);
    Spec spec = SteppedVideo(10);
    spec.audioChannels = 2;
    spec.audio = zu::test::audio::Sine(441, kRate, kRate, 0.5f, 2);
    CVideoClip* clip = Create(spec);
    ASSERT_NE(nullptr, clip);
    ASSERT_NE(nullptr, factory.last);
    EXPECT_EQ(factory.last, clip->GetAudioInterface());
    EXPECT_EQ(clip, factory.last->GetClip());
    EXPECT_EQ(2, factory.last->GetChannelCount());
    EXPECT_EQ(kRate, factory.last->GetRate());

    // Decoded ahead of the queued frames, and handed over only in Update.
    m_Manager.WaitUntilIdle();
    EXPECT_TRUE(factory.last->received.empty());
    m_Manager.Update(0.0f);
    ASSERT_EQ(2u, factory.last->received.size());
    const size_t ahead = factory.last->received[0].size();
    EXPECT_GE(ahead, size_t(kRate * (0.3 + CVideoClip::kAudioLead)));
    EXPECT_EQ(ahead, factory.last->received[1].size());
    // The rest follows as the clock moves.
    m_Manager.Update(0.9f);
    m_Manager.WaitUntilIdle();
    m_Manager.Update(0.0f);
    EXPECT_EQ(size_t(kRate), factory.last->received[0].size());
    EXPECT_NEAR(zu::test::audio::Sine(441, kRate, kRate, 0.5f)[kRate / 2], factory.last->received[0][kRate / 2],
                0.05f);
}

// Does the workers' turns on this thread until none is left; false when they
// do not run out, as they never would for a clip that keeps asking for work
// it cannot do.
bool WorkUntilIdle(CVideoManager& manager)
{
    // Far more turns than ever needed at once: a queue of frames and the sound ahead.
    for (int turn = 0; turn < 200; ++turn)
        if (!manager.WorkStep())
            return true;
    return false;
}

TEST(VideoManagerSteppedTest, WorkEndsWhenTheSoundEndsBeforeThePicture)
{
    // Sound shorter than the picture is followed by silence up to the last
    // frame; the sound decoded ahead ends inside that silence, at a time that
    // falls between two samples.
    const struct
    {
        const char* name;
        int fpsNumerator;
        int fpsDenominator;
        int frames;
        int rate;
        int channels;
        int soundSamples;
    } cases[] = {
        {"2.000 s under 2.002 s", 30000, 1001, 60, 44100, 2, 88200},
        {"the same at 22.05 kHz", 30000, 1001, 60, 22050, 1, 44100},
        {"1 s under 3 s", 30000, 1001, 90, 48000, 2, 48000},
        {"1 s under 3 s at 10 frames a second", 10, 1, 30, 22050, 2, 22050},
    };
    for (const auto& c : cases) {
        Spec spec = SteppedVideo(c.frames);
        spec.fpsNumerator = c.fpsNumerator;
        spec.fpsDenominator = c.fpsDenominator;
        spec.audioChannels = c.channels;
        spec.audioRate = c.rate;
        spec.audio = zu::test::audio::Sine(441, uint32_t(c.rate), uint32_t(c.soundSamples), 0.5f,
                                           uint32_t(c.channels));
        CVideoManager manager(0);
        RecordingAudioFactory factory;
        manager.SetAudioInterfaceFactory(&factory);
        CVideoClip* clip = manager.CreateVideoClip(new MemoryDataSource(MakeVideo(spec)), OutputPackedYuv);
        ASSERT_NE(nullptr, clip) << c.name;
        ASSERT_NE(nullptr, factory.last) << c.name;
        const double frameLength = double(c.fpsDenominator) / c.fpsNumerator;
        // Played a frame at a time, the clock resting after each tick while
        // the work is done, as it does when the player is paused.
        int shown = 0;
        bool idle = true;
        for (int tick = 0; tick <= c.frames + 2 && idle; ++tick) {
            manager.Update(tick == 0 ? 0.0f : float(frameLength));
            idle = WorkUntilIdle(manager);
            EXPECT_TRUE(idle) << c.name << ": still busy at " << clip->GetTimePosition() << " s";
            if (clip->GetNextFrame() != nullptr) {
                ++shown;
                clip->PopFrame();
            }
        }
        if (!idle)
            continue;
        EXPECT_EQ(c.frames, shown) << c.name;
        // All the sound, then silence to the end of the last frame.
        manager.Update(0.0f);
        const std::vector<std::vector<float>>& received = factory.last->received;
        ASSERT_EQ(size_t(c.channels), received.size()) << c.name;
        EXPECT_EQ(size_t(std::llround(c.frames * frameLength * c.rate)), received[0].size()) << c.name;

        // A seek, the clock paused, to the first frame whose queue reaches
        // the silence with the sound decoded ahead.
        const double soundEnd = double(c.soundSamples) / c.rate;
        int target = 0;
        while ((target + CVideoClip::kQueueLength - 1) * frameLength + CVideoClip::kAudioLead <= soundEnd)
            ++target;
        clip->Pause();
        clip->Seek(float(target * frameLength));
        EXPECT_TRUE(WorkUntilIdle(manager)) << c.name << ": still busy after the seek";
        CVideoFrame* frame = clip->GetNextFrame();
        ASSERT_NE(nullptr, frame) << c.name;
        EXPECT_EQ(unsigned(target), frame->GetFrameNumber()) << c.name;
    }
}

TEST_F(VideoManagerTest, RefusesWhatItCannotPlay)
{
    std::string error;
    EXPECT_EQ(nullptr, m_Manager.CreateVideoClip(new MemoryDataSource(std::string(3000, 'z')), OutputRgba, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(nullptr, m_Manager.CreateVideoClip(new MemoryDataSource(MakeVideo(SteppedVideo(2))), OutputMode(5),
                                                 &error));
    EXPECT_EQ("unknown output mode", error);
    EXPECT_EQ(nullptr, m_Manager.CreateVideoClip(nullptr, OutputRgba, nullptr));
}

TEST(VideoManagerLifeTest, ClipsAndWorkersEndCleanly)
{
    {
        CVideoManager manager(2);
        EXPECT_EQ(&manager, CVideoManager::GetSingletonPtr());
        EXPECT_EQ(2, manager.GetWorkerCount());
        {
            CVideoManager second(1);
            EXPECT_EQ(&manager, CVideoManager::GetSingletonPtr());
        }
        EXPECT_EQ(&manager, CVideoManager::GetSingletonPtr());
        // Destroyed while the workers fill their queues, and left for the manager.
        for (int i = 0; i < 6; ++i) {
            CVideoClip* clip =
                manager.CreateVideoClip(new MemoryDataSource(MakeVideo(SteppedVideo(20))), OutputRgba);
            ASSERT_NE(nullptr, clip);
            if (i % 2 == 0)
                manager.DestroyVideoClip(clip);
        }
        manager.DestroyVideoClip(nullptr);
        CVideoManager other(1);
        CVideoClip* foreign = other.CreateVideoClip(new MemoryDataSource(MakeVideo(SteppedVideo(2))), OutputRgba);
        manager.DestroyVideoClip(foreign); // not its clip: left alone
        other.WaitUntilIdle();
        EXPECT_NE(nullptr, foreign->GetNextFrame());
    }
    EXPECT_EQ(nullptr, CVideoManager::GetSingletonPtr());
}

} // namespace
} // namespace zu::platform::video
