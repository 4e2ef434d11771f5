// Object effects under the hand-stepped clock: fades written frame by frame,
// their end and removal, pauses, the order in which two effects on one
// object write, and emptying the list, which finishes each fade.
#include "QuestTestSupport.h"
#include "qe/ObjectEffects.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::ProbeObject;

// Runs an effects list and one timer group on a clock that moves only when a test calls Frame, so
// every expected ratio is elapsed time over duration.
class ObjectEffects : public testing::Test
{
protected:
    void TearDown() override
    {
        // The effects hold clocks that run in the group, so they are let go before the group is
        // removed.
        m_List.Clear();
        m_Time.RemoveGroupTimer(m_Group);
    }

    // Moves the clock on and runs one frame of the list.
    void Frame(int milliseconds)
    {
        // The clock moves first, so the list's update writes the value for the new time and not
        // for the previous frame's.
        zu::test::RunFrames(m_Clock, milliseconds, 100, m_Time);
        m_List.Update();
    }
    void Fade(bool fadeIn, bool keepOpaque, float duration)
    {
        // The test keeps no pointer to the effect; it lives as long as the list holds it.
        m_List.AddEffect(new CAlphaEffect(m_Object, fadeIn, keepOpaque, duration, m_Group));
    }

    // The order of these members matters: the guard refers to the clock and has to go before it,
    // and the group is attached through m_Time once the guard is in place.
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_Guard{m_Clock};
    zu::core::CTimeManager& m_Time = zu::core::g_TimeManager::Instance();
    zu::core::CGroupTimer* m_Group = m_Time.AttachGroupTimer("", nullptr);
    CEffectsList m_List;
    boost::intrusive_ptr<ProbeObject> m_Object{new ProbeObject()};
};

TEST_F(ObjectEffects, AFadeOutWritesItsRatioEachFrameThenEnds)
{
    Fade(false, false, 500);
    EXPECT_EQ(m_Object->GetTransparency(), CBaseSceneObject::kNoTransparency) << "nothing before the first update";
    Frame(0);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 1.0f);
    // Half of the 500 ms has passed, so a fade-out stands at 1 - 250/500 = 0.5.
    Frame(250);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.5f);
    Frame(250);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.0f);
    EXPECT_EQ(m_List.GetEffects().size(), 1u) << "still listed at its full time";
    // A fade ends only once its time is past the duration: at exactly 500 ms it still writes 0,
    // and at 520 it resets the object and leaves the list.
    Frame(20);
    EXPECT_EQ(m_Object->GetTransparency(), CBaseSceneObject::kNoTransparency);
    EXPECT_TRUE(m_List.GetEffects().empty()) << "removed in the frame it finished";
}

TEST_F(ObjectEffects, FadeInKeptOpaqueAndShortFades)
{
    struct Case
    {
        const char* name;
        bool fadeIn;
        bool keepOpaque;
        float duration;
        float at100; // transparency after 100 ms
    };
    // After 100 of 400 ms a fade-in stands at 0.25, while a fade kept opaque writes 1 in either
    // direction. The two shortest fades are already over by then and leave no ratio behind.
    const Case cases[] = {
        {"fade in", true, false, 400, 0.25f},
        {"kept opaque", true, true, 400, 1.0f},
        {"kept opaque fading out", false, true, 400, 1.0f},
        {"too short to write", true, false, 0, CBaseSceneObject::kNoTransparency},
        {"0.09 ms", false, false, 0.09f, CBaseSceneObject::kNoTransparency},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A value that none of these fades writes at time 0, so an untouched object can be told
        // from a written one.
        m_Object->SetTransparency(0.75f);
        Fade(row.fadeIn, row.keepOpaque, row.duration);
        Frame(0);
        if (row.duration < 0.1f)
            EXPECT_EQ(m_Object->GetTransparency(), 0.75f) << "untouched while the clock stands at 0";
        Frame(100);
        EXPECT_FLOAT_EQ(m_Object->GetTransparency(), row.at100);
        Frame(400);
        EXPECT_EQ(m_Object->GetTransparency(), CBaseSceneObject::kNoTransparency);
        // The cases share the list and the object, so each has to end with the list empty for the
        // next one to start clean.
        EXPECT_TRUE(m_List.GetEffects().empty());
    }
}

TEST_F(ObjectEffects, APausedGroupFreezesTheFade)
{
    Fade(true, false, 200);
    Frame(50);
    m_Group->Pause(true);
    // Far more than the 200 ms of the fade, yet it stays at 50/200 = 0.25. After the pause another
    // 50 ms bring it to 100/200 = 0.5, so paused time is not made up.
    Frame(500);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.25f);
    m_Group->Pause(false);
    Frame(50);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.5f);
}

// A script removes the group a fade runs under (the level's, say): the fade's
// clock went with it, so the fade ends at the next frame as a finished one
// does, and the effect lets its clock go cleanly.
TEST_F(ObjectEffects, AFadeWhoseGroupAScriptRemovesEnds)
{
    Fade(true, false, 200);
    Frame(50);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.25f);
    m_Time.RemoveGroupTimer(m_Group);
    // Only 70 of the 200 ms have passed, so it is the loss of the group that ends the fade here,
    // not its duration.
    Frame(20);
    EXPECT_EQ(m_Object->GetTransparency(), CBaseSceneObject::kNoTransparency);
    EXPECT_TRUE(m_List.GetEffects().empty());
}

TEST_F(ObjectEffects, TheEffectAddedFirstWritesLast)
{
    Fade(false, false, 1000);
    Fade(true, false, 1000);
    Frame(200);
    // At 200 of 1000 ms the fade-out gives 0.8 and the fade-in 0.2. The value that remains is the
    // one written last, so the list updates the newest effect first.
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.8f) << "the earlier fade-out is drawn";
    EXPECT_EQ(m_List.GetEffects().size(), 2u);
}

TEST_F(ObjectEffects, APlainEffectEndsAtOnceAndClearFinishesAFadeAtItsEnd)
{
    m_List.AddEffect(new CBaseEffect());
    Fade(true, false, 1000);
    Frame(300);
    EXPECT_EQ(m_List.GetEffects().size(), 1u) << "the plain effect is gone";
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), 0.3f);
    m_List.Clear();
    EXPECT_TRUE(m_List.GetEffects().empty());
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), CBaseSceneObject::kNoTransparency)
        << "a cut fade does not leave the object half-transparent";
    // Later frames must not write either, as a fade still at work would by now give 0.6.
    Frame(300);
    EXPECT_FLOAT_EQ(m_Object->GetTransparency(), CBaseSceneObject::kNoTransparency);
}

TEST_F(ObjectEffects, AnEffectKeepsItsObjectAndItsClockOnlyWhileListed)
{
    const size_t timers = m_Time.GetTimersCount();
    // A plain pointer, for looking at the object after the test has given up its own reference. It
    // may be read only while the effect is listed.
    ProbeObject* const object = m_Object.get();
    Fade(false, false, 100);
    m_Object.reset();
    EXPECT_EQ(m_Time.GetTimersCount(), timers + 1);
    // Exactly the full duration, at which the fade is still listed and the object therefore still
    // alive. After the next frame the pointer is not used again.
    Frame(100);
    EXPECT_FLOAT_EQ(object->GetTransparency(), 0.0f) << "the effect holds the object";
    Frame(20);
    EXPECT_EQ(m_Time.GetTimersCount(), timers) << "the clock goes with the effect";
}

} // namespace
} // namespace qe
