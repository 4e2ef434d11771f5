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
    void SetParent(CGroupTimer* parent);
    // CTimeManager::RemoveTimer(this).
    void Destroy();
    // A new timer under `parent` (this timer's group when null) with this
    // timer's pause count, time, frame delta and factor.
    CTimer* Copy(CGroupTimer* parent) const;

private:
    friend class CTimeManager;
    friend class CGroupTimer;
    CTimer() = default;
    ~CTimer() = default;
};

} // namespace zu::core
