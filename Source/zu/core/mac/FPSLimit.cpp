/*
 * Paces frames with a background task that sleeps one period and sets an event, which Wait
 * consumes. LimitFPS starts and stops both, and the period doubles as the task's stop flag.
 */
#include "zu/core/mac/FPSLimit.h"

#include <chrono>
#include <thread>

namespace zu::core {

CFPSLimit g_FPSLimit;

intptr_t FPSLimitEventThread(void* parameter)
{
    CFPSLimit& limiter = *static_cast<CFPSLimit*>(parameter);
    for (;;) {
        // Read afresh each round, so a new rate takes effect after the current sleep without
        // restarting the task.
        const uint32_t period = limiter.m_Period.load();
        if (period == 0)
            return 0;
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(period));
        limiter.m_Event->Set(1);
    }
}

CFPSLimit::~CFPSLimit()
{
    Shutdown();
}

void CFPSLimit::LimitFPS(unsigned long fps)
{
    const uint32_t period = fps > 0 ? uint32_t(1000 / fps) : 0;
    m_Period.store(period);
    if (period != 0) {
        // The event must exist before the task starts, as the task dereferences it without a
        // check.
        if (!m_Event)
            m_Event = std::make_unique<platform::tasks::CEvent>();
        if (!m_Task) {
            m_Queue = std::make_unique<platform::tasks::CQueue>();
            m_Task = std::make_unique<platform::tasks::CTask>([this] { return FPSLimitEventThread(this); },
                                                              m_Queue.get());
        }
        return;
    }
    // The task may be setting the event right now: the event goes only
    // after the task has announced its end.
    if (m_Task) {
        m_Queue->Wait();
        m_Task.reset();
        m_Queue.reset();
    }
    m_Event.reset();
}

void CFPSLimit::Wait()
{
    if (m_Event)
        m_Event->Wait();
}

void CFPSLimit::Shutdown()
{
    LimitFPS(0);
}

} // namespace zu::core
