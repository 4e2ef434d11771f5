/*
 * Spreads timed changes of volume and balance over their duration and applies immediate ones
 * within their limits. An action reads its own timer, attached under the audio manager's parent
 * timer, and hands out the share of its value that fell since the last sample. The setters write a
 * parameter at once or store an action. Nothing here advances a stored action, so its owner has to
 * poll it, as CSound::TakeActionEffect does.
 */
#include "zu/sound/BaseSound.h"

#include "zu/core/AudioManager.h"
#include "zu/core/Timer.h"
#include "zu/core/TimerGroup.h"

#include <algorithm>

namespace zu::sound {

namespace {

// Delay of the inert action: begins and ends a second ago.
constexpr float kInertDelay = -1000.0f;

core::CTimer* NewActionTimer()
{
    return core::g_AudioManager::Instance().GetParentTimer()->AttachTimer();
}

} // namespace

CBaseSound::CAction::CAction(float value, float duration, float delay)
    : m_Timer(NewActionTimer()), m_Value(value), m_Applied(false)
{
    m_BeginTime = Now() + delay;
    m_LastTime = m_BeginTime;
    m_EndTime = m_BeginTime + duration;
}

CBaseSound::CAction::CAction() : CAction(0.0f, 0.0f, kInertDelay) {}

CBaseSound::CAction::CAction(const CAction& other)
    : m_Timer(other.m_Timer), m_BeginTime(other.m_BeginTime), m_EndTime(other.m_EndTime),
      m_LastTime(other.m_LastTime), m_Value(other.m_Value), m_Applied(other.m_Applied)
{
}

CBaseSound::CAction& CBaseSound::CAction::operator=(const CAction& other)
{
    if (this == &other)
        return *this;
    // Begin, end and last time are readings of the action's timer, so they are only meaningful
    // together with a copy of that timer.
    m_Timer.Reset(other.m_Timer->Copy(nullptr));
    m_BeginTime = other.m_BeginTime;
    m_EndTime = other.m_EndTime;
    m_LastTime = other.m_LastTime;
    m_Value = other.m_Value;
    m_Applied = other.m_Applied;
    return *this;
}

CBaseSound::CAction::~CAction() = default;

float CBaseSound::CAction::Now() const
{
    return static_cast<float>(m_Timer->GetTime());
}

float CBaseSound::CAction::GetDeltaValue()
{
    const float now = Now();
    if (now < m_BeginTime) {
        m_LastTime = now;
        return 0.0f;
    }
    // With a value of 50 over 1000 ms, samples at 250 and 1100 ms after the beginning give 12.5
    // and 37.5: the limit at the end keeps a late frame from adding too much.
    const float upper = std::min(now, m_EndTime);
    const float lower = std::max(m_LastTime, m_BeginTime);
    m_LastTime = now;
    // A delayed change without duration has no span to spread its value over.
    if (m_EndTime == m_BeginTime) {
        const float delta = m_Applied ? 0.0f : m_Value;
        m_Applied = true;
        return delta;
    }
    return (upper - lower) * m_Value / (m_EndTime - m_BeginTime);
}

bool CBaseSound::CAction::IsBegin(float t) const
{
    return (t == -1.0f ? m_LastTime : t) >= m_BeginTime;
}

bool CBaseSound::CAction::IsEnd(float t) const
{
    return (t == -1.0f ? m_LastTime : t) >= m_EndTime;
}

void CBaseSound::CAction::Pause(bool pause)
{
    m_Timer->Pause(pause);
}

CBaseSound::CBaseSound()
    : m_Dead(0), m_Priority(0), m_RepeatCount(1), m_Volume(100.0f), m_Balance(0.0f), m_Speed(1.0f),
      m_BaseFrequency(44100.0f)
{
}

void CBaseSound::ChangeVolume(float delta, float time, float delay)
{
    // An immediate change must not be queued, since CSound::TakeActionEffect feeds its summed
    // deltas back through this branch.
    if (time == 0.0f && delay == 0.0f)
        m_Volume = std::clamp(m_Volume + delta, 0.0f, 100.0f);
    else
        m_VolumeChanges.emplace_back(delta, time, delay);
}

void CBaseSound::SetVolume(float volume, float time, float delay)
{
    StopAllAction();
    // From volume 80, a target of 30 becomes a delta of -50.
    ChangeVolume(std::clamp(volume, 0.0f, 100.0f) - m_Volume, time, delay);
}

void CBaseSound::SetPriority(int priority)
{
    if (priority != kKeep)
        m_Priority = std::max(priority, 0);
}

void CBaseSound::SetRepeatCount(int count)
{
    if (count != kKeep)
        m_RepeatCount = count < 0 ? -1 : count;
}

void CBaseSound::SetBalance(float balance, float time, float delay)
{
    if (balance == kKeep)
        return;
    const float target = std::clamp(balance, -1.0f, 1.0f);
    // An immediate set leaves m_BalanceChange alone: CSound::TakeActionEffect applies the deltas
    // of a running change through here, and resetting it would end that change after one frame.
    if (time == 0.0f && delay == 0.0f)
        m_Balance = target;
    else
        m_BalanceChange = CAction(target - m_Balance, time, delay);
}

void CBaseSound::SetSpeed(float speed)
{
    if (speed != kKeep)
        m_Speed = std::clamp(speed, 0.0f, 10.0f);
}

} // namespace zu::sound
