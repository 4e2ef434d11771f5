#pragma once
// Playback parameters shared by a declared sound (CSoundType) and a playing
// one (CSound): volume, balance, speed, priority, repeat count and group,
// with timed linear changes of volume and balance and a timed stop.
//
// Numbers: volume 0..100, balance -1 (left) .. 1 (right), speed 0..10 (a
// factor of the file's own rate), repeat count = plays in total (-1 forever).
// -2 passed for a parameter keeps its value. Times are milliseconds on timers
// under the audio manager's group timer, so pausing that group stands every
// change still (as does a script removing it).
#include "zu/core/TimerWrapper.h"
#include "zu/misc/String.h"

#include <cstdint>
#include <list>

namespace zu::sound {

// Passed for a parameter, keeps its current value.
constexpr int kKeep = -2;

class CBaseSound
{
public:
    typedef zu::String<char, 88> GroupName;

    // One timed linear change: `value` spread over [begin, end] on its own timer.
    class CAction
    {
    public:
        // Begins `delay` ms from now and lasts `duration` ms.
        CAction(float value, float duration, float delay);
        // The inert action: begin = end, so it is dead.
        CAction();
        CAction(const CAction& other);
        CAction& operator=(const CAction& other);
        ~CAction();

        // The part of the value that fell in the time since the last call
        // (0 before the beginning); the deltas of one action sum to its value.
        float GetDeltaValue();
        // t >= begin / t >= end; t = -1 stands for the last sampled time.
        bool IsBegin(float t = -1.0f) const;
        bool IsEnd(float t = -1.0f) const;
        // Nothing left to do: the inert action, or an instant one already applied.
        bool IsDead() const { return m_BeginTime == m_EndTime && (m_Value == 0.0f || m_Applied); }
        // Counted pause of the action's timer.
        void Pause(bool pause);

    private:
        float Now() const;

        core::CTimerWrapper m_Timer;
        float m_BeginTime;
        float m_EndTime;
        float m_LastTime;
        float m_Value;
        // An instant action (begin = end) applies its whole value once.
        bool m_Applied;
    };

    CBaseSound();
    CBaseSound(const CBaseSound& other) = default;
    CBaseSound& operator=(const CBaseSound& other) = default;
    virtual ~CBaseSound() = default;

    // At once when time and delay are both 0, else as a timed change that runs
    // alongside the others.
    virtual void ChangeVolume(float delta, float time, float delay);
    // Drops running volume changes and changes the volume to `volume`.
    virtual void SetVolume(float volume, float time, float delay);
    virtual void SetPriority(int priority);
    virtual void SetRepeatCount(int count);
    // Replaces a running balance change.
    virtual void SetBalance(float balance, float time, float delay);
    virtual void SetSpeed(float speed);

    float GetVolume() const { return m_Volume; }
    float GetBalance() const { return m_Balance; }
    float GetSpeed() const { return m_Speed; }
    int GetPriority() const { return m_Priority; }
    int GetRepeatCount() const { return m_RepeatCount; }
    const GroupName& GetGroup() const { return m_Group; }
    bool IsDead() const { return m_Dead != 0; }

    void SetGroup(const GroupName& group) { m_Group = group; }
    // Drops every running volume change.
    void StopAllAction() { m_VolumeChanges.clear(); }

protected:
    uint8_t m_Dead;
    int32_t m_Priority;
    int32_t m_RepeatCount;
    float m_Volume;
    float m_Balance;
    float m_Speed;
    // The rate that speed multiplies: the file's own.
    float m_BaseFrequency;
    std::list<CAction> m_VolumeChanges;
    CAction m_BalanceChange;
    // Its end is the moment a fading stop completes.
    CAction m_StopTimer;
    GroupName m_Group;
};

} // namespace zu::sound
