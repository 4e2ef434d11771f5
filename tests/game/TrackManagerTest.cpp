/*
 * Runs CTrackManager on a hand-driven clock with a fake audio link that records starts, living
 * instances and group volumes. A test declares sounds with their lengths, loads options from XML,
 * calls InitTracks and then steps frames, each moving the clock before Update. Two things are
 * followed separately: the play list of each group, which advances as sounds end, and the group
 * volumes, which fade when the active group changes.
 */
#include "game/FakeAudioLink.h"
#include "game/TrackManager.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "zu/core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::CTrackManager;
using zu::test::FakeAudioLink;

class TrackManagerTest : public ::testing::Test
{
protected:
    // Loads <tracks_options> (or whatever `constants` holds) as the constants group.
    void Load(const std::string& constants)
    {
        // root ends with this call, so the manager has to take what it needs during LoadOptions.
        zu::core::CSettings root;
        ASSERT_TRUE(root.LoadXmlString("<?xml version=\"1.0\"?>\n<Constants>" + constants + "</Constants>"));
        tracks->LoadOptions(root);
    }

    // `milliseconds` of frames: the time manager, then the music.
    void Frames(int milliseconds, int frame = 50)
    {
        // Rounds up to whole frames and runs none for 0, which lets a test check the state right
        // after a call.
        for (; milliseconds > 0; milliseconds -= frame) {
            zu::test::RunFrames(clock, frame, frame);
            tracks->Update();
        }
    }

    // The starts since the last call, without the silent loading round of InitTracks.
    std::vector<std::string> TakeStarts()
    {
        std::vector<std::string> starts;
        // Swapping empties the recorder. Tests call this once after InitTracks and ignore the
        // result, so that the loading starts do not count as playing.
        starts.swap(audio.starts);
        return starts;
    }

    std::vector<std::string> PlayListOf(int group) const
    {
        std::vector<std::string> names;
        for (const game::TrackToPlay& entry : tracks->GetGroup(group)->PlayList)
            names.push_back(entry.SoundName.c_str());
        return names;
    }

    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard{clock};
    FakeAudioLink audio;
    // Holds on to audio and runs on the clock, so it is declared last and destroyed first.
    std::unique_ptr<CTrackManager> tracks = std::make_unique<CTrackManager>(audio);
};

TEST_F(TrackManagerTest, FadeTimeIsReadFromTheOptions)
{
    // A missing attribute gives the default of 1000 ms without a log line. Text that is no number
    // gives the default with one, and so does nan, though number parsers commonly accept it.
    const struct
    {
        const char* options;
        float fade;
        bool logged;
    } cases[] = {
        {"<tracks_options/>", 1000.0f, false},
        {R"(<tracks_options fade_time=""/>)", 0.0f, false},
        {R"(<tracks_options fade_time="250.5"/>)", 250.5f, false},
        {R"(<tracks_options fade_time="soon"/>)", 1000.0f, true},
        {R"(<tracks_options fade_time="nan"/>)", 1000.0f, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.options);
        // A new manager for each row, so a fade time from the row before cannot pass for the
        // default.
        tracks = std::make_unique<CTrackManager>(audio);
        zu::test::LogCapture log;
        Load(row.options);
        EXPECT_EQ(row.fade, tracks->GetFadeTime());
        EXPECT_EQ(row.logged, log.Contains("fade_time"));
    }
}

TEST_F(TrackManagerTest, WithoutOptionsNothingPlays)
{
    // Without tracks_options each later call has to cope with an empty table: nothing starts and
    // no group volume is set.
    Load("<other/>");
    EXPECT_EQ(0, tracks->GetGroupCount());
    tracks->InitTracks();
    tracks->SetVolume(50.0f);
    tracks->SetActiveGroup("menu");
    Frames(200);
    EXPECT_TRUE(audio.starts.empty());
    EXPECT_TRUE(audio.groupVolumes.empty());
}

TEST_F(TrackManagerTest, InitTracksLoadsEverySoundSilentlyAndQueuesTheFileOrder)
{
    // The last argument is the length in milliseconds, which decides when the list moves on.
    for (const char* name : {"m0", "m1", "m2", "m3", "p2", "p3", "wind"})
        audio.Declare(name, 100.0f, 100.0);
    Load(R"(<tracks_options>
              <track_group id="menu">
                <t track="m0" type="calm"/>
                <t track="m1" type="calm"/>
                <t track="m2" pre_track="p2" type="tense"/>
                <t track="m3" pre_track="p3" type="calm"/>
              </track_group>
              <comment id="skipped"/>
              <track_group id="storm" loop_track="wind"/>
            </tracks_options>)");
    // The comment element is skipped and takes no index, so storm is group 1.
    ASSERT_EQ(2, tracks->GetGroupCount());
    EXPECT_EQ(1, tracks->GetGroupIndexById("storm"));
    EXPECT_EQ(-1, tracks->GetGroupIndexById("skipped"));

    tracks->InitTracks();
    // Each track and pre-track started and stopped once, then the loop track at full volume.
    EXPECT_EQ((std::vector<std::string>{"", "m0", "", "m1", "p2", "m2", "p3", "m3", "wind"}), TakeStarts());
    EXPECT_EQ(std::vector<std::string>{"wind"}, audio.Alive());
    // The loop itself is at full volume while its group is at 0. Silence comes from the group
    // volume, so a later fade need not restart the loop.
    EXPECT_EQ(100.0f, audio.instances.at(audio.Last()).volume);
    EXPECT_EQ(0.0f, audio.GroupVolume("menu"));
    EXPECT_EQ(0.0f, audio.GroupVolume("storm"));
    // A pre-track only where the type changes.
    EXPECT_EQ((std::vector<std::string>{"m0", "m1", "p2", "m2", "p3", "m3"}), PlayListOf(0));
    EXPECT_TRUE(PlayListOf(1).empty());

    // Each entry plays for its declared length, then the next starts in the same frame.
    Frames(50);
    // No group is active, yet menu's list plays on, at group volume 0.
    EXPECT_EQ(std::vector<std::string>{"m0"}, TakeStarts());
    // m0 ends at 150 ms: the next frame after that starts m1 and stops m0.
    Frames(100);
    // The clock now stands at 150, exactly m0's end. The list moves on when the clock is past the
    // end, so a sound of 100 ms holds its place for three frames of 50.
    EXPECT_TRUE(TakeStarts().empty());
    Frames(50);
    EXPECT_EQ(std::vector<std::string>{"m1"}, TakeStarts());
    EXPECT_EQ((std::vector<std::string>{"wind", "m1"}), audio.Alive());
    // m1 began at 200, so p2, m2, p3 and m3 follow at 350, 500, 650 and 800, and the clock stops
    // at 900.
    Frames(700);
    const std::vector<std::string> rest = TakeStarts();
    ASSERT_GE(rest.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"p2", "m2", "p3", "m3"}),
              std::vector<std::string>(rest.begin(), rest.begin() + 4));

    // ReplayGroup stops what plays and starts over from the first track.
    tracks->ReplayGroup("menu");
    EXPECT_EQ(std::vector<std::string>{"wind"}, audio.Alive());
    EXPECT_EQ((std::vector<std::string>{"m0", "m1", "p2", "m2", "p3", "m3"}), PlayListOf(0));
    tracks->ReplayGroup("unknown");
    tracks->ReplayGroup("storm");
    // Neither an unknown id nor a group without tracks disturbs menu's list, which still has its
    // six entries.
    EXPECT_EQ(6u, PlayListOf(0).size());
}

TEST_F(TrackManagerTest, AfterTheFileOrderTracksAreDrawnFromTheSeededGenerator)
{
    const char* const names[] = {"r0", "r1", "r2"};
    const char* const pres[] = {"p0", "p1", "p2"};
    const char* const types[] = {"a", "a", "b"};
    for (int i = 0; i < 3; ++i) {
        audio.Declare(names[i], 100.0f, 100.0);
        audio.Declare(pres[i], 100.0f, 30.0);
    }
    Load(R"(<tracks_options><track_group id="g">
              <t track="r0" pre_track="p0" type="a"/>
              <t track="r1" pre_track="p1" type="a"/>
              <t track="r2" pre_track="p2" type="b"/>
            </track_group></tracks_options>)");

    // What the draws must give: each drawn track after its pre-track when it
    // differs from the track before it in index and in type.
    constexpr unsigned kSeed = 1234;
    // The file order comes first. r0 has nothing before it and r1 shares its type, so neither
    // brings its pre-track; r2 changes from a to b and does.
    std::vector<std::string> expected = {"r0", "r1", "p2", "r2"};
    std::srand(kSeed);
    // previous starts at 2 because r2 ends the file order. From there a draw of 0 gives p0 and r0;
    // a draw of 1 after that gives r1 alone, as both are of type a.
    for (int draw = 0, previous = 2; draw < 12; ++draw) {
        const int index = std::rand() % 3;
        if (index != previous && std::string(types[index]) != types[previous])
            expected.push_back(pres[index]);
        expected.push_back(names[index]);
        previous = index;
    }

    // The expected list used up the draws, so the generator is seeded again. The test relies on
    // the manager taking one std::rand per track, modulo the track count, in the same order.
    std::srand(kSeed);
    tracks->InitTracks();
    TakeStarts();
    std::vector<std::string> played;
    // The bound ends a stalled list as a failure instead of a hang. At most 4 + 12 * 2 = 28
    // entries of up to three frames need 84 frames, well below 200.
    for (int frame = 0; frame < 200 && played.size() < expected.size(); ++frame) {
        Frames(50);
        for (const std::string& name : TakeStarts())
            played.push_back(name);
        // One entry at a time, and the list never runs dry.
        EXPECT_LE(audio.Alive().size(), 1u);
        ASSERT_FALSE(PlayListOf(0).empty());
    }
    // Cuts off surplus starts. If too few came, it pads with empty names and the comparison fails.
    played.resize(expected.size());
    EXPECT_EQ(expected, played);
}

TEST_F(TrackManagerTest, ASingleTrackRepeatsAndAnEmptyGroupStaysSilent)
{
    audio.Declare("solo", 100.0f, 100.0);
    audio.Declare("pre", 100.0f, 100.0);
    Load(R"(<tracks_options>
              <track_group id="one"><t track="solo" pre_track="pre" type="x"/></track_group>
              <track_group id="none"/>
            </tracks_options>)");
    tracks->InitTracks();
    TakeStarts();
    Frames(1000);
    const std::vector<std::string> starts = TakeStarts();
    EXPECT_GE(starts.size(), 4u);
    // With one track each draw repeats the same index, so the type never changes and the pre-track
    // is not heard after loading.
    for (const std::string& name : starts)
        EXPECT_EQ("solo", name);
    EXPECT_TRUE(PlayListOf(1).empty());
}

TEST_F(TrackManagerTest, ASoundWithoutALengthEndsAtTheNextStepOfTheClock)
{
    // An unknown id, and a declared one whose file failed to load (-1).
    audio.Declare("broken", 100.0f, -1.0);
    audio.Declare("fine", 100.0f, 100.0);
    Load(R"(<tracks_options><track_group id="g">
              <t track="broken"/><t track="missing"/><t track="fine"/>
            </track_group></tracks_options>)");
    tracks->InitTracks();
    TakeStarts();
    // At clock 0 too: an end time of 0 + -1 would read as "not started" and stall the list.
    tracks->Update();
    // A second update at the same clock must not skip ahead: broken ends when the clock moves, and
    // until then it is the one start.
    tracks->Update();
    EXPECT_EQ(std::vector<std::string>{"broken"}, TakeStarts());
    Frames(50);
    EXPECT_EQ(std::vector<std::string>{"missing"}, TakeStarts());
    Frames(50);
    EXPECT_EQ(std::vector<std::string>{"fine"}, TakeStarts());
}

TEST_F(TrackManagerTest, SwitchingBackHalfwayReversesBothFades)
{
    audio.Declare("birds");
    audio.Declare("crickets");
    Load(R"(<tracks_options>
              <track_group id="day" loop_track="birds"/>
              <track_group id="night" loop_track="crickets"/>
            </tracks_options>)");
    tracks->InitTracks();
    tracks->SetActiveGroup("day");
    Frames(500);
    // The fade is linear: 500 of 1000 ms gives half of the full volume of 100.
    EXPECT_FLOAT_EQ(50.0f, audio.GroupVolume("day"));
    Frames(500);
    EXPECT_FLOAT_EQ(100.0f, audio.GroupVolume("day"));
    // The volume is full at 1000 ms, but the fade counts as finished one frame later, and until
    // then no group is active.
    EXPECT_EQ(-1, tracks->GetActiveGroup());
    Frames(50);
    EXPECT_EQ(0, tracks->GetActiveGroup());
    // Asking for the group that is already active starts no fade, so the timeline begins at 100
    // and 0.
    tracks->SetActiveGroup("day");

    // A row with an empty action just lets time pass. Turning back to day at 50 and 50 goes on
    // from there: 250 ms add 25 to day and take 25 from night, without a jump.
    const struct
    {
        const char* action;
        int milliseconds;
        float day, night;
        int active;
    } timeline[] = {
        {"night", 500, 50.0f, 50.0f, -1},
        // Still fading up: asking again changes nothing.
        {"night", 0, 50.0f, 50.0f, -1},
        {"day", 250, 75.0f, 25.0f, -1},
        {"", 250, 100.0f, 0.0f, -1},
        {"", 50, 100.0f, 0.0f, 0},
        {"day", 200, 100.0f, 0.0f, 0},
    };
    for (const auto& step : timeline) {
        SCOPED_TRACE(std::string(step.action) + " then " + std::to_string(step.milliseconds) + " ms");
        if (*step.action)
            tracks->SetActiveGroup(step.action);
        Frames(step.milliseconds);
        EXPECT_FLOAT_EQ(step.day, audio.GroupVolume("day"));
        EXPECT_FLOAT_EQ(step.night, audio.GroupVolume("night"));
        EXPECT_EQ(step.active, tracks->GetActiveGroup());
    }

    // The overall volume scales each group's share, so day at full gives 40 and night stays at 0.
    tracks->SetVolume(40.0f);
    EXPECT_FLOAT_EQ(40.0f, audio.GroupVolume("day"));
    EXPECT_FLOAT_EQ(0.0f, audio.GroupVolume("night"));

    // An unknown id fades the active group out and nothing in.
    tracks->SetActiveGroup("dusk");
    // 1000 ms for the fade and one more frame for it to finish.
    Frames(1050);
    EXPECT_FLOAT_EQ(0.0f, audio.GroupVolume("day"));
    EXPECT_EQ(-1, tracks->GetActiveGroup());
    // The loops were never restarted.
    EXPECT_EQ((std::vector<std::string>{"birds", "crickets"}), audio.Alive());
}

TEST_F(TrackManagerTest, AFadeOfNoLengthCompletesWhenTheClockMoves)
{
    audio.Declare("birds");
    Load(R"(<tracks_options fade_time=""><track_group id="day" loop_track="birds"/></tracks_options>)");
    tracks->InitTracks();
    tracks->SetActiveGroup("day");
    tracks->Update();
    // With a fade time of 0 the volume is full at the first update, though the clock has not
    // moved; the group becomes active once it does.
    EXPECT_EQ(100.0f, audio.GroupVolume("day"));
    EXPECT_EQ(-1, tracks->GetActiveGroup());
    Frames(20, 20);
    EXPECT_EQ(0, tracks->GetActiveGroup());
    EXPECT_EQ(100.0f, audio.GroupVolume("day"));
}

TEST_F(TrackManagerTest, GroupsAndTracksBeyondTheTablesAreRefusedWithALogLine)
{
    const auto group = [](const std::string& id, int trackCount) {
        std::string text = "<track_group id=\"" + id + "\">";
        for (int track = 0; track < trackCount; ++track)
            text += "<t track=\"t" + std::to_string(track) + "\"/>";
        return text + "</track_group>";
    };

    std::string groups;
    // One group more than the table holds, so g0 to g4 stay and g5 is refused.
    for (int index = 0; index < 6; ++index)
        groups += group("g" + std::to_string(index), 1);
    zu::test::LogCapture log;
    Load("<tracks_options>" + groups + "</tracks_options>");
    EXPECT_EQ(CTrackManager::kMaxGroups, tracks->GetGroupCount());
    EXPECT_EQ(4, tracks->GetGroupIndexById("g4"));
    EXPECT_EQ(-1, tracks->GetGroupIndexById("g5"));
    EXPECT_TRUE(log.Contains("track group \"g5\" refused, at most 5 groups"));

    // A second load starts afresh.
    zu::test::LogCapture second;
    Load("<tracks_options>" + group("many", 11) + "</tracks_options>");
    EXPECT_EQ(1, tracks->GetGroupCount());
    EXPECT_EQ(-1, tracks->GetGroupIndexById("g0"));
    // Fatal on failure, because the group is dereferenced next.
    ASSERT_EQ(0, tracks->GetGroupIndexById("many"));
    EXPECT_EQ(CTrackManager::kMaxTracks, tracks->GetGroup(0)->TrackCount);
    // Of the eleven tracks t0 to t10, t9 is the last one kept.
    EXPECT_STREQ("t9", tracks->GetGroup(0)->Tracks[9].Track.c_str());
    EXPECT_TRUE(second.Contains("track group \"many\" keeps its first 10 tracks"));
}

TEST_F(TrackManagerTest, ARepeatedIdReachesOnlyTheFirstGroup)
{
    Load(R"(<tracks_options>
              <track_group id="dup" loop_track="a"/>
              <track_group id="dup" loop_track="b"/>
            </tracks_options>)");
    // Both groups are kept and counted, but a lookup by id stops at the lower index.
    EXPECT_EQ(2, tracks->GetGroupCount());
    EXPECT_EQ(0, tracks->GetGroupIndexById("dup"));
}

} // namespace
