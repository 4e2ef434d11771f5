/*
 * Checks how a frame rate becomes a whole-millisecond period, and that the limiter has a task and
 * an event just while that period is not zero. The task is observed from outside, by counting the
 * threads of the process.
 */
#include "zu/core/mac/FPSLimit.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace {

using zu::core::CFPSLimit;

// Threads of this process now.
int ThreadCount()
{
    int count = 0;
    if (DIR* const tasks = opendir("/proc/self/task")) {
        // The folder has one entry per thread; the test skips "." and "..".
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

TEST(FPSLimitTest, ThePeriodIsAThousandDividedByTheRate)
{
    // Integer division drops the fraction: 1000 / 60 gives 16, and 1000 / 1001 gives 0, which
    // means no limit, as a rate of 0 does.
    const struct
    {
        unsigned long fps;
        uint32_t period;
    } cases[] = {{60, 16}, {30, 33}, {1000, 1}, {1001, 0}, {0, 0}};
    for (const auto& entry : cases) {
        CFPSLimit limiter;
        limiter.LimitFPS(entry.fps);
        EXPECT_EQ(limiter.GetPeriod(), entry.period) << entry.fps;
        EXPECT_EQ(limiter.HasTask(), entry.period != 0) << entry.fps;
        EXPECT_EQ(limiter.HasEvent(), entry.period != 0) << entry.fps;
    }
}

TEST(FPSLimitTest, OneTaskRunsWhileLimitedAndNoneOtherwise)
{
    const int before = ThreadCount();
    CFPSLimit limiter;
    limiter.LimitFPS(1001);
    EXPECT_EQ(ThreadCount(), before) << "no limit, no thread";

    limiter.LimitFPS(60);
    EXPECT_EQ(ThreadCount(), before + 1);
    limiter.LimitFPS(30);
    EXPECT_EQ(ThreadCount(), before + 1) << "a new rate keeps the task";
    EXPECT_EQ(limiter.GetPeriod(), 33u);

    limiter.Shutdown();
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_FALSE(limiter.HasEvent());
}

TEST(FPSLimitTest, WaitReturnsAtOnceWithoutALimitAndOnTheSignalWithOne)
{
    CFPSLimit limiter;
    limiter.Wait();

    limiter.LimitFPS(0);
    limiter.LimitFPS(1000);
    ASSERT_TRUE(limiter.HasEvent());
    // Each wait takes one signal; several are remembered as one.
    for (int frame = 0; frame < 3; ++frame)
        limiter.Wait();
    // Lifting the limit must also lift the wait; otherwise the last call would block and the test
    // would hang.
    limiter.LimitFPS(0);
    limiter.Wait();
}

} // namespace
