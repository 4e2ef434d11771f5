/*
 * Drives a time manager with a hand-moved clock and checks how clock readings become its own time
 * and the step it passes down its tree of timers. In the fixture tests Frame moves the clock and
 * updates the manager, while a bare Advance leaves the movement pending until something reads the
 * clock. The first 20 ms are a starting offset that does not count as time, so many tests begin
 * with Frame(20) to make later steps equal the clock movement, up to 100 ms. The singleton tests
 * use the process-wide manager instead, so what they attach there outlives them unless destroyed.
 */
#include "zu/core/TimeManager.h"

#include "StandaloneTimeManager.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using zu::core::CGroupTimer;
using zu::core::CTimeManager;
using zu::core::CTimer;

using TimeManagerTest = zu::test::StandaloneTimeManagerTest;

// One scripted run of the clock. The two vectors run in parallel and need equal lengths, because
// the loop counts by advances and indexes rootSteps with the same number.
struct StepRow
{
    const char* name;
    std::vector<double> advances;  // clock movement before each Update
    std::vector<int> rootSteps;    // the root's step after each Update
};

TEST_F(TimeManagerTest, UpdateStepsAreTheClockSpanClampedToOneHundred)
{
    // In the fractions row the clock stands 10.6, 21.2 and 32.0 ms past the offset. Whole times of
    // 10, 21 and 32 give steps of 10, 11 and 11; cutting each advance down on its own would give
    // 10 three times and lose 2 ms.
    const std::vector<StepRow> rows = {
        {"long frame clamps, next frame is whole", {20, 250, 40}, {0, 100, 40}},
        {"exactly the limit passes", {20, 100, 101}, {0, 100, 100}},
        // The starting offset is not a step backwards; later frames follow the clock.
        {"a first frame inside the starting offset stands still", {5, 5, 15}, {0, 5, 15}},
        {"fractions carry to the next frame", {20, 10.6, 10.6, 10.8}, {0, 10, 11, 11}},
        {"no clock movement, no step", {20, 0, 16}, {0, 0, 16}},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A start of 777 shows that time counts from the clock's first reading, not from zero. The
        // clock is declared before the manager that reads it, so it is destroyed after it.
        zu::test::ManualTimeClock clock(777.0);
        CTimeManager manager(&clock);
        int appTime = 0;
        for (size_t i = 0; i < row.advances.size(); ++i) {
            clock.Advance(row.advances[i]);
            manager.Update();
            // App time is the sum of the clamped steps, so a 250 ms frame adds 100 to it.
            appTime += row.rootSteps[i];
            EXPECT_EQ(manager.GetRootDelta(), row.rootSteps[i]) << "frame " << i;
            EXPECT_EQ(manager.GetAppTime(), appTime) << "frame " << i;
        }
    }
}

TEST_F(TimeManagerTest, TimeTrailsTheSystemTimeByTheStartingOffset)
{
    EXPECT_EQ(m_Manager.GetTime(), 0);
    EXPECT_FLOAT_EQ(m_Manager.GetSysTime(), 0.0f);
    for (const double advance : {30.0, 250.0, 16.0, 1000.0}) {
        Frame(advance);
        // The gap stays at 20 even after the 250 and 1000 ms frames, because clamping the step
        // does not touch the offset.
        EXPECT_FLOAT_EQ(m_Manager.GetSysTime() - static_cast<float>(m_Manager.GetTime()), 20.0f);
        EXPECT_EQ(CTimeManager::m_CurrentTime, static_cast<uint32_t>(m_Manager.GetTime()));
    }
    // The manager's own time is not clamped; only the tree's step is.
    EXPECT_EQ(m_Manager.GetTime(), 30 + 250 + 16 + 1000 - 20);
}

TEST_F(TimeManagerTest, CurrentTimeIsZeroBeforeTheOffsetIsUsedUp)
{
    // A stale value is planted so that the zero below must come from the Update. With 5 ms on the
    // clock the time would be 5 - 20 = -15, which as an unsigned stamp would be huge if it were
    // not held at 0.
    CTimeManager::m_CurrentTime = 1234;
    Frame(5);
    EXPECT_EQ(CTimeManager::m_CurrentTime, 0u);
    EXPECT_EQ(m_Manager.GetRootDelta(), 0);
}

TEST_F(TimeManagerTest, PausedManagerStandsTheTreeStillButKeepsItsTime)
{
    Frame(20);
    CTimer* timer = m_Manager.AttachTimer(nullptr);
    Frame(50);
    m_Manager.Pause(true);
    // Updates go on during the pause, so the manager's time grows to 50 + 50 + 50 = 150 while app
    // time and the timer stay at 50.
    Frame(50);
    Frame(50);
    EXPECT_EQ(timer->GetTime(), 50);
    EXPECT_EQ(timer->GetFrameDelta(), 0);
    EXPECT_EQ(m_Manager.GetAppTime(), 50);
    EXPECT_EQ(m_Manager.GetRootDelta(), 0);
    EXPECT_EQ(m_Manager.GetTime(), 150);

    m_Manager.Pause(false);
    Frame(30);
    // The tree does not catch up on the 100 ms spent paused: 50 + 30 = 80.
    EXPECT_EQ(timer->GetTime(), 80);
    EXPECT_EQ(m_Manager.GetAppTime(), 80);
}

TEST_F(TimeManagerTest, SpanOfAnEndedPauseIsLeftOutOfTheTime)
{
    Frame(20);
    Frame(100);
    const int before = m_Manager.GetTime();
    // Ending the pause adds its 1000 ms to the offset, which grows from 20 to 1020. The time
    // therefore continues where it stood, and the next step is 40 instead of a clamped 100.
    m_Manager.Pause(true);
    m_Clock.Advance(1000);  // no Update while inactive
    m_Manager.Pause(false);
    EXPECT_EQ(m_Manager.GetTime(), before);

    Frame(40);
    EXPECT_EQ(m_Manager.GetTime(), before + 40);
    EXPECT_EQ(m_Manager.GetRootDelta(), 40);
    // System time still counts the pause.
    EXPECT_FLOAT_EQ(m_Manager.GetSysTime() - static_cast<float>(m_Manager.GetTime()), 1020.0f);
}

TEST_F(TimeManagerTest, OnlyTheLastEndingPauseMovesTheOffset)
{
    Frame(20);
    const float gap = m_Manager.GetSysTime() - static_cast<float>(m_Manager.GetTime());
    // Resuming what is not paused changes nothing: the span stays in the time.
    m_Clock.Advance(500);
    m_Manager.Pause(false);
    // An Update without clock movement still picks up the pending 500 ms: the time takes it whole,
    // the step is clamped to 100.
    Frame(0);
    EXPECT_EQ(m_Manager.GetTime(), 500);
    EXPECT_EQ(m_Manager.GetRootDelta(), 100);

    m_Manager.Pause(true);
    // Pauses nest. The first resume leaves one pause held, and the span is counted from the first
    // pause to the last resume, so the offset grows by 300 + 300 = 600 and the time stays at 500.
    m_Manager.Pause(true);
    m_Clock.Advance(300);
    m_Manager.Pause(false);  // one pause still held
    const int held = m_Manager.GetTime();
    m_Clock.Advance(300);
    m_Manager.Pause(false);
    EXPECT_EQ(m_Manager.GetTime(), held);
    EXPECT_FLOAT_EQ(m_Manager.GetSysTime() - static_cast<float>(m_Manager.GetTime()), gap + 600.0f);
}

TEST_F(TimeManagerTest, ManagerPauseCountSaturatesInsteadOfWrapping)
{
    Frame(20);
    // The count stops at 255, so the 256th pause adds nothing. After 254 resumes one pause is left
    // and the tree still stands; one more resume lets it run.
    for (int i = 0; i < 256; ++i)
        m_Manager.Pause(true);
    Frame(30);
    EXPECT_EQ(m_Manager.GetRootDelta(), 0) << "256 pauses must not wrap to running";
    for (int i = 0; i < 254; ++i)
        m_Manager.Pause(false);
    Frame(30);
    EXPECT_EQ(m_Manager.GetRootDelta(), 0);
    m_Manager.Pause(false);
    Frame(30);
    EXPECT_EQ(m_Manager.GetRootDelta(), 30);
}

TEST_F(TimeManagerTest, TimesBeyondTheIntRangeAreHeldNotWrapped)
{
    Frame(20);
    // Thirty days of uptime in one go.
    m_Clock.Advance(30.0 * 24 * 3600 * 1000);
    m_Manager.Update();
    // 30 days are 2592000000 ms, above INT_MAX (2147483647), so the signed time is held at its
    // limit while the unsigned stamp still has room for the full value.
    EXPECT_EQ(m_Manager.GetTime(), INT_MAX);
    EXPECT_EQ(CTimeManager::m_CurrentTime, static_cast<uint32_t>(2592000000u));
    EXPECT_EQ(m_Manager.GetRootDelta(), 100);
    Frame(16);
    EXPECT_EQ(m_Manager.GetRootDelta(), 16) << "steps stay exact after weeks";
    EXPECT_EQ(CTimeManager::m_CurrentTime, static_cast<uint32_t>(2592000016u));

    // Past 2^32 the frame's time wraps, as an unsigned stamp does.
    m_Clock.Advance(2000000000.0);
    m_Manager.Update();
    // 2592000016 + 2000000000 = 4592000016, which leaves 297032720 after the wrap.
    EXPECT_EQ(CTimeManager::m_CurrentTime, static_cast<uint32_t>(4592000016ull - 4294967296ull));
}

TEST_F(TimeManagerTest, ReplacingTheClockKeepsTimeAndStepsExact)
{
    Frame(20);
    Frame(64);
    const int before = m_Manager.GetTime();
    const int appBefore = m_Manager.GetAppTime();
    m_Clock.Advance(7);  // real time that passed since the last Update

    zu::test::ManualTimeClock other(98765.25);
    {
        zu::test::TimeClockGuard guard(other, m_Manager);
        other.Advance(33);
        m_Manager.Update();
        EXPECT_EQ(m_Manager.GetRootDelta(), 33);
        // The new clock is measured from its own reading at the switch, so neither its 98765.25
        // nor the 7 ms pending on the old clock enters the time: 64 + 33 = 97.
        EXPECT_EQ(m_Manager.GetTime(), before + 33);
        EXPECT_EQ(m_Manager.GetAppTime(), appBefore + 33);
    }
    // The guard put the system clock back: the next step is whatever real
    // time passed, never backwards and never more than the limit.
    m_Manager.Update();
    EXPECT_GE(m_Manager.GetRootDelta(), 0);
    EXPECT_LE(m_Manager.GetRootDelta(), CTimeManager::kMaxFrameStep);
    // The guard leaves the manager on the system clock rather than on the fixture's, so the
    // fixture's clock is set again by hand.
    m_Manager.SetClock(&m_Clock);
}

TEST_F(TimeManagerTest, AttachedTimersStartAtZeroUnderTheRoot)
{
    CTimer* timer = m_Manager.AttachTimer(nullptr);
    EXPECT_EQ(timer->GetTime(), 0);
    EXPECT_EQ(timer->GetFrameDelta(), 0);
    EXPECT_FLOAT_EQ(timer->GetK(), 1.0f);
    EXPECT_FALSE(timer->IsPaused());
    Frame(20);
    Frame(25);
    EXPECT_EQ(timer->GetTime(), 25);
    EXPECT_EQ(m_Manager.GetTimersCount(), 1u);
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), 1u) << "the root";
}

TEST_F(TimeManagerTest, RemovingAGroupRemovesItsSubtree)
{
    CGroupTimer* scene = m_Manager.AttachGroupTimer("scene", nullptr);
    CGroupTimer* hud = m_Manager.AttachGroupTimer("hud", scene);
    m_Manager.AttachGroupTimer("", hud);
    m_Manager.AttachTimer(scene);
    m_Manager.AttachTimer(hud);
    CTimer* outside = m_Manager.AttachTimer(nullptr);
    // Scene, hud and the unnamed group make three, and the root is counted as the fourth.
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), 4u);
    EXPECT_EQ(m_Manager.GetTimersCount(), 3u);

    m_Manager.RemoveGroupTimer(scene);
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), 1u);
    EXPECT_EQ(m_Manager.GetTimersCount(), 1u);
    EXPECT_EQ(m_Manager.GetTimer("scene"), nullptr);
    EXPECT_EQ(m_Manager.GetTimer("hud"), nullptr);

    // The root no longer visits what was removed (ASan would catch it).
    Frame(20);
    Frame(10);
    EXPECT_EQ(outside->GetTime(), 10);
}

TEST_F(TimeManagerTest, RemovingWhatTheManagerDoesNotHoldDoesNothing)
{
    CTimer* timer = m_Manager.AttachTimer(nullptr);
    CGroupTimer* group = m_Manager.AttachGroupTimer("g", nullptr);
    m_Manager.RemoveTimer(timer);
    // The pointer refers to a timer that is already gone, so the manager has to recognise that by
    // what it holds and not by reading through the pointer.
    m_Manager.RemoveTimer(timer);
    m_Manager.RemoveTimer(nullptr);
    m_Manager.RemoveGroupTimer(group);
    m_Manager.RemoveGroupTimer(group);
    m_Manager.RemoveGroupTimer(nullptr);
    EXPECT_EQ(m_Manager.GetTimersCount(), 0u);
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), 1u);

    // Another manager's timer is not this one's to delete.
    zu::test::ManualTimeClock clock;
    CTimeManager other(&clock);
    CTimer* foreign = other.AttachTimer(nullptr);
    m_Manager.RemoveTimer(foreign);
    EXPECT_EQ(other.GetTimersCount(), 1u);
}

// Two live groups may share a name. The later one takes over the lookup, so removal has to check
// that the name still belongs to the group being removed before it drops the entry.
TEST_F(TimeManagerTest, NamedGroupsAreFoundByTheLatestName)
{
    CGroupTimer* first = m_Manager.AttachGroupTimer("level", nullptr);
    CGroupTimer* second = m_Manager.AttachGroupTimer("level", nullptr);
    EXPECT_EQ(m_Manager.GetTimer("level"), second);

    // Removing the earlier group must not unname the live later one.
    m_Manager.RemoveGroupTimer(first);
    EXPECT_EQ(m_Manager.GetTimer("level"), second);

    m_Manager.RemoveGroupTimer(second);
    EXPECT_EQ(m_Manager.GetTimer("level"), nullptr);
}

TEST_F(TimeManagerTest, LookupsByEmptyOrUnknownNameFindNothing)
{
    m_Manager.AttachGroupTimer("", nullptr);
    m_Manager.AttachGroupTimer("menu", nullptr);
    // A prefix, a longer name and another letter case all miss, and the empty name misses although
    // an unnamed group exists.
    const std::vector<const char*> names = {"", "men", "menu2", "MENU"};
    for (const char* name : names)
        EXPECT_EQ(m_Manager.GetTimer(name), nullptr) << '"' << name << '"';
    EXPECT_NE(m_Manager.GetTimer("menu"), nullptr);
}

TEST(TimeManagerSingleton, IsOneManagerForTheProcess)
{
    EXPECT_EQ(&zu::core::g_TimeManager::Instance(), &zu::core::g_TimeManager::Instance());
}

TEST(TimeManagerSingleton, GuardDrivesTheGlobalManager)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    CTimeManager& manager = zu::core::g_TimeManager::Instance();
    CTimer* timer = manager.AttachTimer(nullptr);
    // 1000 is not a multiple of 16 (62 * 16 = 992), so the run has to end with a shorter frame of
    // 8 ms for the timer to reach exactly 1000.
    zu::test::RunFrames(clock, 1000, 16);
    EXPECT_EQ(timer->GetTime(), 1000);
    clock.Advance(250);
    manager.Update();
    EXPECT_EQ(timer->GetTime(), 1100);
    // The global manager lives on after this test, so a timer left here would stay in its counts
    // for later tests.
    timer->Destroy();
}

} // namespace
