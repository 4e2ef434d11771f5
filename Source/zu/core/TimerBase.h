#pragma once
// What a timer and a group timer share: accumulated time, the step of the
// last frame, a counted pause and an integer speed factor. A step is the
// parent's step times the factor; it is 0 while paused.
//
// Every value here saturates rather than wraps: a wrapped speed factor, step
// or time would run time backwards, and a wrapped pause count would resume
// (or pause) what a caller still holds paused (or resumed).
#include "zu/misc/LifeToken.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zu::core {

namespace detail {

// `value` held in the range of T.
template <typename T>
T Saturate(int64_t value)
{
    if (value < std::numeric_limits<T>::min())
        return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// `value` truncated toward zero and held in the range of T; not-a-number
// gives 0. (Converting a float beyond the range of T has no defined result.)
template <typename T>
T TruncateSaturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace detail

class CGroupTimer;
class CTimeManager;

namespace detail {
template <typename T>
class TimerOwner;
} // namespace detail

// Scripts and the engine's objects name timers that a script can end (a
// group removed with everything under it): a timer ends when its manager
// removes it, and links to it lead to nothing from then on. An owner
// (detail::TimerOwner) also holds the timer's memory: a removed timer that
// an owner holds stays, detached and standing still, until the owner lets
// it go, so its owner never reaches freed memory.
class CTimerBase : public zu::misc::CLifeTracked
{
public:
    CTimerBase(const CTimerBase&) = delete;
    CTimerBase& operator=(const CTimerBase&) = delete;

    // Counted: true adds a pause (the count stays at 255 when full), false
    // removes one (nothing when none is held).
    void Pause(bool pause);
    bool IsPaused() const { return m_PauseCount != 0; }

    // The factor becomes `factor` truncated toward zero, held in -128..127;
    // not-a-number gives 0 (stopped).
    void SetK(float factor);
    float GetK() const { return static_cast<float>(m_SpeedFactor); }

    int GetTime() const { return m_Time; }
    void SetTime(int time) { m_Time = time; }
    int GetFrameDelta() const { return m_FrameDelta; }
    // The manager that made this timer.
    CTimeManager* GetManager() const { return m_Manager; }
    // Whether the manager has removed it (an owner may still hold it).
    bool IsRemoved() const { return HasEnded(); }

protected:
    CTimerBase() = default;
    ~CTimerBase() = default;

    // One frame: the step is `parentDelta` times the factor (held in 16 bits),
    // 0 while paused, and the time grows by it (held in 32 bits).
    void Step(int parentDelta);
    // Takes the other's pause count, time, frame delta and factor.
    void CopyStateFrom(const CTimerBase& other);

    int32_t m_Time = 0;
    int16_t m_FrameDelta = 0;
    uint8_t m_PauseCount = 0;
    int8_t m_SpeedFactor = 1;
    // The owning group; not an owning reference, may be null.
    CGroupTimer* m_Parent = nullptr;
    // The manager that made this timer and alone may delete it: copies,
    // children and removals go through it, not through the global one, so a
    // timer of a second manager is never freed while that manager holds it.
    CTimeManager* m_Manager = nullptr;
    // Owners holding the memory: removal leaves a held timer to its last owner.
    uint32_t m_Holds = 0;

    template <typename T>
    friend class detail::TimerOwner;
};

} // namespace zu::core
