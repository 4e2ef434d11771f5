#pragma once
// What the game's music and ambient-sound players ask of the audio manager:
// play a declared sound, stop it, follow it, and set an audio group's volume;
// and what the options set besides, the volume of video playback. They reach
// the sound only through this interface, so that their state machines can be
// driven against a recording stand-in; GetAudioLink() is the link to the real
// one. The operations mean what the audio manager's operations of the same
// names mean (zu/core/AudioManager.h).
#include <cstdint>

namespace game {

class CAudioLink
{
public:
    // Given for a parameter of Play, these keep the sound's declared balance,
    // volume, priority, repeat count or speed.
    static constexpr float kDeclared = -2.0f;
    static constexpr int kDeclaredInt = -2;

    virtual ~CAudioLink() = default;

    // A new instance of a declared sound (-2 keeps a declared value); 0 when
    // the id is unknown or the sound may not start now.
    virtual uint32_t Play(const char* type, float balance, float volume, int priority, int repeat, float speed) = 0;
    virtual bool Stop(uint32_t instance, float fade) = 0;
    // Every live instance of the declared sound.
    virtual bool Stop(const char* type, float fade) = 0;
    virtual bool SetVolume(uint32_t instance, float volume, float time, float delay) = 0;
    virtual bool IsSound(uint32_t instance) const = 0;
    // The declared volume, 0 for an unknown id.
    virtual float GetVolume(const char* type) const = 0;
    // The declared length in ms: 0 for an unknown id, -1 for a declared
    // sound whose file is not loaded yet (it loads at its first play).
    virtual double GetLength(const char* type) const = 0;
    virtual void SetGroupVolume(const char* group, float volume) = 0;
    // The volume of video sound, 0 to 100 (zu::graphics::CVideoPlayer::SetVolume).
    virtual void SetVideoVolume(float volume) = 0;
};

// The link to zu::core::g_AudioManager::Instance(), which it reaches at each call.
CAudioLink& GetAudioLink();

} // namespace game
