/*
 * Checks that a timer wrapper owns its timer or group: destroying the wrapper removes it from the
 * time manager, and copying the wrapper makes a separate copy. Ownership is judged by the
 * manager's counts. The manager is one shared instance, so each test compares against counts taken
 * at its start.
 */
#include "zu/core/TimerWrapper.h"

#include "zu/core/TimeManager.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zu::core::CGroupTimer;
using zu::core::CGroupTimerWrapper;
using zu::core::CTimeManager;
using zu::core::CTimer;
using zu::core::CTimerWrapper;

CTimeManager& Manager()
{
    return zu::core::g_TimeManager::Instance();
}

TEST(TimerWrapper, DestroysWhatItHolds)
{
    const size_t timers = Manager().GetTimersCount();
    {
        CTimerWrapper wrapper(Manager().AttachTimer(nullptr));
        EXPECT_NE(wrapper.Get(), nullptr);
        EXPECT_EQ(Manager().GetTimersCount(), timers + 1);
    }
    EXPECT_EQ(Manager().GetTimersCount(), timers);
}

TEST(TimerWrapper, EmptyStaysEmpty)
{
    const size_t timers = Manager().GetTimersCount();
    CTimerWrapper empty(nullptr);
    // Copying an empty wrapper must attach nothing, which the unchanged count at the end confirms.
    const CTimerWrapper copy(empty);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    CGroupTimerWrapper emptyGroup(nullptr);
    const CGroupTimerWrapper groupCopy(emptyGroup);
    EXPECT_EQ(groupCopy.Get(), nullptr);
    EXPECT_EQ(Manager().GetTimersCount(), timers);
}

TEST(TimerWrapper, CopyOwnsACopyOfTheTimer)
{
    zu::test::ManualTimeClock clock;
    // Nothing here advances the manual clock, so both timers can be compared with exactly 321.
    zu::test::TimeClockGuard guard(clock);
    const size_t timers = Manager().GetTimersCount();
    // Held by pointer so that the test can destroy the original before its last count.
    auto original = std::make_unique<CTimerWrapper>(Manager().AttachTimer(nullptr));
    original->Get()->SetTime(321);
    {
        const CTimerWrapper copy(*original);
        ASSERT_NE(copy.Get(), nullptr);
        EXPECT_NE(copy.Get(), original->Get());
        EXPECT_EQ(copy.Get()->GetTime(), 321);
        EXPECT_EQ(Manager().GetTimersCount(), timers + 2);
    }
    EXPECT_EQ(original->Get()->GetTime(), 321) << "the original outlives its copy";
    original.reset();
    EXPECT_EQ(Manager().GetTimersCount(), timers);
}

TEST(GroupTimerWrapper, CopyOwnsACopyOfTheSubtree)
{
    const size_t timers = Manager().GetTimersCount();
    const size_t groups = Manager().GetGroupTimersCount();
    {
        CGroupTimerWrapper original(Manager().AttachGroupTimer("wrapped", nullptr));
        original.Get()->AttachTimer();
        original.Get()->AttachGroupTimer("")->AttachTimer();
        const CGroupTimerWrapper copy(original);
        EXPECT_TRUE(copy.Get()->GetId().empty());
        // The original has two groups and two timers, one timer in each group; the copy doubles
        // both to four.
        EXPECT_EQ(Manager().GetTimersCount(), timers + 4);
        EXPECT_EQ(Manager().GetGroupTimersCount(), groups + 4);
    }
    EXPECT_EQ(Manager().GetTimersCount(), timers);
    EXPECT_EQ(Manager().GetGroupTimersCount(), groups);
    EXPECT_EQ(Manager().GetTimer("wrapped"), nullptr);
}

} // namespace
