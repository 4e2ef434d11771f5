/*
 * Converts steady_clock ticks to double milliseconds with one factor derived from the clock's own
 * period.
 */
#include "zu/core/TimeManagerClock.h"

#include <chrono>

namespace zu::core {

namespace {

using TickClock = std::chrono::steady_clock;

double MillisecondsPerTick()
{
    // With a nanosecond period, num / den is 1 / 1000000000, so one tick is 0.000001 ms.
    return static_cast<double>(TickClock::period::num) * 1000.0 /
           static_cast<double>(TickClock::period::den);
}

} // namespace

double g_Time = MillisecondsPerTick();

double CSystemClock::Now() const
{
    return g_Time * static_cast<double>(TickClock::now().time_since_epoch().count());
}

IClock& SystemClock()
{
    static CSystemClock clock;
    return clock;
}

void CTime::MachAbsTime::Init()
{
    m_Factor = MillisecondsPerTick();
}

} // namespace zu::core
