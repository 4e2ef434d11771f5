#pragma once
// Owners of one timer or group timer: the engine's objects that run on a
// private timer, and the script-side wrappers (the script object holds the
// wrapper, and collecting it destroys what it holds). A copy owns a copy of
// the other's timer (a group copy brings its whole subtree) made beside the
// original.
//
// The timer may end before its owner lets it go: a script removes its group
// (and with it everything under it) or destroys the timer itself, or wraps
// it twice. The owner holds the timer's memory all the same: a removed timer
// stays, detached and standing still, until its last owner lets it go, and
// an owner's own Destroy of it then does nothing. Scripts reach a removed
// timer no more (see CTimerBase).
#include "zu/core/Timer.h"
#include "zu/core/TimerGroup.h"

namespace zu::core {

namespace detail {

template <typename T>
class TimerOwner
{
public:
    // Takes ownership; null gives an empty owner.
    explicit TimerOwner(T* timer) : m_Timer(nullptr) { Reset(timer); }
    // Owns a copy of the other's timer under the same parent; empty stays empty.
    TimerOwner(const TimerOwner& other) : m_Timer(nullptr)
    {
        Reset(other.m_Timer ? other.m_Timer->Copy(nullptr) : nullptr);
    }
    TimerOwner& operator=(const TimerOwner&) = delete;
    ~TimerOwner() { Reset(nullptr); }

    // Destroys the timer owned so far and takes ownership of this one.
    void Reset(T* timer)
    {
        if (timer == m_Timer)
            return;
        if (timer)
            ++timer->m_Holds;
        T* const previous = m_Timer;
        m_Timer = timer;
        if (previous) {
            previous->Destroy();
            if (--previous->m_Holds == 0 && previous->IsRemoved())
                delete previous;
        }
    }

    // Also once removed: the owner's timer, standing still. An owner's
    // constness does not reach the timer, as with a pointer.
    T* Get() const { return m_Timer; }
    T* operator->() const { return m_Timer; }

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
