#pragma once
// A clock for the time manager that moves only when the test moves it, and a
// guard that installs a clock into a time manager (the global one unless
// told otherwise) and puts the system clock back when it goes.
//
//     zu::test::ManualTimeClock clock;
//     zu::test::TimeClockGuard guard(clock);
//     clock.Advance(40);
//     zu::core::g_TimeManager::Instance().Update();   // the tree moves 40 ms
//
// The install is re-based on the manager's last Update, so the first Update
// after it steps by exactly what the test advanced, whatever real time passed.
#include "zu/core/TimeManager.h"

namespace zu::test {

class ManualTimeClock : public zu::core::IClock
{
public:
    explicit ManualTimeClock(double start = 0.0) : m_Now(start) {}

    double Now() const override { return m_Now; }
    void Set(double milliseconds) { m_Now = milliseconds; }
    void Advance(double milliseconds) { m_Now += milliseconds; }

private:
    double m_Now;
};

class TimeClockGuard
{
public:
    explicit TimeClockGuard(zu::core::IClock& clock,
                            zu::core::CTimeManager& manager = zu::core::g_TimeManager::Instance());
    ~TimeClockGuard();
    TimeClockGuard(const TimeClockGuard&) = delete;
    TimeClockGuard& operator=(const TimeClockGuard&) = delete;

private:
    zu::core::CTimeManager& m_Manager;
};

// Moves `clock` on by `milliseconds` in frames of at most `frame` ms (at most
// the manager's 100 ms limit), with one Update after each, so the tree moves
// by the whole span.
void RunFrames(ManualTimeClock& clock, int milliseconds, int frame = 20,
               zu::core::CTimeManager& manager = zu::core::g_TimeManager::Instance());

} // namespace zu::test
