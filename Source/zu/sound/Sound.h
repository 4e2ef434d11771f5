#pragma once
// One playing instance of a declared sound, on one channel of the audio
// library. It starts with its type's parameters; the audio manager drives it
// once per frame (CheckEnd, TakeActionEffect) and removes it once it is dead.
#include "zu/sound/BaseSound.h"

#include "platform/audio/ZuAudio.h"

namespace zu::sound {

class CSoundType;

class CSound : public CBaseSound
{
public:
    // Takes the type's parameters; no channel until Play.
    explicit CSound(CSoundType& type);
    // Stops the channel.
    ~CSound() override;
    // A sound owns its channel.
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Each applies the base operation and then refreshes the channel.
    void ChangeVolume(float delta, float time, float delay) override;
    // Ignores -2; negative priorities become 0.
    void SetPriority(int priority) override;
    void SetBalance(float balance, float time, float delay) override;
    void SetSpeed(float speed) override;

    // Plays from the start with these parameters (-2 keeps one). False, with
    // nothing counted, when there is no channel or the library refuses to play.
    bool Play(float balance, float volume, int priority, int repeat, float speed);
    // fadeTime 0: stops now and the sound is dead; otherwise it is stopped
    // when fadeTime ms have passed (fading the volume is the caller's business).
    void Stop(float fadeTime);
    // Counted: each Pause needs a Resume before the channel plays again.
    void Pause();
    void Resume();
    bool IsPause() const { return m_PauseCount != 0; }

    // The end of the channel, while not paused: plays again while plays are left.
    void CheckEnd();
    void OnEnd();
    // Sends frequency, volume and pan to the channel, then CheckEnd.
    void UpdateSound();
    // One frame of the running volume and balance changes and of the stop timer.
    void TakeActionEffect();
    // Volume after the priority penalties, the group's and the global volume: 0..100.
    int GetResultVolume() const;

    // Milliseconds from the start.
    double GetPosition() const;
    void SetPosition(float seconds);
    double GetLength() const;
    // -2 keeps; else 0..100, at once.
    void SetCurrentVolume(float volume);
    bool ChannelEqual(ZA_Handle handle) const { return m_Channel == handle; }
    ZA_Handle GetChannel() const { return m_Channel; }
    // Stops the channel and forgets it.
    void Release();

    CSoundType& GetType() const { return *m_Type; }

private:
    void SendAttributes();
    // Counted pause of the running volume and balance changes.
    void PauseActions(bool pause);
    // The sound is over: dead, with no plays left.
    void Die();

    CSoundType* m_Type;
    ZA_Handle m_Channel;
    int32_t m_PauseCount;
};

} // namespace zu::sound
