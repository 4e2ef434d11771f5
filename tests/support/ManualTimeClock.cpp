/*
 * Installs a test clock in a time manager and steps both together in small frames.
 */
#include "support/ManualTimeClock.h"

#include <algorithm>

namespace zu::test {

TimeClockGuard::TimeClockGuard(zu::core::IClock& clock, zu::core::CTimeManager& manager)
    : m_Manager(manager)
{
    m_Manager.SetClock(&clock);
}

TimeClockGuard::~TimeClockGuard()
{
    m_Manager.SetClock(nullptr);
}

void RunFrames(ManualTimeClock& clock, int milliseconds, int frame, zu::core::CTimeManager& manager)
{
    frame = std::clamp(frame, 1, zu::core::CTimeManager::kMaxFrameStep);
    while (milliseconds > 0) {
        // The last frame takes only the remainder: 50 ms in frames of 20 gives steps of 20, 20 and
        // 10.
        const int step = std::min(frame, milliseconds);
        clock.Advance(step);
        manager.Update();
        milliseconds -= step;
    }
}

} // namespace zu::test
