#pragma once
// Background tasks and their signals, on std::thread: an event that one
// thread sets and another waits for, a queue on which a task's end is
// announced, and a task that runs one function on a thread of its own. The
// frame-rate limiter (zu/core/mac/FPSLimit.h) is built on them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zu::platform::tasks {

// Flags that a setter ORs in and a waiter takes out. Setting flags that are
// already set only sets them, so any number of signals before a wait count as one.
class CEvent
{
public:
    void Set(uint32_t flags);
    // Blocks until a flag is set, then clears every flag and returns them.
    uint32_t Wait();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    uint32_t m_Flags = 0;
};

// Messages in order of arrival; a task's result is posted here when it ends.
class CQueue
{
public:
    void Notify(intptr_t message);
    // Blocks until a message is there and takes it.
    intptr_t Wait();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    std::deque<intptr_t> m_Messages;
};

// One function on its own thread. When the function returns, its result is
// posted to the notification queue (when there is one).
class CTask
{
public:
    CTask(std::function<intptr_t()> body, CQueue* notification);
    // Waits for the function to return.
    ~CTask();
    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;

private:
    std::thread m_Thread;
};

} // namespace zu::platform::tasks
