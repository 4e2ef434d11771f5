#pragma once
// The frame-rate limiter of the main loop. A background task sleeps one
// frame period and then sets an event, over and over; the application's
// Update waits for that event before it runs a frame. Sleep-then-signal:
// a frame that takes longer than the period finds the event set and runs at
// once, and since the event only remembers that it was set, a slow frame is
// never followed by a burst of unpaced frames.
//
// The program has one limiter, g_FPSLimit. Its methods are called on the
// main thread; the task only reads the period and sets the event.
#include "platform/tasks/Tasks.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zu::core {

class CFPSLimit
{
public:
    constexpr CFPSLimit() = default;
    // Ends the task, so no thread outlives the program's static objects.
    ~CFPSLimit();
    CFPSLimit(const CFPSLimit&) = delete;
    CFPSLimit& operator=(const CFPSLimit&) = delete;

    // Period 1000 / fps milliseconds (integer division): 60 gives 16, so at
    // most 62.5 frames a second. 0, or more than 1000, removes the limit;
    // removing it waits for the task to end, up to one period.
    void LimitFPS(unsigned long fps);
    // Blocks until the task's next signal and consumes it; at once without a limit.
    void Wait();
    // LimitFPS(0).
    void Shutdown();

    uint32_t GetPeriod() const { return m_Period.load(); }
    bool HasTask() const { return m_Task != nullptr; }
    bool HasEvent() const { return m_Event != nullptr; }

private:
    friend intptr_t FPSLimitEventThread(void* limiter);

    // Milliseconds between two signals; 0 tells the task to end.
    std::atomic<uint32_t> m_Period{0};
    std::unique_ptr<platform::tasks::CTask> m_Task;
    // Where the task announces its end.
    std::unique_ptr<platform::tasks::CQueue> m_Queue;
    std::unique_ptr<platform::tasks::CEvent> m_Event;
};

// The task's body: while the limiter's period is not 0, sleep one period and
// set the event. The argument is the limiter.
intptr_t FPSLimitEventThread(void* limiter);

extern CFPSLimit g_FPSLimit;

} // namespace zu::core
