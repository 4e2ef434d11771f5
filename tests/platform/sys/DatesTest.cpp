/*
 * Checks the short date made of one fixed instant under two locale settings, with the time zone
 * set to UTC so that the machine's own zone cannot shift the day.
 */
#include "platform/sys/Dates.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(DatesTest, ShortDateUsesTheLocaleStyle)
{
    struct Row
    {
        std::string locale;
        std::string date;
    };
    // The C locale writes month/day/two-digit year, so 14 November 2011 gives 11/14/11.
    const Row rows[] = {
        {"C", "11/14/11"},
        {"xx_NOWHERE.UTF-8", "11/14/11"}, // not installed: the C locale stands in
    };
    for (const Row& row : rows) {
        zu::test::ScopedEnvironment env;
        env.Set("TZ", "UTC0");
        env.Set("LC_ALL", row.locale);
        std::string date;
        // 14 November 2011, 08:05:03 UTC.
        ASSERT_TRUE(platform::sys::FormatShortDate(1321257903, date)) << row.locale;
        EXPECT_EQ(date, row.date) << row.locale;
    }
}

} // namespace
