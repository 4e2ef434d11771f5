/*
 * Feeds the platform's ticks from an atomic counter until destruction, through a callback bound to
 * this object.
 */
#include "support/ManualClock.h"

#include "platform/sys/Clock.h"

namespace zu::test {

ManualClock::ManualClock(uint32_t start) : m_Now(start)
{
    platform::sys::SetTickSource([this] { return m_Now.load(); });
}

ManualClock::~ManualClock()
{
    platform::sys::SetTickSource(nullptr);
}

} // namespace zu::test
