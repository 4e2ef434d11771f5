#pragma once
// Script-side owners of one timer or group timer: the script object holds the
// wrapper, and collecting it destroys what it holds. A copy owns a copy of the
// other's timer (a group copy brings its whole subtree) made beside the
// original. What a wrapper holds belongs to it alone: it must not be wrapped
// twice nor destroyed by other means while the wrapper lives.
#include "zu/core/Timer.h"
#include "zu/core/TimerGroup.h"

namespace zu::core {

namespace detail {

template <typename T>
class TimerOwner
{
public:
    // Takes ownership; null gives an empty owner.
    explicit TimerOwner(T* timer) : m_Timer(timer) {}
    // Owns a copy of the other's timer under the same parent; empty stays empty.
    TimerOwner(const TimerOwner& other) : m_Timer(other.m_Timer ? other.m_Timer->Copy(nullptr) : nullptr) {}
    TimerOwner& operator=(const TimerOwner&) = delete;
    ~TimerOwner()
    {
        if (m_Timer)
            m_Timer->Destroy();
    }

    T* Get() { return m_Timer; }
    const T* Get() const { return m_Timer; }

private:
    T* m_Timer;
};

} // namespace detail

class CTimerWrapper : public detail::TimerOwner<CTimer>
{
public:
    using TimerOwner::TimerOwner;
};

class CGroupTimerWrapper : public detail::TimerOwner<CGroupTimer>
{
public:
    using TimerOwner::TimerOwner;
};

} // namespace zu::core
