#pragma once
// What clip objects ask of the audio manager when their key points start
// sounds, and nothing more. The audio manager answers by default; tests put a
// recorder in its place, so that the sounds a timeline starts can be checked
// without an audio device.
#include <cstdint>

namespace zu::misc::anim {

class IClipSoundPlayer
{
public:
    virtual ~IClipSoundPlayer() = default;

    // Of a declared sound type.
    virtual int GetRepeatCount(const char* type) const = 0;
    // ms; -1 for a type not loaded yet.
    virtual double GetLength(const char* type) const = 0;
    // A live sound of the type with its declared balance, volume, priority,
    // repeat count and speed; 0 when it cannot play.
    virtual uint32_t Play(const char* type) = 0;

    // Of a live sound.
    virtual double GetLength(uint32_t sound) const = 0;
    virtual bool Stop(uint32_t sound, float fade) = 0;
    virtual bool SetPosition(uint32_t sound, float seconds) = 0;
    virtual bool IsSound(uint32_t sound) const = 0;
    virtual bool SetVolume(uint32_t sound, float volume, float time, float delay) = 0;
    virtual float GetMaxVolume(uint32_t sound) const = 0;
    virtual bool Pause(uint32_t sound, bool pause) = 0;
};

// The player clip objects use now.
IClipSoundPlayer& GetClipSoundPlayer();
// Replaces it; null puts the audio manager back. The player must outlive its use.
void SetClipSoundPlayer(IClipSoundPlayer* player);

} // namespace zu::misc::anim
