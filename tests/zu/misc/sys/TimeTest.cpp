/*
 * Checks ticks, calendar text, parsing and date formatting under fixed conditions: ticks come from
 * a manual clock, and local time from a TZ rule set for the test. Times go to text as local
 * calendar fields and have to come back as the same number.
 */
#include "zu/misc/sys/Time.h"

#include "support/ManualClock.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Central European time with its daylight-saving rules, written out so the
// test needs no time zone database.
const char* const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(TimeTest, TicksComeFromTheClockSource)
{
    zu::test::ManualClock clock(1000);
    EXPECT_EQ(zu::GetTicksCount(), 1000u);
    // 1000 + 0xFFFFFFFF is 2^32 + 999, which leaves 999 in 32 bits.
    clock.Advance(0xFFFFFFFFu); // wraps like a 32-bit counter
    EXPECT_EQ(zu::GetTicksCount(), 999u);
}

TEST(TimeTest, ToStringWritesTheCalendarFieldsAsTheCLibraryHoldsThem)
{
    zu::test::ScopedEnvironment env;
    env.Set("TZ", kBerlin);
    struct Row
    {
        time_t time;
        std::string text;
    };
    // The year counts from 1900 and the month from 0, so 2011 is written as 0111 and November as
    // 10. Time 0 shows hour 01 because CET is one hour ahead of UTC.
    const Row rows[] = {
        {1321257903, "0111.10.14.09.05.03"}, // 14 Nov 2011 09:05:03 CET
        {1310627103, "0111.06.14.09.05.03"}, // 14 Jul 2011 09:05:03 CEST
        {0, "0070.00.01.01.00.00"},
    };
    for (const Row& row : rows) {
        char text[zu::ZUTimeStringSize];
        ASSERT_TRUE(zu::ZUTimeToString(zu::ZUTime{row.time}, text));
        EXPECT_EQ(std::string(text), row.text);
    }
}

TEST(TimeTest, RoundTripKeepsTheTimeInStandardAndDaylightTime)
{
    zu::test::ScopedEnvironment env;
    env.Set("TZ", kBerlin);
    // The text does not say whether daylight-saving time applies, so reading it back must work
    // that out from the date. A wrong choice would shift the result by an hour.
    const time_t times[] = {
        1321257903, // November: standard time
        1310627103, // July: daylight-saving time
        1301187600, // 27 Mar 2011 03:00 CEST, the first moment of summer time
        1319882400, // 29 Oct 2011 12:00 CEST, the last day of summer time
    };
    for (const time_t time : times) {
        char text[zu::ZUTimeStringSize];
        ASSERT_TRUE(zu::ZUTimeToString(zu::ZUTime{time}, text));
        zu::ZUTime back{0};
        ASSERT_TRUE(zu::ZUTimeFromString(back, text)) << text;
        EXPECT_EQ(back.m_Time, time) << text;
    }
}

TEST(TimeTest, FromStringRefusesTextWithoutSixNumbers)
{
    const char* const texts[] = {"", "garbage", "0111.10.14", "0111.10.14.09.05"};
    for (const char* text : texts) {
        // 123 is a marker: a refused text must leave the time untouched.
        zu::ZUTime time{123};
        EXPECT_FALSE(zu::ZUTimeFromString(time, text)) << text;
        EXPECT_EQ(time.m_Time, 123) << text;
    }
    zu::ZUTime time{123};
    EXPECT_FALSE(zu::ZUTimeFromString(time, nullptr));
}

TEST(TimeTest, CurrentTimeIsTheCalendarTime)
{
    zu::ZUTime now{0};
    // Taken before the call, so that together with the later reading it encloses the result.
    const time_t before = std::time(nullptr);
    zu::ZUTimeGetCurrentTime(now);
    EXPECT_GE(now.m_Time, before);
    EXPECT_LE(now.m_Time, std::time(nullptr));
}

TEST(TimeTest, ShortDateInTheUserStyle)
{
    zu::test::ScopedEnvironment env;
    env.Set("TZ", kBerlin);
    // LC_ALL overrides the other locale variables, and the C locale writes month/day/year with two
    // digits each.
    env.Set("LC_ALL", "C");
    char date[zu::ZUShortDateSize];
    ASSERT_TRUE(zu::ZUTimeFormatShortDate(zu::ZUTime{1321257903}, date));
    EXPECT_EQ(std::string(date), "11/14/11");
}

TEST(TimeTest, SleepOfZeroReturns)
{
    // Nothing is compared; the test passes once the call returns.
    zu::ZUSleep(0);
}

} // namespace
