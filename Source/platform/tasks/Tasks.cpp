/*
 * Passes signals and results between threads, each kept under a mutex until a waiter takes it. A
 * task's thread posts its result to the queue, where another thread's Wait picks it up.
 */
#include "platform/tasks/Tasks.h"

namespace zu::platform::tasks {

void CEvent::Set(uint32_t flags)
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Flags |= flags;
    }
    m_Signal.notify_one();
}

uint32_t CEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested before sleeping, so flags set before the wait are not missed, and a
    // spurious wake-up sleeps again.
    m_Signal.wait(lock, [this] { return m_Flags != 0; });
    const uint32_t flags = m_Flags;
    m_Flags = 0;
    return flags;
}

void CQueue::Notify(intptr_t message)
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Messages.push_back(message);
    }
    m_Signal.notify_one();
}

intptr_t CQueue::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Signal.wait(lock, [this] { return !m_Messages.empty(); });
    const intptr_t message = m_Messages.front();
    m_Messages.pop_front();
    return message;
}

// The queue is borrowed and must outlive the thread's Notify.
CTask::CTask(std::function<intptr_t()> body, CQueue* notification)
    : m_Thread([body = std::move(body), notification] {
        const intptr_t result = body();
        if (notification != nullptr)
            notification->Notify(result);
    })
{
}

CTask::~CTask()
{
    m_Thread.join();
}

} // namespace zu::platform::tasks
