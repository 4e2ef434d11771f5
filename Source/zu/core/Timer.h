#pragma once
// A leaf of the timer tree: the clock of one animated thing. Timers are made
// and deleted only by the time manager (CTimeManager::AttachTimer,
// RemoveTimer); their owner ends them with Destroy.
#include "zu/core/TimerBase.h"

namespace zu::core {

class CTimeManager;

class CTimer : public CTimerBase
{
public:
    // Moves this timer from its group's child timers to `parent`'s (null detaches).
    // A group of another manager, or one that was removed, is refused: the
    // timer stays where it is. A removed timer stays detached.
    void SetParent(CGroupTimer* parent);
    // RemoveTimer(this) of the manager that made it.
    void Destroy();
    // A new timer under `parent` (this timer's group when null) with this
    // timer's pause count, time, frame delta and factor.
    CTimer* Copy(CGroupTimer* parent) const;

private:
    friend class CTimeManager;
    friend class CGroupTimer;
    template <typename T>
    friend class detail::TimerOwner;
    CTimer() = default;
    ~CTimer() = default;
};

} // namespace zu::core
