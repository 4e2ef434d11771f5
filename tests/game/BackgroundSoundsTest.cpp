/*
 * Drives the ambient sound slots against a fake audio link and a hand-stepped clock, so every
 * start, volume and stop can be checked without a device. A test names the current scene,
 * registers sounds with their shares, and then runs frames, each of which steps the clock and
 * calls Update. The fake records starts and instances, and a test ends an instance by hand to show
 * what the next Update makes of it. Slots are plain indices that shift when an earlier slot is
 * removed, so a test keeps an index only while nothing before it goes.
 */
#include "game/BackgroundSounds.h"
#include "game/FakeAudioLink.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "zu/misc/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::CBackgroundSounds;
using zu::test::FakeAudioLink;

class BackgroundSoundsTest : public ::testing::Test
{
protected:
    BackgroundSoundsTest()
    {
        // These declared volumes are what the expected values come from: rain at a share of 0.5
        // must play at 80 * 0.5 = 40.
        audio.Declare("rain", 80.0f);
        audio.Declare("birds", 50.0f);
        audio.Declare("wind", 100.0f);
        sounds->Init();
    }

    // One frame of `milliseconds`: the time manager, then the sounds' Update.
    void Frame(int milliseconds = 20)
    {
        // The span is passed as the step too, so the time manager sees one frame of that length
        // and not several short ones.
        zu::test::RunFrames(clock, milliseconds, milliseconds);
        sounds->Update();
    }
    void Frames(int count, int milliseconds = 20)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame(milliseconds);
    }

    // A sound heard in the scene "beach" at full share.
    int Register(const char* id, float delay, float minPause, float maxPause, bool loop = false)
    {
        const int slot = sounds->InsertSound(id, delay, minPause, maxPause, loop);
        sounds->AddSceneInfoToSound(slot, "beach", 1.0f);
        return slot;
    }

    size_t Starts(const std::string& id) const
    {
        size_t count = 0;
        for (const std::string& start : audio.starts)
            count += start == id;
        return count;
    }

    // The order of these members matters: the guard refers to the clock and the sounds to the
    // audio link, so both must be built first and destroyed last.
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard{clock};
    FakeAudioLink audio;
    std::unique_ptr<CBackgroundSounds> sounds = std::make_unique<CBackgroundSounds>(audio);
};

TEST_F(BackgroundSoundsTest, ADelayCountsDownByTheFrameStepThenTheSoundPlaysOnce)
{
    sounds->UpdateSoundsVolume("beach");
    const int slot = Register("rain", 100.0f, -1.0f, -1.0f);
    EXPECT_EQ(80.0f, sounds->GetSound(slot)->Volume);
    // Four frames of 20 ms take the delay from 100 to 20. The fifth brings it to 0 and starts the
    // sound in that same Update.
    Frames(4);
    EXPECT_TRUE(audio.starts.empty());
    EXPECT_FLOAT_EQ(20.0f, sounds->GetSound(slot)->Delay);
    Frame();
    ASSERT_EQ(std::vector<std::string>{"rain"}, audio.Alive());
    const FakeAudioLink::Instance& played = audio.instances.at(audio.Last());
    EXPECT_EQ(80.0f, played.volume);
    // A slot registered without looping starts with a repeat of -2, while a looping one starts
    // with -1.
    EXPECT_EQ(-2, played.repeat);

    // Playing: left alone. Ended without a pause range: the slot goes.
    Frames(10);
    EXPECT_EQ(1, sounds->GetSoundCount());
    audio.End(audio.Last());
    Frame();
    EXPECT_EQ(0, sounds->GetSoundCount());
    EXPECT_EQ(1u, Starts("rain"));
}

TEST_F(BackgroundSoundsTest, EachEndDrawsAPauseFromTheFrameworkGenerator)
{
    sounds->UpdateSoundsVolume("beach");
    const int slot = Register("birds", 0.0f, 200.0f, 400.0f);
    Frame();
    ASSERT_EQ(1u, Starts("birds"));

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The seed is put back after each draw, so the expected pause, the direct call to
        // RandomFloat and the draw inside Update all use the same random number. This holds only
        // while the end of a sound takes exactly one number from the generator before its pause is
        // set.
        const uint32_t seed = zu::misc::implementation::g_RandomSeed;
        const float pause = 200.0f + zu::misc::GetRandom() * 200.0f;
        zu::misc::implementation::g_RandomSeed = seed;
        EXPECT_EQ(pause, CBackgroundSounds::RandomFloat(200.0f, 400.0f));
        zu::misc::implementation::g_RandomSeed = seed;

        audio.End(audio.Last());
        // This Update notices the end and sets the new pause without counting the current frame
        // against it, so Delay still equals the whole pause.
        Frame();
        EXPECT_FLOAT_EQ(pause, sounds->GetSound(slot)->Delay);
        // The countdown starts at the next frame and starts the sound when it reaches 0.
        const int frames = static_cast<int>(std::ceil(pause / 20.0f)) - 1;
        // For a pause of 290, ceil(14.5) - 1 = 14 frames leave 10 ms and the next frame starts the
        // sound. For exactly 300 it is also 14 frames, which leave 20 ms, and the next one reaches
        // 0.
        Frames(frames);
        EXPECT_EQ(size_t(round) + 1, Starts("birds"));
        Frame();
        EXPECT_EQ(size_t(round) + 2, Starts("birds"));
    }
}

TEST_F(BackgroundSoundsTest, RegistrationsEndAsTheirDelayAndPauseRangeSay)
{
    const struct
    {
        float delay, minPause, maxPause;
        size_t starts;
    } cases[] = {
        // No countdown and no pause range: removed at the first Update, unheard.
        {-1.0f, -1.0f, -1.0f, 0},
        {0.0f, -1.0f, -1.0f, 1},
        // The maximum must be above 1 for a range.
        {0.0f, 2000.0f, 1.0f, 1},
        {0.0f, -1.0f, 500.0f, 1},
    };
    // The scene is set once for all rows. Init in the loop clears the slots but keeps the current
    // scene, otherwise the rows that expect a start would be muted.
    sounds->UpdateSoundsVolume("beach");
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.delay << " " << row.minPause << " " << row.maxPause);
        audio.starts.clear();
        sounds->Init();
        Register("wind", row.delay, row.minPause, row.maxPause);
        Frame();
        EXPECT_EQ(row.starts, Starts("wind"));
        // The first row never starts, so it has no instance of its own to end.
        if (row.starts)
            audio.End(audio.Last());
        // An ended sound is removed by the Update that finds it ended, so the slot count is
        // checked only after one more frame.
        Frame();
        EXPECT_EQ(0, sounds->GetSoundCount());
    }
}

TEST_F(BackgroundSoundsTest, SceneSharesSetTheVolumeMuteAndBringSoundsBack)
{
    const int slot = sounds->InsertSound("rain", 0.0f, -1.0f, -1.0f, true);
    sounds->AddSceneInfoToSound(slot, "beach", 0.5f);
    sounds->AddSceneInfoToSound(slot, "cave", 1.0f);
    // A second entry for a scene does not replace the first: "beach" stays at 0.5 and gives 40,
    // where 0.1 would give 8.
    sounds->AddSceneInfoToSound(slot, "beach", 0.1f);
    const game::Sound& rain = *sounds->GetSound(slot);

    // Before any scene the current scene is empty: muted at the first start.
    Frame();
    EXPECT_TRUE(rain.Muted);
    EXPECT_TRUE(audio.starts.empty());
    Frames(3);
    EXPECT_TRUE(audio.starts.empty());

    // The scene change itself starts the muted sound. No frame runs between this call and the
    // check.
    sounds->UpdateSoundsVolume("beach");
    ASSERT_EQ(std::vector<std::string>{"rain"}, audio.Alive());
    const uint32_t first = audio.Last();
    // The first entry for the scene counts.
    EXPECT_EQ(40.0f, audio.instances.at(first).volume);
    EXPECT_EQ(-1, audio.instances.at(first).repeat);

    // Between two scenes that both have a share the same instance plays on, and only its volume
    // changes, from 80 * 0.5 to 80 * 1.0.
    sounds->UpdateSoundsVolume("cave");
    EXPECT_EQ(first, audio.Last());
    EXPECT_EQ(80.0f, audio.instances.at(first).volume);

    // A scene without an entry stops the instance and marks the slot muted, but the slot stays
    // registered, which is what lets the sound come back later.
    sounds->UpdateSoundsVolume("town");
    EXPECT_TRUE(audio.Alive().empty());
    EXPECT_TRUE(rain.Muted);
    Frames(3);
    EXPECT_TRUE(audio.Alive().empty());

    // Back in a scene with a share a looping sound starts again from the beginning.
    sounds->UpdateSoundsVolume("beach");
    ASSERT_EQ(std::vector<std::string>{"rain"}, audio.Alive());
    EXPECT_NE(first, audio.Last());
    EXPECT_FALSE(rain.Muted);
    EXPECT_STREQ("beach", sounds->GetCurrentScene().c_str());
}

TEST_F(BackgroundSoundsTest, AMutedSoundHoldsItsCountdownUntilItIsHeardAgain)
{
    sounds->UpdateSoundsVolume("beach");
    const int slot = Register("rain", 100.0f, -1.0f, -1.0f);
    // Two frames leave 100 - 40 = 60. The ten frames in "town" must not touch that value, and
    // after the return three more frames use it up.
    Frames(2);
    sounds->UpdateSoundsVolume("town");
    Frames(10);
    EXPECT_FLOAT_EQ(60.0f, sounds->GetSound(slot)->Delay);
    EXPECT_TRUE(audio.starts.empty());

    zu::test::LogCapture log;
    sounds->UpdateSoundsVolume("beach");
    // Still counting down: nothing starts, and no start failed.
    EXPECT_TRUE(audio.starts.empty());
    EXPECT_FALSE(log.Contains("[game]"));
    Frames(2);
    EXPECT_TRUE(audio.starts.empty());
    Frame();
    EXPECT_EQ(1u, Starts("rain"));
}

TEST_F(BackgroundSoundsTest, StopFinishesEverySlotOfTheSoundAndTheRestMoveDown)
{
    sounds->UpdateSoundsVolume("beach");
    Register("rain", 0.0f, -1.0f, -1.0f, true);
    Register("birds", 0.0f, -1.0f, -1.0f, true);
    Register("rain", 0.0f, -1.0f, -1.0f, true);
    Register("wind", 0.0f, -1.0f, -1.0f, true);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"rain", "birds", "rain", "wind"}), audio.Alive());

    // Every instance of the id, once per slot that names it.
    sounds->Stop("rain");
    // Two slots name "rain", so the stop request goes out twice, although one request already ends
    // every instance of the id.
    EXPECT_EQ((std::vector<std::string>{"rain", "rain"}), audio.typeStops);
    EXPECT_EQ((std::vector<std::string>{"birds", "wind"}), audio.Alive());
    // A stopped slot stays stopped through scene changes until it is removed.
    sounds->UpdateSoundsVolume("town");
    sounds->UpdateSoundsVolume("beach");
    EXPECT_EQ(2u, Starts("rain"));
    // Stop only marks the slots, and the next Update takes them out. Until then the count and the
    // indices are unchanged.
    EXPECT_EQ(4, sounds->GetSoundCount());
    Frame();
    ASSERT_EQ(2, sounds->GetSoundCount());
    // Removal closes the gaps in order: "birds" moves from slot 1 to 0 and "wind" from 3 to 1. An
    // index held across an Update may therefore name another sound.
    EXPECT_STREQ("birds", sounds->GetSound(0)->SoundId.c_str());
    EXPECT_STREQ("wind", sounds->GetSound(1)->SoundId.c_str());

    // An id that no slot names sends no stop request to the audio link.
    sounds->Stop("thunder");
    EXPECT_EQ(2u, audio.typeStops.size());
}

TEST_F(BackgroundSoundsTest, StartsThatYieldNothingAreLogged)
{
    sounds->UpdateSoundsVolume("beach");
    // An unknown id has no volume: muted, without a word, and it keeps its slot.
    Register("thunder", 0.0f, -1.0f, -1.0f);
    // A declared sound that may not start now: warned by id, then taken as ended.
    Register("rain", 0.0f, -1.0f, -1.0f);
    audio.refuse = true;
    zu::test::LogCapture log;
    Frame();
    EXPECT_TRUE(sounds->GetSound(0)->Muted);
    EXPECT_FALSE(log.Contains("thunder"));
    EXPECT_EQ(1u, log.Count("[game][2]: rain"));
    // The refused sound has no playing instance and no pause range, so this Update removes it. The
    // muted one in slot 0 is left alone and keeps its index.
    Frame();
    ASSERT_EQ(1, sounds->GetSoundCount());
    EXPECT_STREQ("thunder", sounds->GetSound(0)->SoundId.c_str());
}

TEST_F(BackgroundSoundsTest, TwoUpdatesInOneFrameCountDownTwice)
{
    sounds->UpdateSoundsVolume("beach");
    const int slot = Register("rain", 100.0f, -1.0f, -1.0f);
    Frame();
    // The clock has not moved since the frame, yet the last step of 20 ms is taken off again: 100,
    // 80, 60. The countdown is right only if Update runs once per frame.
    sounds->Update();
    EXPECT_FLOAT_EQ(60.0f, sounds->GetSound(slot)->Delay);
}

TEST_F(BackgroundSoundsTest, TablesRefuseWhatDoesNotFitWithALogLine)
{
    zu::test::LogCapture log;
    // The same id may fill many slots, and each insertion returns the next free index. No Update
    // runs here, which would remove sounds registered with a delay of -1.
    for (int index = 0; index < CBackgroundSounds::kMaxSounds; ++index)
        ASSERT_EQ(index, sounds->InsertSound("rain", -1.0f, -1.0f, -1.0f, false));
    EXPECT_EQ(-1, sounds->InsertSound("wind", -1.0f, -1.0f, -1.0f, false));
    EXPECT_TRUE(log.Contains("\"wind\" refused, at most 60 sounds"));

    for (int scene = 0; scene < game::Sound::kMaxScenes; ++scene)
        sounds->AddSceneInfoToSound(0, ("s" + std::to_string(scene)).c_str(), 1.0f);
    sounds->AddSceneInfoToSound(0, "one too many", 1.0f);
    EXPECT_EQ(game::Sound::kMaxScenes, sounds->GetSound(0)->SceneCount);
    EXPECT_TRUE(log.Contains("scene \"one too many\" refused, at most 45 scenes per sound"));

    // The two values lie just outside the valid slots 0 to 59, one on each side. Each call must
    // log a line and change nothing.
    for (const int index : {-1, CBackgroundSounds::kMaxSounds}) {
        sounds->AddSceneInfoToSound(index, "beach", 1.0f);
        sounds->ReplaySound(index);
    }
    EXPECT_EQ(2u, log.Count("AddSceneInfoToSound: no sound in slot"));
    EXPECT_EQ(2u, log.Count("ReplaySound: no sound in slot"));

    // Init forgets every slot.
    sounds->Init();
    EXPECT_EQ(0, sounds->GetSoundCount());
    EXPECT_EQ(nullptr, sounds->GetSound(0));
    // With the table cleared, numbering starts again at slot 0.
    EXPECT_EQ(0, sounds->InsertSound("wind", -1.0f, -1.0f, -1.0f, false));
}

} // namespace
