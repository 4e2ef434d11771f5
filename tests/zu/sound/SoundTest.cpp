// Playing sounds through the real audio library: the test pulls the mix.
#include "zu/sound/Sound.h"

#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/SoundFixture.h"
#include "zu/diag/Log.h"
#include "zu/sound/SoundDeclarationsLoader.h"
#include "zu/sound/SoundSystem.h"
#include "zu/sound/SoundType.h"
#include "zu/sound/UserStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zu::test::Peak;
using zu::test::audio::CountRisingCrossings;
using zu::test::audio::Energy;
using zu::test::audio::kRate;

// Tells Play to keep the current or declared value; the integer arguments use -2 in the same way.
// It cannot be -1, which is a real balance (full left) and a real repeat count (endless).
constexpr float kKeep = -2.0f;
// The test sines have amplitude 0.5; 16-bit quantisation and resampling stay well inside this.
constexpr float kLevelTolerance = 0.01f;

class SoundTest : public zu::test::SoundFixture
{
protected:
    // A 441 Hz sine (100 frames a period) of `frames` frames, declared as "tone" with `attributes`.
    void DeclareTone(const std::string& attributes, uint32_t frames = kRate / 10)
    {
        // The file has to exist before the declaration, because a sound whose file cannot be
        // played is not declared.
        AddSine("tone.wav", 441.0, frames);
        Declare("<sound id=\"tone\" file=\"tone.wav\" " + attributes + "/>");
        // A failed ASSERT leaves only this helper, so the calling test runs on and then fails at
        // its own checks.
        ASSERT_TRUE(Audio().IsSound("tone"));
    }
    // Returns the number of the new sound, or 0 if none was started.
    uint32_t PlayTone() { return Audio().Play("tone", kKeep, kKeep, -2, -2, kKeep); }
};

TEST_F(SoundTest, PlaysAtItsVolumeAndBalance)
{
    struct Row
    {
        const char* attributes;
        float left;
        float right;
    };
    // Balance lowers the far side and leaves the near side at full level. For balance 0.5 and
    // volume 50 the right side is 0.5 * 0.5 = 0.25 and the left 0.25 * (1 - 0.5) = 0.125. A volume
    // of 250 is cut to 100.
    const std::vector<Row> rows = {
        {"", 0.5f, 0.5f},
        {"volume=\"50\"", 0.25f, 0.25f},
        {"volume=\"0\"", 0.0f, 0.0f},
        {"volume=\"250\"", 0.5f, 0.5f},
        {"balance=\"-1\"", 0.5f, 0.0f},
        {"balance=\"1\"", 0.0f, 0.5f},
        {"balance=\"0.5\" volume=\"50\"", 0.125f, 0.25f},
        {"balance=\"-0.25\"", 0.5f, 0.375f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        DeclareTone(row.attributes);
        const uint32_t id = PlayTone();
        ASSERT_NE(0u, id);
        // 1000 frames are ten periods of the tone, so both extremes of the wave are in the buffer.
        const std::vector<float> frames = Pull(1000);
        EXPECT_NEAR(row.left, Peak(frames, 0), kLevelTolerance);
        EXPECT_NEAR(row.right, Peak(frames, 1), kLevelTolerance);
        // Ends this row's sound before the next row declares the tone anew, so that each peak
        // comes from one sound only.
        Audio().Stop(id, 0);
        Audio().Update();
    }
}

TEST_F(SoundTest, SpeedScalesThePitchOfEveryReplayAlike)
{
    // 0.1 s at 441 Hz: 44 periods, played in 2205 frames at speed 2.
    DeclareTone("speed=\"2\" repeat=\"3\"");
    const uint32_t id = PlayTone();
    ASSERT_NE(0u, id);
    for (int play = 0; play < 3; ++play) {
        SCOPED_TRACE(play);
        ASSERT_TRUE(Audio().IsSound(id));
        const std::vector<float> frames = Pull(2205);
        // A replay that lost the speed would show only 22 crossings in these frames. One crossing
        // of slack covers a wave cut at the edge of the buffer.
        EXPECT_NEAR(44, CountRisingCrossings(frames, 0), 1);
        EXPECT_GT(Peak(frames, 0), 0.45f);
        // The play is over: the next update starts it again.
        Pull(100);
        Audio().Update();
    }
    // Three plays, then the sound is gone.
    EXPECT_EQ(0.0, Energy(Pull(2205), 0));
    Audio().Update();
    EXPECT_FALSE(Audio().IsSound(id));
}

TEST_F(SoundTest, ReplayingAtNewSpeedsKeepsTheFilesRate)
{
    DeclareTone("");
    const uint32_t id = PlayTone();
    ASSERT_NE(0u, id);
    for (const float speed : {2.0f, 0.5f, 2.0f, 1.0f}) {
        SCOPED_TRACE(speed);
        ASSERT_TRUE(Audio().Play(id, kKeep, kKeep, -2, -2, speed));
        // At speed 1 the 1000 frames hold 10 periods, so 20, 5, 20 and 10 are expected. If each
        // speed were applied on top of the last, the second round would give 10 instead of 5.
        EXPECT_NEAR(10 * speed, CountRisingCrossings(Pull(1000), 0), 1);
    }
}

TEST_F(SoundTest, RepeatCountIsTheNumberOfPlays)
{
    struct Row
    {
        int repeat;
        int plays; // out of 5 slots
    };
    // A repeat of 0 still plays once, and -1 plays in every slot.
    for (const Row row : std::vector<Row>{{1, 1}, {0, 1}, {2, 2}, {3, 3}, {-1, 5}}) {
        SCOPED_TRACE(row.repeat);
        // 10 ms, played once in each slot of 500 frames.
        DeclareTone("repeat=\"" + std::to_string(row.repeat) + "\"", 441);
        const uint32_t id = PlayTone();
        ASSERT_NE(0u, id);
        int plays = 0;
        for (int slot = 0; slot < 5; ++slot) {
            // The 441 frames of a play fit into a slot of 500, so a play never reaches into the
            // next slot. The Update below starts the next one, and each slot with any sound in it
            // is exactly one play.
            if (Energy(Pull(500), 0) > 0.0)
                ++plays;
            Audio().Update();
        }
        EXPECT_EQ(row.plays, plays);
        // Only the endless sound is still there after five slots; the others were removed once
        // their last play was over.
        EXPECT_EQ(row.repeat == -1, Audio().IsSound(id));
        Audio().StopAll(0);
        Audio().Update();
    }
}

TEST_F(SoundTest, NestedPausesNeedAsManyResumes)
{
    // One second of tone, far more than the frames pulled below, so silence here can only come
    // from the pause and not from the end of the file.
    DeclareTone("", kRate);
    const uint32_t id = PlayTone();
    ASSERT_NE(0u, id);
    EXPECT_GT(Energy(Pull(100), 0), 0.0);
    ASSERT_TRUE(Audio().Pause(id, true));
    ASSERT_TRUE(Audio().Pause(id, true));
    EXPECT_EQ(0.0, Energy(Pull(100), 0));
    // A paused sound is not over, whatever its channel says.
    Audio().Update();
    EXPECT_TRUE(Audio().IsSound(id));
    Audio().Pause(id, false);
    // Two pauses and one resume leave one pause in force.
    EXPECT_EQ(0.0, Energy(Pull(100), 0));
    Audio().Pause(id, false);
    EXPECT_GT(Energy(Pull(100), 0), 0.0);
    // More resumes than pauses change nothing.
    Audio().Pause(id, false);
    EXPECT_GT(Energy(Pull(100), 0), 0.0);
}

TEST_F(SoundTest, VolumeAndBalanceFadesFollowTheTimers)
{
    DeclareTone("", kRate * 2);
    const uint32_t id = PlayTone();
    ASSERT_NE(0u, id);
    // The arguments after the target are the duration and the delay in milliseconds.
    ASSERT_TRUE(Audio().SetVolume(id, 0, 1000, 0));
    ASSERT_TRUE(Audio().SetBalance(id, 1, 1000, 0));
    Advance(500);
    EXPECT_NEAR(50.0f, Audio().GetVolume(id), 0.5f);
    EXPECT_NEAR(0.5f, Audio().GetBalance(id), 0.01f);
    std::vector<float> frames = Pull(1000);
    // Half volume and balance 0.5 give 0.5 * 0.5 * 0.5 = 0.125 on the left and 0.5 * 0.5 = 0.25 on
    // the right.
    EXPECT_NEAR(0.125f, Peak(frames, 0), kLevelTolerance);
    EXPECT_NEAR(0.25f, Peak(frames, 1), kLevelTolerance);
    // Runs to 1100 ms, past the end of both fades, so the values also have to stop at their
    // targets.
    Advance(600);
    EXPECT_EQ(0.0f, Audio().GetVolume(id));
    EXPECT_NEAR(1.0f, Audio().GetBalance(id), 1e-5f);
    // Channel 1 is the side that the balance leaves at full level, so its silence comes from the
    // volume alone.
    EXPECT_EQ(0.0, Energy(Pull(1000), 1));
}

TEST_F(SoundTest, TwoVolumeFadesAddUp)
{
    DeclareTone("volume=\"50\"", kRate * 2);
    const uint32_t id = PlayTone();
    ASSERT_TRUE(Audio().ChangeVolume(id, 30, 400, 0));
    ASSERT_TRUE(Audio().ChangeVolume(id, -10, 200, 100));
    Advance(100);
    // After 100 ms the first fade has done a quarter of its rise, 50 + 30 / 4 = 57.5, and the
    // second is only about to start.
    EXPECT_NEAR(57.5f, Audio().GetVolume(id), 0.01f);
    Advance(400);
    // At 500 ms both are over: 50 + 30 - 10 = 70.
    EXPECT_NEAR(70.0f, Audio().GetVolume(id), 0.01f);
    // Clamped at each step: a rise past 100 is lost.
    ASSERT_TRUE(Audio().ChangeVolume(id, 50, 100, 0));
    Advance(200);
    ASSERT_TRUE(Audio().ChangeVolume(id, -50, 100, 0));
    Advance(200);
    // The rise from 70 stops at 100 and the fall of 50 starts there, which gives 50. Without the
    // clamp the volume would be back at 70.
    EXPECT_NEAR(50.0f, Audio().GetVolume(id), 0.01f);
}

TEST_F(SoundTest, DelayedInstantChangesApplyOnce)
{
    DeclareTone("", kRate * 2);
    const uint32_t id = PlayTone();
    // A duration of 0 makes the change a single step, here after a delay of 300 ms: nothing at 200
    // ms, all of it at 400 ms.
    ASSERT_TRUE(Audio().ChangeVolume(id, -40, 0, 300));
    ASSERT_TRUE(Audio().SetBalance(id, -1, 0, 300));
    Advance(200);
    EXPECT_EQ(100.0f, Audio().GetVolume(id));
    EXPECT_EQ(0.0f, Audio().GetBalance(id));
    Advance(200);
    EXPECT_EQ(60.0f, Audio().GetVolume(id));
    EXPECT_EQ(-1.0f, Audio().GetBalance(id));
    Advance(200);
    // A change applied a second time would show as 20 here.
    EXPECT_EQ(60.0f, Audio().GetVolume(id));
}

TEST_F(SoundTest, StreamTypesShareOneChannelAndKeepTheirRate)
{
    // 4410 frames at 22050 Hz last 0.2 s and hold 88 periods. The file's rate differs from that of
    // the mix, so a mixed-up rate would change the count.
    AddSine("music.wav", 441.0, kRate / 10, 22050);
    Declare(R"(<sound_group flags="load_on_demand"><sound id="music" file="music.wav" max_concurrent_sound_play="1" speed="2"/></sound_group>)");
    // A stream is loaded at once even when declared on demand.
    EXPECT_NEAR(200.0, Audio().GetLength("music"), 0.1);
    zu::sound::CSoundType* type = Audio().GetItem("music");
    ASSERT_NE(nullptr, type);
    for (int play = 0; play < 3; ++play) {
        SCOPED_TRACE(play);
        const uint32_t id = Audio().Play("music", kKeep, kKeep, -2, -2, kKeep);
        ASSERT_NE(0u, id);
        // The type allows one sound at a time, so a second Play gives 0 while the first is active.
        // Stop and Update at the end of the round free the channel for the next one.
        EXPECT_EQ(0u, Audio().Play("music", kKeep, kKeep, -2, -2, kKeep));
        // The whole 0.2 s file, 88 periods, in 0.1 s of output.
        EXPECT_NEAR(88, CountRisingCrossings(Pull(4410), 0), 1);
        Audio().Stop(id, 0);
        Audio().Update();
    }
}

TEST_F(SoundTest, AStreamLoopsOnlyForTheSoundsThatAskForIt)
{
    AddSine("loop.wav", 441.0, 441);
    Declare(R"(<sound id="loop" file="loop.wav" max_concurrent_sound_play="1"/>)");
    const uint32_t looping = Audio().Play("loop", kKeep, kKeep, -2, -1, kKeep);
    for (int slot = 0; slot < 3; ++slot) {
        // The file is 441 frames long, so sound in the second and third slot proves that it loops.
        EXPECT_GT(Peak(Pull(500), 0), 0.4f);
        Audio().Update();
    }
    Audio().Stop(looping, 0);
    Audio().Update();
    // The same channel, played once.
    const uint32_t once = Audio().Play("loop", kKeep, kKeep, -2, 1, kKeep);
    ASSERT_NE(0u, once);
    EXPECT_GT(Peak(Pull(500), 0), 0.4f);
    Audio().Update();
    // The play ended within the slot before. A loop setting left on the shared channel by the
    // first sound would still be heard here.
    EXPECT_EQ(0.0f, Peak(Pull(500), 0));
    Audio().Update();
    EXPECT_FALSE(Audio().IsSound(once));
}

TEST_F(SoundTest, OnDemandSamplesLoadAtTheirFirstPlay)
{
    // Has to be set before the tone is declared, or the file would be loaded with the declaration.
    Audio().SetAllOnDemand(true);
    DeclareTone("");
    // The sound is declared but not loaded yet, and -1 stands for a length not known.
    EXPECT_EQ(-1.0, Audio().GetLength("tone"));
    ASSERT_NE(0u, PlayTone());
    EXPECT_NEAR(100.0, Audio().GetLength("tone"), 0.1);
    EXPECT_GT(Energy(Pull(100), 0), 0.0);
    // Unloaded again, the next play reads the file anew.
    Audio().StopAll(0);
    // The stopped sound has to be gone before the samples are unloaded. Unloading clears the
    // type's handle to 0 but keeps the declaration, so the sound can be played again.
    Audio().Update();
    Audio().UnloadAllOnDemandSounds();
    EXPECT_EQ(0u, Audio().GetItem("tone")->GetHandle());
    ASSERT_NE(0u, PlayTone());
    EXPECT_GT(Energy(Pull(100), 0), 0.0);
}

TEST_F(SoundTest, FilesThatCannotBePlayedAreNotDeclared)
{
    const std::string log = m_Dir.File("log.zulog");
    zu::diag::g_Log::Instance().Init(std::wstring(log.begin(), log.end()).c_str());
    // This file exists but holds no audio, so it gets a line in the log. The absent file is left
    // out as well, but no line names it.
    AddFile("noise.wav", "not a sound at all");
    Declare(R"(<sound id="noise" file="noise.wav"/><sound id="absent" file="absent.wav"/>)");
    EXPECT_FALSE(Audio().IsSound("noise"));
    EXPECT_FALSE(Audio().IsSound("absent"));
    zu::diag::g_Log::Instance().Flush();
    const std::string text = zu::test::ReadFile(log);
    EXPECT_NE(std::string::npos, text.find("Cannot create sound from file \"noise.wav\", error=5"));
    EXPECT_EQ(std::string::npos, text.find("absent.wav"));
}

TEST_F(SoundTest, PositionIsReadInMillisecondsAndSetInSeconds)
{
    DeclareTone("", kRate);
    const uint32_t id = PlayTone();
    Pull(4410);
    // 4410 frames at 44100 Hz are 100 ms.
    EXPECT_NEAR(100.0, Audio().GetPosition(id), 0.1);
    ASSERT_TRUE(Audio().SetPosition(id, 0.5f));
    EXPECT_NEAR(500.0, Audio().GetPosition(id), 0.1);
}

TEST_F(SoundTest, MissingLibraryLeavesTheGameSilent)
{
    // The library is loaded by the other tests, so it has to be released before the wrong path can
    // take effect.
    zu::sound::FreeBASS();
    zu::sound::GetAudioLibrarySettings().path = m_Dir.File("nowhere/libzuaudio.so");
    const std::string log = m_Dir.File("log.zulog");
    zu::diag::g_Log::Instance().Init(std::wstring(log.begin(), log.end()).c_str());

    EXPECT_FALSE(zu::sound::InitBASS());
    EXPECT_FALSE(zu::sound::IsAudioLibraryLoaded());
    AddSine("tone.wav", 441.0, 441);
    Declare(R"(<sound id="tone" file="tone.wav"/>)");
    EXPECT_FALSE(Audio().IsSound("tone"));
    EXPECT_EQ(0u, Audio().Play("tone", kKeep, kKeep, -2, -2, kKeep));
    // These two calls have no result to check; they only have to return without a library behind
    // them.
    Audio().Update();
    Audio().SetGlobalVolume(50);

    // The layer's own objects take their paths without a library too.
    zu::sound::CSoundType type;
    EXPECT_FALSE(type.Load("tone.wav", -1, false));
    EXPECT_FALSE(type.Load("tone.wav", 1, false));
    zu::sound::CSound sound(type);
    // The sound belongs to a type that failed to load, so it cannot start, and the calls below
    // have to cope with a sound that never played.
    EXPECT_FALSE(sound.Play(kKeep, kKeep, -2, -2, kKeep));
    sound.Pause();
    sound.Resume();
    sound.UpdateSound();
    sound.Stop(0);
    EXPECT_EQ(0, zu::sound::UserStreamCreate(44100, 2));
    {
        zu::core::CAudioManager silent;
        EXPECT_FALSE(silent.IsAudioAvailable());
    }

    zu::diag::g_Log::Instance().Flush();
    const std::string text = zu::test::ReadFile(log);
    // One line for the missing library from InitBASS, one from the manager made here.
    size_t lines = 0;
    // Counts the log lines by their tag, each search starting one character behind the last hit. A
    // total of two also shows that the failed declarations, plays and loads above add no lines of
    // their own.
    for (size_t at = text.find("[sound]"); at != std::string::npos; at = text.find("[sound]", at + 1))
        ++lines;
    EXPECT_EQ(2u, lines) << text;
    EXPECT_NE(std::string::npos, text.find("cannot be loaded, sound is off"));

    // The settings outlive this test, so the real path is put back and the library loaded again.
    // The checks above are all EXPECTs, which do not leave the test early.
    zu::sound::GetAudioLibrarySettings().path = ZU_AUDIO_LIBRARY_PATH;
    EXPECT_TRUE(zu::sound::InitBASS());
}

// Without a sound device the game plays into silence: a sound starts and
// Play gives its number, the audio manager says no audio is available, and
// the log says so once, however many sounds play. SDL's disk driver stands
// for a sound device; a device the library does not know, for an output
// that does not open, where nothing plays.
TEST_F(SoundTest, WithoutASoundDeviceSoundsPlayIntoSilenceAndTheLogSaysSoOnce)
{
    const char* const kSilent = "[sound][2]: No sound device, the game plays without sound\n";
    const char* const kNoOutput = "[sound][2]: The sound output cannot be opened (error 8), the game plays without "
                                  "sound\n";
    const struct
    {
        const char* driver;
        int32_t device;
        // Kept apart from plays: with no sound device the manager reports no audio, yet Play still
        // gives a number.
        bool available;
        bool plays;
        const char* line; // the one "[sound][2]" line, or null
    } rows[] = {
        {"no-such-driver", ZA_DEVICE_DEFAULT, false, true, kSilent},
        {"dummy", ZA_DEVICE_DEFAULT, false, true, kSilent},
        {"disk", ZA_DEVICE_DEFAULT, true, true, nullptr},
        {"dummy", ZA_DEVICE_NONE, true, true, nullptr},
        {"dummy", ZA_DEVICE_DEFAULT + 1, false, false, kNoOutput},
    };
    AddSine("tone.wav", 441.0, kRate / 10);
    AddFile("properties/sounds.xml", R"(<?xml version="1.0"?><sounds><sound id="tone" file="tone.wav"/></sounds>)");
    {
        // Lives in its own block so that the changed variables end before the library is set up
        // for the following tests.
        zu::test::ScopedEnvironment environment;
        // The disk driver writes the mix to a file, which is kept inside the temporary directory.
        environment.Set("SDL_DISKAUDIOFILE", m_Dir.File("mix.raw"));
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.driver) + ", device " + std::to_string(row.device));
            // Released before the driver and the device change, so that the manager made below
            // opens its output with this row's values.
            zu::sound::FreeBASS();
            environment.Set("SDL_AUDIODRIVER", row.driver);
            zu::sound::GetAudioLibrarySettings().device = row.device;
            // Starts before the manager is made and is read after the manager is gone, so it
            // covers the lines of its whole life.
            const zu::test::LogCapture log;
            {
                zu::core::CAudioManager audio;
                EXPECT_EQ(audio.IsAudioAvailable(), row.available);
                zu::sound::CSoundDeclarationsLoader loader;
                ASSERT_TRUE(loader.LoadData());
                // The manager is new in each row and has no sounds until the loader's records are
                // handed to it.
                audio.CreateSounds(loader);
                for (int play = 0; play < 3; ++play)
                    EXPECT_EQ(audio.Play("tone", kKeep, kKeep, -2, -2, kKeep) != 0, row.plays) << "play " << play;
                audio.StopAll(0);
                audio.Update();
            }
            // The tag is counted first, so that a second line with some other text would fail too.
            // Rows without a line expect none with this tag.
            EXPECT_EQ(log.Count("[sound][2]: "), row.line ? 1u : 0u) << log.Text();
            if (row.line) {
                EXPECT_EQ(log.Count(row.line), 1u) << log.Text();
            }
        }
    }
    // Returns the library to a setup without a device, since driver and device were changed by the
    // rows.
    zu::test::UseAudioLibraryWithoutDevice();
    EXPECT_TRUE(zu::sound::InitBASS());
}

} // namespace
