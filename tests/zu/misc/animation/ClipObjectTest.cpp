// The key-point timeline of a clip object on the hand-stepped clock: what is
// applied and interpolated at chosen times for play-once, looping and
// ping-pong tracks in both directions, the flags, the stopped state, path
// coefficients, the clock operations, and the sounds key points start.
#include "ClipObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zu::test::clips;

// A key point whose every value follows x: position (x, 0), angle x / 100,
// polygon 10 + x wide and 10 high, white with alpha x.
std::string Kp(int time, int x, bool interpolate = true, const std::string& extra = "")
{
    std::ostringstream text;
    // Alpha goes in the top byte over white, so x has to stay within 0 to 255. For x = 200 the
    // word is 0xC8FFFFFF, negative as an int32_t, and the attribute is written as that signed
    // number.
    const int32_t colour = int32_t((uint32_t(x) << 24) | 0x00FFFFFFu);
    text << "<kp t=\"" << time << "\" p=\"" << x << " 0\" a=\"" << x / 100.0 << "\" py=\""
         << RectPoly(0, 0, 10.0f + float(x), 10) << "\" c=\"" << colour << "\""
         << (interpolate ? " itpl=\"true\"" : "") << ' ' << extra << "/>";
    return text.str();
}

// A clip "track" of one image object (no texture) with the animation type,
// direction and children.
std::string Track(int type, int direction, const std::string& children)
{
    std::ostringstream text;
    text << "<Clip id=\"track\" w=\"100\" h=\"100\"><image id=\"o\" vis=\"true\" at=\"" << type << "\" ad=\""
         << direction << "\">" << children << "</image></Clip>";
    return text.str();
}

// Key points at 0, 500 and 1000 with x 0, 100 and 200.
std::string ThreeKeys(bool middleInterpolates = true)
{
    // The flag governs the stretch after its key point: with false the values are held from 500 to
    // 1000, while 0 to 500 still interpolates.
    return Kp(0, 0) + Kp(500, 100, middleInterpolates) + Kp(1000, 200);
}

// The fixture keeps its own count of elapsed time and moves the clock by the difference, so RunTo
// takes totals, not durations: a run to 250 followed by a run to 600 advances 350 ms.
class ClipObjectTest : public ClipTest
{
protected:
    // Runs the object's clock to `time` in frames of `frame` ms, walking after each.
    void RunTo(RecordingObject& object, int time, int frame = 50)
    {
        // The last step is cut short so that m_Now lands exactly on the target. A target at or
        // before m_Now moves no clock.
        while (m_Now < time) {
            const int step = std::min(frame, time - m_Now);
            Frame(step);
            m_Now += step;
            object.UpdateState();
        }
        // For a target of 0 the loop does not run, and this update is what applies the first key
        // point. After the loop it is a second update at an unchanged time, which the tests
        // comparing m_Applied expect to add nothing.
        object.UpdateState();
    }

    // A test that loads another object has to put this back to 0, or RunTo would take the new
    // object's targets for times already reached. Pausing or stopping an object does not hold it.
    int m_Now = 0;
};

struct WalkCase
{
    // 0 plays once, 1 loops and 2 goes back and forth; direction 0 travels from the first key
    // point and 1 from the last.
    int type;
    int direction;
    int time;
    float x;
};

std::ostream& operator<<(std::ostream& out, const WalkCase& c)
{
    return out << "type " << c.type << " direction " << c.direction << " at " << c.time;
}

TEST_F(ClipObjectTest, TracksInterpolateBetweenTheKeyPointsAroundTheTime)
{
    // x is 0.2 per ms of track time. Ping-pong at 1250 is 250 ms into the way back, so 200 - 50 =
    // 150. The same type backward has by then reached 0 and turned, so it is 250 ms up again at
    // 50.
    const WalkCase cases[] = {
        // Play once: on to the end, then the last key point stays.
        {0, 0, 0, 0}, {0, 0, 250, 50}, {0, 0, 750, 150}, {0, 0, 1000, 200}, {0, 0, 1600, 200},
        // Loop: round again from the first key point.
        {1, 0, 1250, 50}, {1, 0, 2750, 150}, {1, 0, 3000, 0},
        // Ping-pong: back from the last key point, then forward again.
        {2, 0, 1250, 150}, {2, 0, 1750, 50}, {2, 0, 2000, 0}, {2, 0, 2250, 50},
        // Backward: from the last key point towards the first.
        {0, 1, 0, 200}, {0, 1, 250, 150}, {0, 1, 1600, 0},
        {1, 1, 1250, 150}, {2, 1, 1250, 50}, {2, 1, 2250, 150},
    };
    for (const WalkCase& c : cases) {
        Declare(Track(c.type, c.direction, ThreeKeys()));
        RecordingObject object;
        LoadRecording(object, "track");
        // Only the count restarts; the clock itself runs on from the previous case. The expected
        // values hold because the object's time is measured from its own loading.
        m_Now = 0;
        RunTo(object, c.time);
        SCOPED_TRACE(testing::Message() << c);
        EXPECT_NEAR(object.m_Pos.x, c.x, 1e-3f);
        EXPECT_NEAR(object.m_Angle, c.x / 100, 1e-4f);
        // Point 2 is the corner opposite the origin, so its x is the polygon's width: 10 + 150 =
        // 160 at 750 ms.
        EXPECT_NEAR(object.m_Poly.Points[2].x, 10 + c.x, 1e-3f) << "the polygon's scale";
        // The expected x values are whole numbers, so the cast loses nothing.
        EXPECT_EQ(object.m_Color.a, int(c.x)) << "the colour";
        EXPECT_EQ(object.m_Color.r, 255);
    }
}

TEST_F(ClipObjectTest, AKeyPointThatDoesNotInterpolateHoldsItsValuesUntilTheNext)
{
    Declare(Track(0, 0, ThreeKeys(false)));
    RecordingObject object;
    LoadRecording(object, "track");
    RunTo(object, 750);
    // Interpolation would give 150 here, halfway from 100 to 200; the held key point keeps 100
    // until the step at 1000.
    EXPECT_EQ(object.m_Pos.x, 100);
    EXPECT_EQ(object.m_Color.a, 100);
    RunTo(object, 1000);
    EXPECT_EQ(object.m_Pos.x, 200);
}

TEST_F(ClipObjectTest, KeyPointsAreAppliedInTheOrderTheyArePassed)
{
    struct Case
    {
        int type;
        int direction;
        int from;
        int to;
        std::vector<float> applied; // x of every position given, in order
    };
    // The list mixes key points passed with the interpolated position where the frame ends. From
    // 950 to 1100 a loop gives 200 and 0 for the turn, then 20 for 100 ms into the new pass. A
    // frame that ends exactly on a key point adds no extra position.
    const Case cases[] = {
        // The first frame applies the first key point of the travel.
        {0, 0, 0, 50, {0, 10}},
        {0, 1, 0, 50, {200, 190}},
        // A loop applies the last and then the first key point at the end of the period.
        {1, 0, 950, 1000, {200, 0}},
        {1, 0, 950, 1100, {200, 0, 20}},
        // Ping-pong turns on the last key point, once, and passes the middle one again.
        {2, 0, 950, 1000, {200}},
        {2, 0, 1450, 1500, {100}},
        // A frame that passes several key points applies each of them.
        {1, 0, 0, 2000, {0, 100, 200, 0, 100, 200, 0}},
        // Play once stops at its end: nothing more is applied after it.
        {0, 0, 1000, 1300, {}},
    };
    for (const Case& c : cases) {
        Declare(Track(c.type, c.direction, ThreeKeys()));
        RecordingObject object;
        LoadRecording(object, "track");
        m_Now = 0;
        // Running to 0 would already apply the first key point, and the clear below would drop it
        // from the list. Cases that start at 0 therefore skip this run.
        if (c.from > 0)
            RunTo(object, c.from);
        object.m_Applied.clear();
        // The frame length equals the whole distance, so the key points in between are passed in a
        // single update: 0 to 2000 is one step of 2000 ms.
        RunTo(object, c.to, c.to - c.from);
        EXPECT_EQ(object.m_Applied, c.applied)
            << "type " << c.type << " direction " << c.direction << " from " << c.from << " to " << c.to;
    }
}

TEST_F(ClipObjectTest, TimeAndPeriodFollowTheAnimationType)
{
    struct Case
    {
        int type;
        int direction;
        int time;
        int objectTime;
        int period;
    };
    // The object's time is a place on the track, not the time elapsed: backward at 400 it is 1000
    // - 400 = 600, and ping-pong at 1500 is on its way back at 2000 - 1500 = 500. A loop exactly
    // at the end of a pass reports 1000 rather than 0.
    const Case cases[] = {
        {0, 0, 400, 400, 1000},  {0, 0, 1500, 1000, 1000}, {0, 1, 400, 600, 1000},
        {1, 0, 1400, 400, 1000}, {1, 0, 2000, 1000, 1000}, {1, 1, 1400, 600, 1000},
        {2, 0, 1500, 500, 2000}, {2, 0, 2000, 0, 2000},    {2, 1, 1500, 500, 2000}, {2, 1, 700, 300, 2000},
    };
    for (const Case& c : cases) {
        Declare(Track(c.type, c.direction, ThreeKeys()));
        RecordingObject object;
        LoadRecording(object, "track");
        m_Now = 0;
        RunTo(object, c.time, 100);
        EXPECT_EQ(object.GetTime(), c.objectTime) << "type " << c.type << " direction " << c.direction;
        EXPECT_EQ(object.GetPeriodTime(), c.period);
    }

    // An object that was never loaded has no track to measure, and both times are 0.
    RecordingObject empty;
    EXPECT_EQ(empty.GetTime(), 0);
    EXPECT_EQ(empty.GetPeriodTime(), 0);
}

TEST_F(ClipObjectTest, FlipFlagsChangeAtTheNextKeyPointAndCustomFlagsHoldOnlyAtTheFirst)
{
    Declare(Track(0, 0, Kp(0, 0, true, "fl=\"1\" cf=\"5\"") + Kp(10000, 100, true, "fl=\"2\" cf=\"7\"")));
    struct Case
    {
        int time;
        int flips;
        int custom;
    };
    // x = time / 10000: below 0.001 the first key point's custom flags, up
    // to 0.999 none, above it the second key point's flags.
    const Case cases[] = {{5, 1, 5}, {5000, 1, 0}, {9989, 1, 0}, {9995, 2, 7}, {10000, 2, 7}};
    // Each time gets a fresh object, so flags set for an earlier case cannot carry over into the
    // next.
    for (const Case& c : cases) {
        RecordingObject object;
        LoadRecording(object, "track");
        object.SetTime(c.time, true);
        // The second key point's flags come in slightly ahead of its time: 9995 of 10000 is
        // 0.9995, past the 0.999 limit, while 9989 is 0.9989 and still below it.
        EXPECT_EQ(object.m_Flips, c.flips) << c.time;
        EXPECT_EQ(object.m_Custom, c.custom) << c.time;
    }
}

TEST_F(ClipObjectTest, AStoppedObjectShowsTheStateAtItsClock)
{
    Declare(Track(0, 0, Kp(0, 0, true, "cf=\"3\"") + Kp(1000, 200, true, "cf=\"9\"")));
    RecordingObject object;
    LoadRecording(object, "track");
    RunTo(object, 600);
    object.Stop();
    EXPECT_EQ(object.GetAnimationState(), CClipObject::AnimationStateStopped);
    // Stop changes the state at once, but the position is looked at after an update, which applies
    // the values for time 0.
    object.UpdateState();
    EXPECT_EQ(object.m_Pos.x, 0) << "the clock is back at 0";
    EXPECT_EQ(object.m_Custom, 3);

    object.SetTime(250, true);
    // 250 of 1000 ms towards x = 200 gives 50; a stopped object still follows SetTime.
    EXPECT_EQ(object.m_Pos.x, 50);
    // Past the last key point: its values, with custom flags 0.
    object.SetTime(1500, true);
    EXPECT_EQ(object.m_Pos.x, 200);
    EXPECT_EQ(object.m_Custom, 0);

    // The stopped clock stands still.
    object.m_Applied.clear();
    // m_Now is 600 here, so this passes 400 ms in eight frames, each with an update that must not
    // give the object a position.
    RunTo(object, 1000);
    object.UpdateState();
    EXPECT_TRUE(object.m_Applied.empty());
}

TEST_F(ClipObjectTest, PauseHoldsTheClockAndPlayResumesIt)
{
    Declare(Track(0, 0, ThreeKeys()));
    RecordingObject object;
    LoadRecording(object, "track");
    RunTo(object, 250);
    object.Pause();
    EXPECT_EQ(object.GetAnimationState(), CClipObject::AnimationStatePaused);
    // These 350 ms go by on the shared clock while the object stays at 250 ms, so x remains 250 /
    // 500 * 100 = 50.
    RunTo(object, 600);
    EXPECT_EQ(object.m_Pos.x, 50);
    object.Play();
    // The object resumes from 250 ms and plays another 250, which brings it to the middle key
    // point at 500.
    RunTo(object, 850);
    EXPECT_NEAR(object.m_Pos.x, 100, 1e-3f) << "250 ms of playing after the pause";

    // Stop, then Play, starts the timeline at 0 again.
    object.Stop();
    object.Play();
    object.m_Applied.clear();
    // The count goes from 850 to 900, so the restarted timeline is 50 ms old: the first key point
    // is applied again and then x = 10.
    RunTo(object, 900);
    ASSERT_FALSE(object.m_Applied.empty());
    EXPECT_EQ(object.m_Applied.front(), 0);
    EXPECT_NEAR(object.m_Pos.x, 10, 1e-3f);
}

TEST_F(ClipObjectTest, SetTimeJumpsAndMoveTimeWalksThere)
{
    Declare(Track(1, 0, ThreeKeys()));
    RecordingObject jumped;
    LoadRecording(jumped, "track");
    // 2000 is the end of the second pass, where the last key point and the first fall together.
    // Both are applied, in that order.
    jumped.SetTime(2000, true);
    EXPECT_EQ(jumped.m_Applied, (std::vector<float>{200, 0})) << "only the key points at exactly 2000";

    RecordingObject moved;
    LoadRecording(moved, "track");
    // The walk sets out from 0 and passes two full rounds of three key points, then the first key
    // point of the third round.
    moved.MoveTime(2000, true);
    EXPECT_EQ(moved.m_Applied, (std::vector<float>{0, 100, 200, 0, 100, 200, 0}));

    // Backward: nothing is passed; the pair after the last time interpolates below 0.
    moved.m_Applied.clear();
    // The walk stands at the start of the third round, in the pair from 0 to 500. Going back 100
    // ms puts it at -100 / 500 of that pair, so x = -20. An alpha of -20 has no meaning, hence the
    // check for 0 below.
    moved.MoveTime(1900, true);
    ASSERT_EQ(moved.m_Applied.size(), 1u);
    EXPECT_NEAR(moved.m_Applied[0], -20, 1e-3f);
    EXPECT_EQ(moved.m_Color.a, 0) << "the colour stays in range";
}

TEST_F(ClipObjectTest, ObjectsWithoutKeyPointsIgnoreTheClockOperations)
{
    Declare(Track(1, 0, ""));
    RecordingObject object;
    LoadRecording(object, "track");
    // Without key points there is no timeline to hold, so the state stays at playing even after a
    // pause.
    object.Pause();
    EXPECT_EQ(object.GetAnimationState(), CClipObject::AnimationStatePlaying);
    object.Stop();
    object.SetTime(500, true);
    object.MoveTime(900, true);
    RunTo(object, 300);
    EXPECT_TRUE(object.m_Applied.empty());
    EXPECT_EQ(object.GetTime(), 0);
}

TEST_F(ClipObjectTest, KeyPointTimesThatDoNotIncreaseMakeALoopPlayOnce)
{
    // Both clips have two key points at one time, which leaves no stretch to repeat. They differ
    // in that "track" has them at 0 and "late" at 1000, and in looping against ping-pong.
    Declare(Track(1, 0, Kp(0, 0) + Kp(0, 100)) + "<Clip id=\"late\"><image id=\"o\" vis=\"true\" at=\"2\">" +
            Kp(1000, 0) + Kp(1000, 100) + "</image></Clip>");
    for (const char* clip : {"track", "late"}) {
        RecordingObject object;
        LoadRecording(object, clip);
        RunTo(object, 3000, 100);
        // The count is zeroed after the run, which readies it for the second clip; the first one
        // starts from the fixture's initial 0.
        m_Now = 0;
        EXPECT_EQ(object.m_Pos.x, 100) << clip;
    }
}

TEST_F(ClipObjectTest, ALoopRepeatsAtThePaceOfItsKeyPoints)
{
    // Key points 100 ms apart starting at 900: the walk passes them every
    // 100 ms from the start, many times within one period of 1000.
    struct Case
    {
        int type;
        int time;
        float x;
    };
    // A loop's place is the time modulo 100: 975 gives 75 and 1025 gives 25. Ping-pong repeats
    // every 200 ms: 975 leaves 175, which is 25 from the end of the way back, and 1150 leaves 150,
    // so x = 50.
    const Case cases[] = {{1, 975, 75}, {1, 1025, 25}, {1, 1550, 50}, {2, 975, 25}, {2, 1150, 50}};
    for (const Case& c : cases) {
        Declare(Track(c.type, 0, Kp(900, 0) + Kp(1000, 100)));
        RecordingObject object;
        LoadRecording(object, "track");
        m_Now = 0;
        RunTo(object, c.time, 25);
        EXPECT_NEAR(object.m_Pos.x, c.x, 1e-3f) << "type " << c.type << " at " << c.time;
    }
}

TEST_F(ClipObjectTest, EditedKeyPointsArePrivateToTheObject)
{
    Declare(Track(0, 0, ThreeKeys()));
    RecordingObject edited;
    LoadRecording(edited, "track");
    RecordingObject untouched;
    LoadRecording(untouched, "track");
    // The lookup wants the exact time of a key point; a time between two of them finds nothing.
    EXPECT_EQ(edited.FindMutableKeyState(250), nullptr);
    CClipObject::KeyPoint* const middle = edited.FindMutableKeyState(500);
    ASSERT_NE(middle, nullptr);
    middle->position.x = 400;
    // Both objects were loaded from the same record, so an edit that reached the record would show
    // up here as 400.
    EXPECT_EQ(untouched.FindKeyState(500)->position.x, 100);

    // Clone hands over a new object that the caller has to delete. It is taken after the first
    // edit, so it carries 400 and not the record's 100.
    const std::unique_ptr<CClipObject> copy(edited.Clone());
    // The pointer obtained before the clone still edits the original, as the walk at the end
    // confirms with 300.
    middle->position.x = 300;
    EXPECT_EQ(copy->FindKeyState(500)->position.x, 400) << "a copy has its own private copy";
    RunTo(edited, 500);
    EXPECT_EQ(edited.m_Pos.x, 300);
}

TEST_F(ClipObjectTest, StateAndIdentityComeFromTheRecord)
{
    // The colour -16776961 is 0xFF0000FF: alpha 255, red 0, green 0 and blue 255.
    Declare("<Clip id=\"c\"><image id=\"door\" vis=\"true\" uflags=\"12\" p=\"3 4\" a=\"0.5\" flip=\"2\" "
            "add_b=\"true\" c=\"-16776961\"><kp t=\"0\"/><sd k=\"0\" id=\"creak\"/></image></Clip>");
    RecordingObject object;
    EXPECT_TRUE(object.GetId().empty());
    // There is no Play or update after this, so the values checked below were set by the load
    // alone.
    object.Load(FirstRecord("c"), NoPaths());
    EXPECT_STREQ(object.GetId().c_str(), "door");
    EXPECT_EQ(object.GetUserFlags(), 12);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.m_Pos.x, 3);
    EXPECT_EQ(object.m_Angle, 0.5f);
    EXPECT_EQ(object.m_Flips, 2);
    EXPECT_TRUE(object.m_Additive);
    EXPECT_EQ(object.m_Color.r, 0);
    EXPECT_EQ(object.m_Color.b, 255);
    EXPECT_STREQ(object.GetSound(0).c_str(), "creak");
    // Sounds are looked up by key time, and a time with none gives an empty id rather than an
    // error.
    EXPECT_TRUE(object.GetSound(5).empty());
    const CClipObject::KeyPoint state = object.GetState();
    EXPECT_EQ(state.position.x, 3);
    EXPECT_EQ(state.flipFlags, 2);
    EXPECT_EQ(state.color.b, 255);
}

// Sounds.

class ClipObjectSoundTest : public ClipObjectTest
{
protected:
    // The ids of the sounds started since the calls were last cleared, in starting order.
    std::vector<std::string> PlayedTypes() const
    {
        std::vector<std::string> types;
        for (const auto& call : m_Sounds.Calls("Play"))
            types.push_back(call.type);
        return types;
    }
    // The offsets at which sounds were made to start, in seconds, whereas sound lengths and key
    // times are in ms.
    std::vector<float> Positions() const
    {
        std::vector<float> positions;
        for (const auto& call : m_Sounds.Calls("SetPosition"))
            positions.push_back(call.value);
        return positions;
    }
};

TEST_F(ClipObjectSoundTest, ASoundPassedLateStartsWhereItWouldBeByNow)
{
    m_Sounds.Declare("long", 1000);
    m_Sounds.Declare("short", 200);
    for (const char* type : {"long", "short"}) {
        Declare(Track(0, 0, Kp(0, 0) + Kp(1000, 100) + "<sd k=\"1000\" id=\"" + type + "\"/>"));
        RecordingObject object;
        LoadRecording(object, "track");
        m_Now = 0;
        RunTo(object, 900, 100);
        m_Sounds.ClearCalls();
        // One frame of 400 ms carries the object over the key point at 1000 and ends 300 ms past
        // it. The long sound has to start 0.3 s in, while the short one lasts 200 ms and would
        // already be over.
        RunTo(object, 1300, 400);
        if (std::string(type) == "long") {
            EXPECT_EQ(PlayedTypes(), std::vector<std::string>{"long"});
            ASSERT_EQ(Positions().size(), 1u);
            EXPECT_NEAR(Positions()[0], 0.3f, 1e-6f);
        } else {
            EXPECT_TRUE(m_Sounds.Calls().empty()) << "a sound that would be over is not started";
        }
    }
}

TEST_F(ClipObjectSoundTest, LoopingAndPingPongSoundsAreLateOnlyByTheirOwnPass)
{
    // The sound outlasts the whole run of 2600 ms, so none of its passes can be dropped for being
    // over.
    m_Sounds.Declare("hum", 5000);
    struct Case
    {
        int type;
        std::string keys;
        int frame;
        std::vector<float> positions;
    };
    // The lateness is where the frame ends, less the time of the pass. Frames of 30 ms end at 30,
    // 1020 and 2010, and frames of 40 ms end at 520, 1520 and 2520.
    const Case cases[] = {
        // Loop of 1000 with the sound at key time 0: each period's pass is 30, 20, 10 ms late.
        {1, Kp(0, 0) + Kp(1000, 100) + "<sd k=\"0\" id=\"hum\"/>", 30, {0.03f, 0.02f, 0.01f}},
        // Ping-pong through 500 ms at 500 (forward), 1500 (back), 2500 (forward): 20 ms late each.
        {2, Kp(0, 0) + Kp(500, 50) + Kp(1000, 100) + "<sd k=\"500\" id=\"hum\"/>", 40, {0.02f, 0.02f, 0.02f}},
    };
    for (const Case& c : cases) {
        Declare(Track(c.type, 0, c.keys));
        RecordingObject object;
        LoadRecording(object, "track");
        m_Now = 0;
        // The previous case's starts are still recorded at this point and would be counted with
        // this one's.
        m_Sounds.ClearCalls();
        RunTo(object, 2600, c.frame);
        EXPECT_EQ(m_Sounds.Calls("Play").size(), 3u) << "type " << c.type;
        const std::vector<float> positions = Positions();
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(positions.size(), c.positions.size()) << "type " << c.type;
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_NEAR(positions[i], c.positions[i], 1e-6f) << "type " << c.type << " pass " << i;
    }
}

TEST_F(ClipObjectSoundTest, SetTimeStartsOnlyTheSoundsAtItsTimeAndMoveTimeAllThosePassed)
{
    for (const char* type : {"s0", "s500", "s1000"})
        m_Sounds.Declare(type, 5000);
    Declare(Track(1, 0,
                  ThreeKeys() + "<sd k=\"0\" id=\"s0\"/><sd k=\"500\" id=\"s500\"/><sd k=\"1000\" id=\"s1000\"/>"));
    {
        // The first object lives in its own scope, so the sounds it stops when destroyed are
        // recorded before the calls are cleared for the second half.
        RecordingObject object;
        LoadRecording(object, "track");
        object.SetTime(2000, true);
        EXPECT_EQ(PlayedTypes(), (std::vector<std::string>{"s1000", "s0"}));
    }
    m_Sounds.ClearCalls();
    RecordingObject object;
    LoadRecording(object, "track");
    object.MoveTime(2000, true);
    // The sounds follow the key points one for one, so the end of each round starts s1000 and then
    // s0. At 5000 ms long, even the earliest is not over after 2000.
    EXPECT_EQ(PlayedTypes(), (std::vector<std::string>{"s0", "s500", "s1000", "s0", "s500", "s1000", "s0"}));
}

TEST_F(ClipObjectSoundTest, MovingFarAheadStartsOnlyTheSoundsThatWouldStillBePlaying)
{
    m_Sounds.Declare("hum", 5000);
    Declare(Track(1, 0, ThreeKeys() + "<sd k=\"0\" id=\"hum\"/>"));
    RecordingObject object;
    LoadRecording(object, "track");
    // The target still fits a 32-bit int and lies 250 ms into a pass after a million full rounds,
    // hence x = 50.
    object.MoveTime(1000000250, true);
    EXPECT_NEAR(object.m_Pos.x, 50, 1e-3f);
    // The passes 250, 1250, ... 4250 ms ago.
    EXPECT_EQ(m_Sounds.Calls("Play").size(), 5u);
    const std::vector<float> positions = Positions();
    ASSERT_EQ(positions.size(), 5u);
    // The oldest sound still running comes first: 4250 ms is under the length of 5000, while the
    // pass before it, 5250 ms ago, is over.
    EXPECT_NEAR(positions.front(), 4.25f, 1e-6f);
    EXPECT_NEAR(positions.back(), 0.25f, 1e-6f);
}

TEST_F(ClipObjectSoundTest, AKeyPointStartsTheFirstSoundOfItsTimeThatHasAnId)
{
    m_Sounds.Declare("a", 5000);
    m_Sounds.Declare("b", 5000);
    // The empty id is passed over and "a" is taken; "b" and the undeclared "missing" share the
    // time but come too late.
    Declare(Track(0, 0, Kp(0, 0) + "<sd k=\"0\" id=\"\"/><sd k=\"0\" id=\"a\"/><sd k=\"0\" id=\"b\"/>"
                                   "<sd k=\"0\" id=\"missing\"/>"));
    RecordingObject object;
    LoadRecording(object, "track");
    RunTo(object, 100);
    EXPECT_EQ(PlayedTypes(), std::vector<std::string>{"a"});
    EXPECT_EQ(CClipObject::GetPlayedSounds().size(), 1u);
}

TEST_F(ClipObjectSoundTest, RegisteredSoundsFollowPauseDisableAndStop)
{
    m_Sounds.Declare("hum", 5000);
    Declare(Track(1, 0, Kp(0, 0) + Kp(1000, 100) + "<sd k=\"0\" id=\"hum\"/>"));
    RecordingObject object;
    LoadRecording(object, "track");
    // The run passes the key point at 0 and again at 1000, which makes two sounds.
    RunTo(object, 1100, 100);
    const auto plays = m_Sounds.Calls("Play");
    ASSERT_EQ(plays.size(), 2u);
    // The player ends the first sound by itself, without the object being told, so from here on
    // only the second should react.
    m_Sounds.Finish(plays[0].sound);
    m_Sounds.ClearCalls();

    object.Pause();
    object.Play();
    const auto pauses = m_Sounds.Calls("Pause");
    // One call comes from Pause and one from Play, both for the second sound. The finished sound
    // would have added calls of its own.
    ASSERT_EQ(pauses.size(), 2u) << "the finished sound is no longer registered";
    EXPECT_EQ(pauses[0].sound, plays[1].sound);
    EXPECT_EQ(pauses[0].value, 1);
    EXPECT_EQ(pauses[1].value, 0);

    m_Sounds.ClearCalls();
    object.DisableSounds(true);
    object.DisableSounds(true);
    object.DisableSounds(false);
    const auto volumes = m_Sounds.Calls("SetVolume");
    ASSERT_EQ(volumes.size(), 2u) << "the second DisableSounds(true) does nothing";
    EXPECT_EQ(volumes[0].value, 0);
    EXPECT_EQ(volumes[1].value, RecordingSoundPlayer::kMaxVolume);

    object.DisableSounds(true);
    m_Sounds.ClearCalls();
    // Pause and Play above followed each other with no time between, so the object's time still
    // equals m_Now and this run does cross the loop point at 2000.
    RunTo(object, 2100, 100);
    EXPECT_TRUE(m_Sounds.Calls("Play").empty()) << "disabled, key points start no sounds";

    object.DisableSounds(false);
    m_Sounds.ClearCalls();
    object.Stop();
    // The pass at 2000 started nothing, so the sound from 1000 is the one left to stop.
    ASSERT_EQ(m_Sounds.Calls("Stop").size(), 1u);
    EXPECT_EQ(m_Sounds.Calls("Stop")[0].sound, plays[1].sound);
    EXPECT_TRUE(CClipObject::GetPlayedSounds().empty());
}

TEST_F(ClipObjectSoundTest, ADestroyedObjectStopsItsSounds)
{
    m_Sounds.Declare("hum", 5000);
    Declare(Track(0, 0, Kp(0, 0) + "<sd k=\"0\" id=\"hum\"/>"));
    {
        RecordingObject object;
        LoadRecording(object, "track");
        RunTo(object, 100);
        EXPECT_EQ(CClipObject::GetPlayedSounds().size(), 1u);
    }
    // The object has gone out of scope by now. The list of played sounds is static, so it can
    // still be asked whether the object left anything behind.
    EXPECT_EQ(m_Sounds.Calls("Stop").size(), 1u);
    EXPECT_TRUE(CClipObject::GetPlayedSounds().empty());
}

} // namespace
