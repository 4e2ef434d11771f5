// The audio manager over the real audio library, with hand-stepped clocks.
#include "zu/core/AudioManager.h"

#include "support/LogCapture.h"
#include "support/LuaHarness.h"
#include "support/ManualClock.h"
#include "support/SoundFixture.h"
#include "zu/core/TimeManager.h"
#include "zu/core/TimerGroup.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using zu::test::Peak;
using zu::test::audio::Energy;
using zu::test::audio::kRate;

// Passed for balance, volume or speed, it leaves the value as it is. It lies outside the balance
// range, where -1 is a real value; priority and repeat count take a plain -2 for the same purpose.
constexpr float kKeep = -2.0f;

// Gives each test the one-second tone and short forms of the calls it needs. Sounds are declared
// per test, and time moves by Advance, so fades and delays can be checked at exact moments.
class AudioManagerTest : public zu::test::SoundFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as the tone is added to what it sets up.
        SoundFixture::SetUp();
        // One second of a 441 Hz sine at amplitude 0.5.
        AddSine("tone.wav", 441.0, kRate);
    }
    // Plays with the type's own values and returns the new sound's id, or 0 when the play is
    // refused.
    uint32_t Play(const char* type) { return Audio().Play(type, kKeep, kKeep, -2, -2, kKeep); }
    // The same, but in the given group instead of the one the type names.
    uint32_t PlayIn(const char* type, const char* group) { return Audio().Play(type, group, kKeep, kKeep, -2, -2, kKeep); }
    // The peak of the next stretch of mixed sound. One tone at full volume reads 0.5 and silence
    // reads 0, so volumes can be checked by what is really heard.
    static float Level() { return Peak(Pull(200), 0); }
};

// The limit counts the sounds playing now, not those the manager still knows. Stopping and pausing
// give a place back at once, and a resume has to find a free one.
TEST_F(AudioManagerTest, ConcurrentPlaysAreLimitedPerType)
{
    Declare(R"(<sound id="two" file="tone.wav" max_concurrent_sound_play="2"/>)");
    const uint32_t first = Play("two");
    const uint32_t second = Play("two");
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_EQ(0u, Play("two"));
    // A stop frees its place at once, before the sound is removed.
    ASSERT_TRUE(Audio().Stop(first, 0));
    const uint32_t third = Play("two");
    EXPECT_NE(0u, third);
    EXPECT_EQ(0u, Play("two"));
    // So does a pause; the paused sound then cannot resume while the others play.
    ASSERT_TRUE(Audio().Pause(second, true));
    EXPECT_NE(0u, Play("two"));
    // The resume reports true, as the id is known, but both places are taken again, so the next
    // update removes the sound instead of playing it.
    ASSERT_TRUE(Audio().Pause(second, false));
    Audio().Update();
    EXPECT_FALSE(Audio().IsSound(second));
}

// Pauses of everything nest: two of them need two resumes. The places given back by the pauses
// must be taken again exactly once per sound.
TEST_F(AudioManagerTest, NestedPausesAndResumesKeepTheCount)
{
    Declare(R"(<sound id="two" file="tone.wav" max_concurrent_sound_play="2"/>)");
    const uint32_t first = Play("two");
    const uint32_t second = Play("two");
    Audio().PauseAll(true);
    Audio().PauseAll(true);
    EXPECT_EQ(0.0f, Level());
    Audio().PauseAll(false);
    // One of the two pauses is still in force.
    EXPECT_EQ(0.0f, Level());
    Audio().PauseAll(false);
    Audio().Update();
    EXPECT_TRUE(Audio().IsSound(first));
    EXPECT_TRUE(Audio().IsSound(second));
    // Both tones started together and run in step, so their peaks add up: 0.5 + 0.5 = 1.
    EXPECT_NEAR(1.0f, Level(), 0.02f);
    EXPECT_EQ(2, Audio().GetItem("two")->GetPlayingCount());
    // Refused because both places are counted as taken again; a count lost in the pauses would let
    // this play through.
    EXPECT_EQ(0u, Play("two"));
}

// A pause freezes a volume change where it is, but a stop already under way runs to its end.
// Otherwise a stopped sound could wait in a pause for good.
TEST_F(AudioManagerTest, PausedSoundsHoldTheirFadesButNotTheirStop)
{
    Declare(R"(<sound id="tone" file="tone.wav" max_concurrent_sound_play="3"/>)");
    const uint32_t fading = Play("tone");
    const uint32_t stopping = Play("tone");
    // From 100 to 0 in 400 ms, so each 100 ms takes off 25: 75 before the pause, 75 after it, and
    // 50 once another 100 ms have run.
    ASSERT_TRUE(Audio().SetVolume(fading, 0, 400, 0));
    Advance(100);
    EXPECT_NEAR(75.0f, Audio().GetVolume(fading), 0.5f);
    Audio().Pause(fading, true);
    Audio().Stop(stopping, 300);
    Audio().Pause(stopping, true);
    // Longer than the 300 ms of the stop, so that sound is due to be gone although it is paused.
    Advance(400);
    EXPECT_NEAR(75.0f, Audio().GetVolume(fading), 0.5f);
    EXPECT_FALSE(Audio().IsSound(stopping));
    // The stop came during the pause, which had already given back the place.
    EXPECT_EQ(0, Audio().GetItem("tone")->GetPlayingCount());
    Audio().Pause(fading, false);
    Advance(100);
    EXPECT_NEAR(50.0f, Audio().GetVolume(fading), 0.5f);
    // The resumed sound took its place again and is the one that counts.
    EXPECT_EQ(1, Audio().GetItem("tone")->GetPlayingCount());
}

// A script finds the sounds' group timer by its name and removes it: the
// sounds' timers went with it, so the sounds' timed changes stand still
// instead of reading freed timers, and later plays run on the clock's root.
// Run in a child process: the manager, and its group, are the process's.
TEST_F(AudioManagerTest, ASoundsGroupAScriptRemovesLeavesTheirChangesStandingStill)
{
    Declare(R"(<sound id="tone" file="tone.wav" max_concurrent_sound_play="3"/>)");
    // Both volumes should read 75. The first sound loses 25 in the first 100 ms of its 400 ms fade
    // and must then stay there; the later one loses 25 in a fade of its own. The child answers
    // through its exit code, since failed expectations inside it would not reach this process.
    EXPECT_EXIT(
        {
            const uint32_t fading = Play("tone");
            Audio().SetVolume(fading, 0, 400, 0);
            Advance(100);
            zu::core::CTimeManager& time = zu::core::g_TimeManager::Instance();
            time.RemoveGroupTimer(time.GetTimer("AudioManager"));
            Advance(100);
            const bool standing = std::abs(Audio().GetVolume(fading) - 75.0f) < 0.5f;
            const uint32_t later = Play("tone");
            Audio().SetVolume(later, 0, 400, 0);
            Advance(100);
            const bool running = std::abs(Audio().GetVolume(later) - 75.0f) < 0.5f;
            std::exit(standing && running ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The delay runs from the last play that started. A refused play does not begin it anew.
TEST_F(AudioManagerTest, ConcurrentPlayDelayHoldsBackStarts)
{
    Declare(R"(<sound id="click" file="tone.wav" concurrent_sound_play_delay="300"/>)");
    // The first play never waits, however young the declaration.
    ASSERT_NE(0u, Play("click"));
    EXPECT_EQ(0u, Play("click"));
    Advance(280);
    // 280 of the 300 ms have passed. The next try comes at 320 ms and succeeds, which it would not
    // if this refusal had restarted the delay.
    EXPECT_EQ(0u, Play("click"));
    Advance(40);
    EXPECT_NE(0u, Play("click"));
    // The play just before started a new delay.
    EXPECT_EQ(0u, Play("click"));
    // The delay counts on the audio manager's timers: paused, it does not pass.
    Audio().GetParentTimer()->Pause(true);
    Advance(400);
    EXPECT_EQ(0u, Play("click"));
    Audio().GetParentTimer()->Pause(false);
    Advance(400);
    // The 400 ms after the resume are what counts; those spent in the pause added nothing.
    EXPECT_NE(0u, Play("click"));
}

TEST_F(AudioManagerTest, IdsGrowByOneForEveryPlayPastTheChecks)
{
    // Declared on demand, a file damaged afterwards fails only when it plays.
    Audio().SetAllOnDemand(true);
    // A good file at first, so that the declaration is accepted.
    AddSine("broken.wav", 441.0, 441);
    Declare(R"(<sound id="tone" file="tone.wav"/><sound id="broken" file="broken.wav" max_concurrent_sound_play="3"/>)");
    ASSERT_TRUE(Audio().IsSound("broken"));
    AddFile("broken.wav", "RIFF but nothing more");

    // The ids below are counted from this one: with first = n, the broken play uses up n + 1 and
    // the next tone gets n + 2.
    const uint32_t first = Play("tone");
    ASSERT_NE(0u, first);
    // An undeclared or null type is turned away before an id is taken, so neither leaves a gap in
    // the numbers.
    EXPECT_EQ(0u, Play("undeclared"));
    EXPECT_EQ(0u, Play(nullptr));
    const size_t live = Audio().GetSoundAmount();
    // A play that cannot start takes an id but leaves nothing behind.
    EXPECT_EQ(0u, Play("broken"));
    EXPECT_EQ(live, Audio().GetSoundAmount());
    EXPECT_EQ(0, Audio().GetItem("broken")->GetPlayingCount());
    EXPECT_EQ(first + 2, Play("tone"));
    // Asking for the next id takes it, which is why the play after this gets first + 4.
    EXPECT_EQ(first + 3, Audio().GetNextId());
    EXPECT_EQ(first + 4, Play("tone"));
    // Nothing of the failed play is counted or retried later.
    for (int frame = 0; frame < 3; ++frame)
        Audio().Update();
    // The two tones started since, and nothing from the play that failed.
    EXPECT_EQ(live + 2, Audio().GetSoundAmount());
    EXPECT_EQ(0, Audio().GetItem("broken")->GetPlayingCount());
}

// A stop with a time lowers the volume to 0 over that time and then removes the sound at an
// update.
TEST_F(AudioManagerTest, StopFadesToSilenceThenRemovesTheSound)
{
    Declare(R"(<sound id="tone" file="tone.wav"/>)");
    const uint32_t id = Play("tone");
    ASSERT_TRUE(Audio().Stop(id, 500));
    Advance(250);
    // Half of the 500 ms gives volume 50, and the heard peak halves with it: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(50.0f, Audio().GetVolume(id), 0.5f);
    EXPECT_NEAR(0.25f, Level(), 0.01f);
    Advance(240);
    // At 490 ms the sound still exists; at 530 ms it is gone.
    EXPECT_TRUE(Audio().IsSound(id));
    Advance(40);
    EXPECT_FALSE(Audio().IsSound(id));
    EXPECT_EQ(0.0f, Level());
    // The id is no longer known, so there is nothing to stop.
    EXPECT_FALSE(Audio().Stop(id, 0));
}

// Unlike a stop by id, the time given for a group is a wait: the volume stays whole until the
// sound ends.
TEST_F(AudioManagerTest, StopGroupStopsAfterTheFadeTimeWithoutFading)
{
    Declare(R"(<sound id="tone" file="tone.wav" group_template="sfx"/>)");
    const uint32_t inGroup = Play("tone");
    // Starts in another group than its type names, so it must survive the stop of that one.
    const uint32_t moved = PlayIn("tone", "music");
    Audio().StopGroup("sfx", 500);
    Advance(480);
    // Still at full volume at 480 of 500 ms; the check after 540 ms finds the sound removed.
    EXPECT_EQ(100.0f, Audio().GetVolume(inGroup));
    EXPECT_TRUE(Audio().IsSound(inGroup));
    Advance(60);
    EXPECT_FALSE(Audio().IsSound(inGroup));
    EXPECT_TRUE(Audio().IsSound(moved));
}

// Stopping by type reaches all the sounds of that type and leaves other types playing. An
// undeclared type answers false.
TEST_F(AudioManagerTest, StopByTypeAndStopAll)
{
    Declare(R"(<sound id="a" file="tone.wav"/><sound id="b" file="tone.wav"/>)");
    const uint32_t a1 = Play("a");
    const uint32_t a2 = Play("a");
    const uint32_t b = Play("b");
    EXPECT_FALSE(Audio().Stop("undeclared", 0));
    ASSERT_TRUE(Audio().Stop("a", 0));
    // Even a stop without a fade removes its sound at the update, so the ids are checked after
    // one.
    Audio().Update();
    EXPECT_FALSE(Audio().IsSound(a1));
    EXPECT_FALSE(Audio().IsSound(a2));
    EXPECT_TRUE(Audio().IsSound(b));
    Audio().StopAll(0);
    Audio().Update();
    EXPECT_EQ(0u, Audio().GetSoundAmount());
}

// A group's pause is a state and not a count: pausing twice and resuming once lets the group play
// again, whereas pauses of everything nest.
TEST_F(AudioManagerTest, GroupPausesOnlyChangeWhatDiffers)
{
    Declare(R"(<sound id="tone" file="tone.wav" group_template="sfx"/>)");
    Play("tone");
    Audio().Pause("sfx", true);
    Audio().Pause("sfx", true);
    EXPECT_EQ(0.0f, Level());
    Audio().Pause("sfx", false);
    EXPECT_NEAR(0.5f, Level(), 0.01f);
}

// With the manager's timer paused a play still gets its id, but the sound starts with a pause of
// its own.
TEST_F(AudioManagerTest, SoundsStartedDuringAPauseStartPaused)
{
    Declare(R"(<sound id="tone" file="tone.wav"/>)");
    Audio().GetParentTimer()->Pause(true);
    const uint32_t id = Play("tone");
    ASSERT_NE(0u, id);
    EXPECT_EQ(0.0f, Level());
    Audio().GetParentTimer()->Pause(false);
    // Running the timer again does not lift the sound's own pause; that takes a resume by id.
    EXPECT_EQ(0.0f, Level());
    Audio().Pause(id, false);
    EXPECT_NEAR(0.5f, Level(), 0.01f);
}

// The heard volume is the product of the sound's, its group's and the global volume. Group and
// global changes reach sounds that already play.
TEST_F(AudioManagerTest, GroupAndGlobalVolumesScaleEverySound)
{
    Declare(R"(<sound id="tone" file="tone.wav" group_template="sfx"/>)");
    // A group that was never given a volume counts as full.
    EXPECT_EQ(100.0f, Audio().GetGroupVolume("never set"));
    // Above the range, so it is held at 100.
    Audio().SetGroupVolume("sfx", 150);
    EXPECT_EQ(100.0f, Audio().GetGroupVolume("sfx"));
    const uint32_t inGroup = Play("tone");
    Audio().SetGroupVolume("sfx", 50);
    EXPECT_NEAR(0.25f, Level(), 0.01f);
    Audio().SetGlobalVolume(50);
    EXPECT_EQ(50.0f, Audio().GetGlobalVolume());
    // Tone, group and global volume together: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(0.125f, Level(), 0.01f);
    // Below the range, which is heard as silence.
    Audio().SetGlobalVolume(-10);
    EXPECT_EQ(0.0f, Level());
    // Both back to full, so that the last level shows the sound's own volume alone.
    Audio().SetGlobalVolume(100);
    Audio().SetGroupVolume("sfx", 100);
    // The volume of the sound itself is not touched.
    EXPECT_EQ(100.0f, Audio().GetVolume(inGroup));
    EXPECT_NEAR(0.5f, Level(), 0.01f);
}

// While a sound plays, the penalty of its priority lowers all sounds of lower priority. Sounds of
// the same priority are not affected, so the speech has no effect on itself.
TEST_F(AudioManagerTest, HigherPrioritiesQuietenLowerOnes)
{
    // The speech is silent, so the level heard is that of the ambient sound alone; a sound weighs
    // by its priority even at volume 0.
    Declare(R"(<sound id="ambient" file="tone.wav"/><sound id="speech" file="tone.wav" priority="5" volume="0"/>)");
    Audio().SetPriorityPenalty(5, -50);
    const uint32_t ambient = Play("ambient");
    EXPECT_NEAR(0.5f, Level(), 0.01f);
    const uint32_t speech = Play("speech");
    EXPECT_EQ(-50.0f, Audio().GetTotalPriorityDecreaseEffect(0));
    EXPECT_EQ(0.0f, Audio().GetTotalPriorityDecreaseEffect(5));
    // The penalty of 50 leaves half the volume: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(0.25f, Level(), 0.01f);
    // Removed at the update after its stop, it no longer weighs.
    Audio().Stop(speech, 0);
    Audio().Update();
    EXPECT_EQ(0.0f, Audio().GetTotalPriorityDecreaseEffect(0));
    EXPECT_NEAR(0.5f, Level(), 0.01f);
    // Moving a sound between priorities moves its weight.
    ASSERT_TRUE(Audio().SetPriority(ambient, 7));
    EXPECT_EQ(7, Audio().GetPriority(ambient));
    Audio().SetPriorityPenalty(7, -20);
    // The ambient sound now weighs at 7, and 6 lies below it.
    EXPECT_EQ(-20.0f, Audio().GetTotalPriorityDecreaseEffect(6));
    // Replaying the sound with priority 1 takes its weight away from 7, so nothing presses on 6
    // any more.
    ASSERT_TRUE(Audio().Play(ambient, kKeep, kKeep, 1, -2, kKeep));
    EXPECT_EQ(0.0f, Audio().GetTotalPriorityDecreaseEffect(6));
    // The manager outlives the test, so its penalties are taken back.
    Audio().SetPriorityPenalty(5, 0);
    Audio().SetPriorityPenalty(7, 0);
}

// Setting a value on a type changes what later plays start with and leaves sounds already playing
// alone. Values out of range are brought to the nearest limit, except a balance, which is then
// ignored.
TEST_F(AudioManagerTest, TypeParametersAreTheDefaultsOfLaterPlays)
{
    Declare(R"(<sound id="tone" file="tone.wav" volume="80" balance="0.5" speed="1.5" repeat="4" priority="2"/>)");
    EXPECT_EQ(80.0f, Audio().GetVolume("tone"));
    EXPECT_EQ(0.5f, Audio().GetBalance("tone"));
    EXPECT_EQ(1.5f, Audio().GetSpeed("tone"));
    EXPECT_EQ(4, Audio().GetRepeatCount("tone"));
    EXPECT_EQ(2, Audio().GetPriority("tone"));
    EXPECT_NEAR(1000.0, Audio().GetLength("tone"), 0.1);
    const uint32_t before = Play("tone");
    // The values set here come back from the next play as volume 30, speed 10 for 20, repeat count
    // -1 for -7, priority 0 for -3, and the old balance of 0.5 for -2.
    ASSERT_TRUE(Audio().SetVolume("tone", 30, 0, 0));
    ASSERT_TRUE(Audio().SetSpeed("tone", 20));
    ASSERT_TRUE(Audio().SetRepeatCount("tone", -7));
    ASSERT_TRUE(Audio().SetPriority("tone", -3));
    ASSERT_TRUE(Audio().SetBalance("tone", -2, 0, 0));
    EXPECT_EQ(80.0f, Audio().GetVolume(before));
    const uint32_t after = Play("tone");
    EXPECT_EQ(30.0f, Audio().GetVolume(after));
    EXPECT_EQ(10.0f, Audio().GetSpeed(after));
    EXPECT_EQ(-1, Audio().GetRepeatCount(after));
    EXPECT_EQ(0, Audio().GetPriority(after));
    EXPECT_EQ(0.5f, Audio().GetBalance(after));
    EXPECT_EQ(30.0f, Audio().GetMaxVolume(after));
    // Play arguments other than -2 replace the type's values for that sound.
    const uint32_t own = Audio().Play("tone", -1, 20, 3, 1, 0.5f);
    EXPECT_EQ(-1.0f, Audio().GetBalance(own));
    EXPECT_EQ(20.0f, Audio().GetVolume(own));
    EXPECT_EQ(3, Audio().GetPriority(own));
    EXPECT_EQ(1, Audio().GetRepeatCount(own));
    EXPECT_EQ(0.5f, Audio().GetSpeed(own));
}

// Setters report false for an id or a type that is not known, and getters give a neutral value, so
// callers need not ask first whether a sound still exists.
TEST_F(AudioManagerTest, UnknownIdsAndTypesAnswerNothing)
{
    Declare(R"(<sound id="tone" file="tone.wav"/>)");
    const uint32_t none = 999999;
    EXPECT_FALSE(Audio().IsSound(none));
    EXPECT_FALSE(Audio().SetVolume(none, 1, 0, 0));
    EXPECT_FALSE(Audio().ChangeVolume(none, 1, 0, 0));
    EXPECT_FALSE(Audio().SetBalance(none, 1, 0, 0));
    EXPECT_FALSE(Audio().SetSpeed(none, 1));
    EXPECT_FALSE(Audio().SetRepeatCount(none, 1));
    EXPECT_FALSE(Audio().SetPriority(none, 1));
    EXPECT_FALSE(Audio().SetPosition(none, 1));
    EXPECT_FALSE(Audio().Pause(none, true));
    // With an id instead of a type, Play restarts an existing sound and reports whether it could.
    EXPECT_FALSE(Audio().Play(none, kKeep, kKeep, -2, -2, kKeep));
    EXPECT_EQ(0.0f, Audio().GetVolume(none));
    EXPECT_EQ(0.0, Audio().GetLength(none));
    EXPECT_FALSE(Audio().SetVolume("nope", 1, 0, 0));
    EXPECT_FALSE(Audio().SetConcurrentSoundPlayDelay("nope", 1));
    EXPECT_EQ(0, Audio().GetRepeatCount("nope"));
    EXPECT_EQ(nullptr, Audio().GetItem(""));
    EXPECT_EQ(nullptr, Audio().GetItem(nullptr));
    // Ids and groups longer than their strings hold are refused, not cut.
    const std::string longName(100, 'x');
    EXPECT_EQ(nullptr, Audio().GetItem(longName.c_str()));
    EXPECT_EQ(0u, PlayIn("tone", longName.c_str()));
    // The same answer as for a group that was never given a volume.
    EXPECT_EQ(100.0f, Audio().GetGroupVolume(longName.c_str()));
}

// A sound that cannot play leaves one line the first time its id is asked
// for: what is missing (its declaration, or the declared file) and who asked.
TEST_F(AudioManagerTest, SoundsThatCannotPlayAreLoggedOncePerIdWithTheirAsker)
{
    AddFile("broken_c.wav", "not a sound");
    // Loaded at once, so that a file that does not load drops its declaration.
    Audio().SetAllOnDemand(false);
    Declare(R"(<sound id="gone_b" file="missing_b.wav"/><sound id="broken_c" file="broken_c.wav"/>
               <sound id="streamed_d" file="missing_d.ogg" max_concurrent_sound_play="1"/>)");
    Audio().SetAllOnDemand(true);
    // The state's name appears in the log as the one who asked, so the expected line has to repeat
    // it.
    zu::test::RecordingLua script("sounds_script");
    zu::lua::BindZU(script);
    script.StartBinding();
    // Declared in the global namespace, so that the script can call audio.Play directly.
    script.Insert(*mluabind::Declare("") + mluabind::Constant("audio", &Audio()));
    mluabind::CHost::FinishBinding();

    const std::string declared = "is declared in properties/sounds.xml but its file";
    const struct
    {
        const char* name;
        // Asks for the sound and returns 0 when it went as expected.
        std::function<uint32_t()> play;
        std::string line;
    } rows[] = {
        {"an undeclared id", [] { return Audio().Play("undeclared_a", kKeep, kKeep, -2, -2, kKeep, "a test"); },
         "sound \"undeclared_a\" is not declared in properties/sounds.xml; a test asked to play it"},
        {"a sample whose file is missing", [this] { return Play("gone_b"); },
         "sound \"gone_b\" " + declared + " \"missing_b.wav\" is missing; the engine asked to play it"},
        {"a sample whose file does not load", [this] { return Play("broken_c"); },
         "sound \"broken_c\" " + declared + " \"broken_c.wav\" did not load; the engine asked to play it"},
        {"a stream whose file is missing, in a group", [this] { return PlayIn("streamed_d", "music"); },
         "sound \"streamed_d\" " + declared + " \"missing_d.ogg\" is missing; the engine asked to play it"},
        {"an undeclared id a script plays",
         [&script] {
             script.Run("played = audio.Play('scripted_e', -2, -2, -2, -2, -2)");
             // The script's play has no id to return here, so the row gives the number of script
             // errors instead: 0 means that the refused play raised none.
             return uint32_t(script.Errors().size());
         },
         "sound \"scripted_e\" is not declared in properties/sounds.xml; a script of the state \"sounds_script\" "
         "asked to play it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so the counts below are those of the row alone.
        zu::test::LogCapture log;
        EXPECT_EQ(0u, row.play());
        // The same id a second time, which must add no line.
        EXPECT_EQ(0u, row.play());
        EXPECT_EQ(1u, log.Count(row.line)) << log.Text();
        // Counts all error lines of the sound channel, so a second line with other words would be
        // caught too.
        EXPECT_EQ(1u, log.Count("[sound][3]")) << log.Text();
    }
    EXPECT_EQ(0u, Play("")) << "an empty id asks for no sound";
}

// The last declaration of an id wins, within one file as well, and one whose file is missing is
// not kept.
TEST_F(AudioManagerTest, DeclarationsReplaceEarlierOnesOfTheSameId)
{
    AddSine("other.wav", 441.0, 441);
    Declare(R"(<sound id="tone" file="tone.wav" volume="10"/><sound id="tone" file="other.wav" volume="20"/>
               <sound id="gone" file="missing.wav"/>)");
    EXPECT_EQ(20.0f, Audio().GetVolume("tone"));
    // 441 of the 44100 samples a second, so 10 ms: the length of the second file.
    EXPECT_NEAR(10.0, Audio().GetLength("tone"), 0.1);
    EXPECT_FALSE(Audio().IsSound("gone"));
    const zu::sound::CSoundType* type = Audio().GetItem("tone");
    ASSERT_NE(nullptr, Audio().GetItemId(type));
    EXPECT_STREQ("tone", Audio().GetItemId(type)->c_str());
    // A type the manager does not hold has no id to give.
    zu::sound::CSoundType stranger;
    EXPECT_EQ(nullptr, Audio().GetItemId(&stranger));
    // Unloading drops the types, and the sounds still playing them.
    const uint32_t id = Play("tone");
    Audio().UnloadAll();
    EXPECT_FALSE(Audio().IsSound("tone"));
    EXPECT_FALSE(Audio().IsSound(id));
    // The sounds went with their types, so this update must get by without them.
    Audio().Update();
}

TEST_F(AudioManagerTest, DroppedTypesGiveBackTheirSamples)
{
    AddSine("other.wav", 441.0, 441);
    // Asks the audio library itself whether the handle is still valid, as the manager forgets the
    // handle along with the type.
    const auto isLoaded = [](ZA_Handle sample) {
        ZA_SampleInfo info{};
        return zu::sound::g_BassDLL.SampleGetInfo(sample, &info) == 1;
    };
    Declare(R"(<sound id="tone" file="tone.wav"/>)");
    // Noted before the second declaration, after which the manager no longer gives out the old
    // handle.
    const ZA_Handle replaced = Audio().GetItem("tone")->GetHandle();
    ASSERT_TRUE(isLoaded(replaced));
    Declare(R"(<sound id="tone" file="other.wav"/>)");
    const ZA_Handle current = Audio().GetItem("tone")->GetHandle();
    EXPECT_FALSE(isLoaded(replaced));
    EXPECT_TRUE(isLoaded(current));
    Audio().UnloadAll();
    EXPECT_FALSE(isLoaded(current));
}

// Play by id can fail for a sound the manager still knows. It must then report false, and the
// number of playing sounds must neither keep a place for it nor give one back twice.
TEST_F(AudioManagerTest, ReplaysThatCannotStartLeaveTheCountsRight)
{
    struct Row
    {
        const char* name;
        const char* declaration;
        // Starts the sound and brings it where its replay fails; its id.
        std::function<uint32_t()> prepare;
        // The type's playing count and whether the sound still exists, both taken after the failed
        // replay.
        int playingAfter;
        bool liveAfter;
    };
    const std::vector<Row> rows = {
        {"a stopped sound not yet removed", R"(<sound id="tone" file="tone.wav" max_concurrent_sound_play="2"/>)",
         [this] {
             const uint32_t id = Play("tone");
             // Without an update the stopped sound is still known, which is just the state this
             // row needs.
             Audio().Stop(id, 0);
             return id;
         },
         0, false},
        // The sample's eight playbacks are taken by later sounds: the one
        // started first, though paused, loses its channel.
        {"a paused sound whose channel was taken", R"(<sound id="tone" file="tone.wav"/>)",
         [this] {
             const uint32_t id = Play("tone");
             Audio().Pause(id, true);
             // Eight more plays fill all the playbacks of the sample, so the paused sound has no
             // channel to go back to.
             for (int other = 0; other < 8; ++other)
                 Play("tone");
             return id;
         },
         8, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Declare(row.declaration);
        const uint32_t id = row.prepare();
        ASSERT_NE(0u, id);
        EXPECT_FALSE(Audio().Play(id, kKeep, kKeep, -2, -2, kKeep));
        // Two updates, so that a count changed late or a replay tried again would show.
        Audio().Update();
        Audio().Update();
        EXPECT_EQ(row.playingAfter, Audio().GetItem("tone")->GetPlayingCount());
        EXPECT_EQ(row.liveAfter, Audio().IsSound(id));
        // The rows share one manager and the same id, so sounds and types go before the next
        // declaration.
        Audio().StopAll(0);
        Audio().Update();
        Audio().UnloadAll();
    }
}

// Supplies the debug level through plain functions, as the manager takes a function to ask, and
// steps the ticks that time the statistics.
class AudioStatisticsTest : public AudioManagerTest
{
protected:
    static unsigned Heavy() { return 3; }
    static unsigned Light() { return 2; }
    // Lives as long as the test, so the waits between two files can be stepped to the millisecond.
    zu::test::ManualClock m_Ticks{1000};
};

TEST_F(AudioStatisticsTest, WrittenEveryFiveSecondsFromDebugLevelThree)
{
    Declare(R"(<sound id="tone" file="tone.wav"/><sound id="a_rather_long_sound_id_" file="tone.wav"/>
               <sound id="idle" file="tone.wav"/>)");
    Play("tone");
    Play("tone");
    // The third type, idle, is never played and must not be listed.
    Play("a_rather_long_sound_id_");

    zu::core::SetAudioDebugLevelSource(&Light);
    Audio().Update();
    // More than five seconds, but at level 2, so nothing is written. This time does not count
    // towards the first file at level 3 either.
    m_Ticks.Advance(6000);
    Audio().Update();
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("sound_stat_A")));

    zu::core::SetAudioDebugLevelSource(&Heavy);
    Audio().Update();
    m_Ticks.Advance(5000);
    Audio().Update();
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("sound_stat_A")));
    // Exactly 5000 ms were not enough; the file comes at the first update after more than that.
    m_Ticks.Advance(1);
    Audio().Update();
    // One line per type with its number of sounds, the name set to the right in 20 columns. A
    // longer name is written whole and not cut.
    EXPECT_EQ("a_rather_long_sound_id_ 1\n                tone 2\n", zu::test::ReadFile(m_Dir.File("sound_stat_A")));
    m_Ticks.Advance(5001);
    Audio().Update();
    // The next statistics go to a second file, so the first is still there to compare with.
    EXPECT_TRUE(std::filesystem::exists(m_Dir.File("sound_stat_B")));
}

} // namespace
