#pragma once
// A tick source the test steps by hand: while one lives, zu::GetTicksCount
// returns its value instead of the monotonic clock.
#include <atomic>
#include <cstdint>

namespace zu::test {

class ManualClock
{
public:
    explicit ManualClock(uint32_t start = 0);
    // Puts the monotonic clock back.
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(uint32_t milliseconds) { m_Now = milliseconds; }
    void Advance(uint32_t milliseconds) { m_Now += milliseconds; }
    uint32_t Now() const { return m_Now; }

private:
    // The end watch reads the clock from a thread of its own.
    std::atomic<uint32_t> m_Now;
};

} // namespace zu::test
