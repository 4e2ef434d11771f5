#include "platform/sys/Dates.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(DatesTest, ShortDateUsesTheLocaleStyle)
{
    zu::test::ScopedEnvironment env;
    env.Set("TZ", "UTC0");
    env.Set("LC_ALL", "C");
    std::string date;
    // 14 November 2011, 08:05:03 UTC.
    ASSERT_TRUE(platform::sys::FormatShortDate(1321257903, date));
    EXPECT_EQ(date, "11/14/11");
}

TEST(DatesTest, UninstalledLocaleFallsBackToC)
{
    zu::test::ScopedEnvironment env;
    env.Set("TZ", "UTC0");
    env.Set("LC_ALL", "xx_NOWHERE.UTF-8");
    std::string date;
    ASSERT_TRUE(platform::sys::FormatShortDate(1321257903, date));
    EXPECT_EQ(date, "11/14/11");
}

} // namespace
