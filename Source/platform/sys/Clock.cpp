#include "platform/sys/Clock.h"

#include <ctime>
#include <utility>

namespace platform::sys {

namespace {

TickSource& CurrentSource()
{
    static TickSource source;
    return source;
}

} // namespace

uint32_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned arithmetic: the count wraps like the 32-bit tick counters it replaces.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

uint32_t Milliseconds()
{
    const TickSource& source = CurrentSource();
    return source ? source() : MonotonicMilliseconds();
}

void SetTickSource(TickSource source)
{
    CurrentSource() = std::move(source);
}

} // namespace platform::sys
