#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, ReplacedSourceIsUsedUntilRestored)
{
    uint32_t now = 42;
    platform::sys::SetTickSource([&now] { return now; });
    EXPECT_EQ(platform::sys::Milliseconds(), 42u);
    now = 0xFFFFFFFFu;
    EXPECT_EQ(platform::sys::Milliseconds(), 0xFFFFFFFFu);

    platform::sys::SetTickSource(nullptr);
    const uint32_t first = platform::sys::Milliseconds();
    const uint32_t second = platform::sys::MonotonicMilliseconds();
    // The monotonic clock never runs backwards (short of the 49-day wrap).
    EXPECT_LE(static_cast<uint32_t>(second - first), 60000u);
}

} // namespace
