#pragma once
// Clock, sleeping and calendar time.
#include <cstdint>
#include <ctime>

namespace zu {

// Calendar time in seconds since 1 January 1970 (64-bit time_t here).
struct ZUTime
{
    time_t m_Time;
};

// Size of the buffer ZUTimeToString writes ("yyyy.mm.dd.hh.mm.ss" and the terminator).
constexpr size_t ZUTimeStringSize = 20;
// Size of the buffer ZUTimeFormatShortDate writes (62 characters and the terminator).
constexpr size_t ZUShortDateSize = 63;

// Milliseconds of a monotonic clock, wrapping at 2^32.
uint32_t GetTicksCount();

// Sleeps for ms milliseconds.
void ZUSleep(unsigned long ms);

void ZUTimeGetCurrentTime(ZUTime& time);

// The local time as "%04d.%02d.%02d.%02d.%02d.%02d" of the C library's calendar
// fields: years since 1900, month from 0, day, hour, minute, second
// (14 November 2011, 09:05:03 reads 0111.10.14.09.05.03). out holds
// ZUTimeStringSize characters; false (out empty) when the time does not fit.
bool ZUTimeToString(const ZUTime& time, char* out);

// Reads the text ZUTimeToString writes back as local time. False when the
// text does not hold six numbers or the C library cannot convert them.
bool ZUTimeFromString(ZUTime& time, const char* text);

// The date in the user's short date style, as ASCII into out (ZUShortDateSize
// characters, longer dates are cut); false when it is not ASCII.
bool ZUTimeFormatShortDate(const ZUTime& time, char* out);

} // namespace zu
