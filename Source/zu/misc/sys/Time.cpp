/*
 * Reads the clock, sleeps, and converts calendar time to and from text. ZUTimeToString and
 * ZUTimeFromString are a pair: both use the raw fields of tm, so the text reads back without any
 * adjustment of year or month. The functions that write text empty the caller's buffer first, so a
 * failed conversion leaves no stale text.
 */
#include "zu/misc/sys/Time.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Dates.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace zu {

uint32_t GetTicksCount()
{
    return platform::sys::Milliseconds();
}

void ZUSleep(unsigned long ms)
{
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000);
    // 1500 ms gives 1 second and 500 * 1000000 nanoseconds; the remainder keeps tv_nsec below one
    // second, as nanosleep requires.
    wait.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // A signal cuts a sleep short; sleep on for what is left.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void ZUTimeGetCurrentTime(ZUTime& time)
{
    time.m_Time = std::time(nullptr);
}

bool ZUTimeToString(const ZUTime& time, char* out)
{
    if (!out)
        return false;
    out[0] = '\0';
    tm local{};
    if (!localtime_r(&time.m_Time, &local))
        return false;
    // Larger than the caller's buffer, because the widths in the format are minimums: a five-digit
    // year makes 20 characters, which is refused below before out is touched.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d.%02d.%02d.%02d",
                                     local.tm_year, local.tm_mon, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
    if (length < 0 || static_cast<size_t>(length) >= ZUTimeStringSize)
        return false;
    std::memcpy(out, buffer, static_cast<size_t>(length) + 1);
    return true;
}

bool ZUTimeFromString(ZUTime& time, const char* text)
{
    if (!text)
        return false;
    tm local{};
    // The %d conversion reads decimal whatever the leading zeros, so 08 and 09 are read as 8 and
    // 9.
    if (std::sscanf(text, "%d.%d.%d.%d.%d.%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec) != 6)
        return false;
    // Let the C library decide whether daylight-saving time was in force;
    // a fixed 0 would read every summer time back one hour late.
    local.tm_isdst = -1;
    const time_t converted = mktime(&local);
    if (converted == static_cast<time_t>(-1))
        return false;
    time.m_Time = converted;
    return true;
}

bool ZUTimeFormatShortDate(const ZUTime& time, char* out)
{
    if (!out)
        return false;
    out[0] = '\0';
    std::string date;
    if (!platform::sys::FormatShortDate(time.m_Time, date))
        return false;
    // Looks at the whole date, including characters that the cut below would drop.
    for (const char c : date) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    }
    const size_t length = date.size() < ZUShortDateSize ? date.size() : ZUShortDateSize - 1;
    std::memcpy(out, date.data(), length);
    out[length] = '\0';
    return true;
}

} // namespace zu
