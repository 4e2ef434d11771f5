#include "zu/sound/Sound.h"

#include "zu/core/AudioManager.h"
#include "zu/sound/SoundSystem.h"
#include "zu/sound/SoundType.h"

#include <algorithm>

namespace zu::sound {

CSound::CSound(CSoundType& type) : CBaseSound(type), m_Type(&type), m_Channel(0), m_PauseCount(0) {}

CSound::~CSound()
{
    if (m_Channel != 0)
        g_BassDLL.ChannelStop(m_Channel);
}

void CSound::ChangeVolume(float delta, float time, float delay)
{
    CBaseSound::ChangeVolume(delta, time, delay);
    UpdateSound();
}

void CSound::SetPriority(int priority)
{
    CBaseSound::SetPriority(priority);
    UpdateSound();
}

void CSound::SetBalance(float balance, float time, float delay)
{
    CBaseSound::SetBalance(balance, time, delay);
    UpdateSound();
}

void CSound::SetSpeed(float speed)
{
    CBaseSound::SetSpeed(speed);
    UpdateSound();
}

bool CSound::Play(float balance, float volume, int priority, int repeat, float speed)
{
    if (m_Channel == 0)
        m_Channel = m_Type->CreateChannel();
    if (m_Channel == 0)
        return false;

    // Held paused while the call runs, so that no end is seen meanwhile.
    const int32_t pausesBefore = m_PauseCount;
    m_PauseCount = 1;

    // The file's own rate: the channel's frequency attribute already holds
    // speed times that rate after an earlier play, and reading it back would
    // scale the pitch again at every replay.
    ZA_ChannelInfo info{};
    if (g_BassDLL.ChannelGetInfo(m_Channel, &info) == 1 && info.frequency != 0)
        m_BaseFrequency = static_cast<float>(info.frequency);

    CBaseSound::SetBalance(balance, 0.0f, 0.0f);
    if (volume != kKeep)
        m_Volume = std::clamp(volume, 0.0f, 100.0f);
    CBaseSound::SetPriority(priority);
    CBaseSound::SetRepeatCount(repeat);
    CBaseSound::SetSpeed(speed);

    m_Type->IncPlayingCount();
    SendAttributes();
    // Set or cleared at every play: a stream's one channel serves every play of its type.
    g_BassDLL.ChannelFlags(m_Channel, m_RepeatCount == -1 ? ZA_FLAG_LOOP : 0, ZA_FLAG_LOOP);

    if (g_BassDLL.ChannelPlay(m_Channel, 1) != 1) {
        m_Type->DecPlayingCount();
        // Still paused as before: its pauses were counted out of the type's
        // plays, and a stop must not count it out again.
        m_PauseCount = pausesBefore;
        return false;
    }
    // A paused sound played again is no longer paused, and neither are its changes.
    for (int32_t i = 0; i < pausesBefore; ++i)
        PauseActions(false);
    m_PauseCount = 0;
    return true;
}

void CSound::SendAttributes()
{
    g_BassDLL.ChannelSetAttribute(m_Channel, ZA_ATTRIBUTE_FREQUENCY, m_Speed * m_BaseFrequency);
    g_BassDLL.ChannelSetAttribute(m_Channel, ZA_ATTRIBUTE_VOLUME, static_cast<float>(GetResultVolume()) / 100.0f);
    g_BassDLL.ChannelSetAttribute(m_Channel, ZA_ATTRIBUTE_PAN, m_Balance);
}

void CSound::UpdateSound()
{
    SendAttributes();
    CheckEnd();
}

int CSound::GetResultVolume() const
{
    const core::CAudioManager& manager = core::g_AudioManager::Instance();
    const float penalty = manager.GetTotalPriorityDecreaseEffect(m_Priority);
    const float group = manager.GetGroupVolume(m_Group);
    const float global = manager.GetGlobalVolume();
    const float result = global / 100.0f * (group / 100.0f * (penalty * m_Volume / 100.0f + m_Volume));
    // Written so that a result that is not a number counts as silence.
    if (!(result > 0.0f))
        return 0;
    if (result > 100.0f)
        return 100;
    return static_cast<int>(result);
}

void CSound::CheckEnd()
{
    if (m_PauseCount == 0 && g_BassDLL.ChannelIsActive(m_Channel) != ZA_ACTIVE_PLAYING)
        OnEnd();
}

void CSound::OnEnd()
{
    if (m_Dead) {
        Stop(0.0f);
        return;
    }
    if (m_RepeatCount != -1) {
        --m_RepeatCount;
        if (m_RepeatCount <= 0) {
            Stop(0.0f);
            return;
        }
    }
    m_Type->DecPlayingCount();
    // A replay that fails has nothing counted: the sound ends here instead of
    // trying again at every frame.
    if (!Play(kKeep, kKeep, kKeep, kKeep, kKeep))
        Die();
}

void CSound::Stop(float fadeTime)
{
    if (fadeTime != 0.0f) {
        m_StopTimer = CAction(0.0f, fadeTime, 0.0f);
        return;
    }
    // A paused sound was uncounted by its pause, a dead one by its end.
    if (!m_Dead && m_PauseCount == 0)
        m_Type->DecPlayingCount();
    Die();
}

void CSound::Die()
{
    if (m_Channel != 0)
        g_BassDLL.ChannelStop(m_Channel);
    m_Channel = 0;
    m_Dead = 1;
    SetRepeatCount(0);
}

void CSound::PauseActions(bool pause)
{
    for (CAction& change : m_VolumeChanges)
        change.Pause(pause);
    m_BalanceChange.Pause(pause);
}

void CSound::Pause()
{
    if (m_Channel == 0)
        return;
    // Only the first of nested pauses ends the play for the type's limits.
    if (m_PauseCount == 0)
        m_Type->DecPlayingCount();
    // The stop timer keeps running: a fading stop completes during a pause.
    PauseActions(true);
    ++m_PauseCount;
    g_BassDLL.ChannelPause(m_Channel);
}

void CSound::Resume()
{
    if (m_Channel == 0 || m_PauseCount <= 0)
        return;
    if (m_PauseCount == 1) {
        // The last resume plays again, within the type's count of plays; a
        // resume is no new start, so the delay between starts does not apply.
        if (!m_Type->CanPlayAnother()) {
            Stop(0.0f);
            return;
        }
        m_Type->ResumePlay();
    }
    PauseActions(false);
    --m_PauseCount;
    if (m_PauseCount == 0)
        g_BassDLL.ChannelPlay(m_Channel, 0);
}

void CSound::TakeActionEffect()
{
    bool changed = false;

    if (!m_VolumeChanges.empty()) {
        float sum = 0.0f;
        for (auto change = m_VolumeChanges.begin(); change != m_VolumeChanges.end();) {
            sum += change->GetDeltaValue();
            if (change->IsEnd())
                change = m_VolumeChanges.erase(change);
            else
                ++change;
        }
        ChangeVolume(sum, 0.0f, 0.0f);
        changed = true;
    }

    if (!m_BalanceChange.IsDead()) {
        const float delta = m_BalanceChange.GetDeltaValue();
        SetBalance(m_Balance + delta, 0.0f, 0.0f);
        if (m_BalanceChange.IsEnd())
            m_BalanceChange = CAction();
        changed = true;
    }

    if (!m_StopTimer.IsDead()) {
        m_StopTimer.GetDeltaValue();
        if (m_StopTimer.IsEnd()) {
            Stop(0.0f);
            return;
        }
    }

    if (changed)
        UpdateSound();
}

double CSound::GetPosition() const
{
    return g_BassDLL.ChannelBytesToSeconds(m_Channel, g_BassDLL.ChannelGetPosition(m_Channel, ZA_POSITION_BYTE)) *
           1000.0;
}

void CSound::SetPosition(float seconds)
{
    g_BassDLL.ChannelSetPosition(m_Channel, g_BassDLL.ChannelSecondsToBytes(m_Channel, seconds), ZA_POSITION_BYTE);
}

double CSound::GetLength() const
{
    return m_Type->GetLength();
}

void CSound::SetCurrentVolume(float volume)
{
    if (volume != kKeep)
        m_Volume = std::clamp(volume, 0.0f, 100.0f);
}

void CSound::Release()
{
    if (m_Channel != 0)
        g_BassDLL.ChannelStop(m_Channel);
    m_Channel = 0;
}

} // namespace zu::sound
