// The last resort runs aside: one whose line's write does not return (a disk
// that does not answer) cannot keep the program up, as the watch ends it
// with the status it was given; a notice stuck so leaves the last resort
// nothing to wait for.
#include "platform/sys/EndWatch.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

namespace {

constexpr int kStatus = 71;

[[noreturn]] void Stuck(const char*)
{
    for (;;)
        pause();
}

// Two more looks of the watch, at most a minute of waiting.
void AwaitWatch()
{
    const unsigned start = platform::sys::EndWatchPasses();
    for (int tries = 0; tries < 60000 && platform::sys::EndWatchPasses() < start + 2; ++tries) {
        const timespec wait = {0, 1000000};
        nanosleep(&wait, nullptr);
    }
}

// The program's end, past its bound: its last resort is due.
[[noreturn]] void EndPastItsBound(zu::test::ManualClock& clock)
{
    platform::sys::EndBegins(100);
    AwaitWatch();
    clock.Advance(100);
    for (;;)
        pause();
}

TEST(EndWatchDeathTest, ALastResortThatDoesNotReturnLeavesTheWatchToEndTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zu::test::ManualClock clock(1000);
            platform::sys::SetLastResort(&Stuck, kStatus);
            EndPastItsBound(clock);
        },
        testing::ExitedWithCode(kStatus), "");
}

TEST(EndWatchDeathTest, ANoticeThatDoesNotReturnLeavesTheLastResortOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zu::test::ManualClock clock(1000);
            // The last resort would end the program with another status.
            platform::sys::SetLastResort([](const char*) { _exit(kStatus + 1); }, kStatus);
            platform::sys::SetEndNotice(&Stuck);
            // A run of scripts that goes on, stopped, its last resort held by
            // a save: the notice comes, then the last resort.
            platform::sys::SetScriptStopper([] {}, [] { return 1u; });
            platform::sys::ForceEnd(0);
            {
                const platform::sys::CSaveInProgress saving("saves.xml");
                AwaitWatch();
                clock.Advance(3000);
                AwaitWatch();
            }
            EndPastItsBound(clock);
        },
        testing::ExitedWithCode(kStatus), "");
}

} // namespace
