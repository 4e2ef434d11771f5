/*
 * Forwards the sound requests of clip objects to the audio manager through a stateless adapter,
 * unless another player has been installed. Callers reach the current player through one file-wide
 * pointer, which is never null because clearing it selects the adapter again.
 */
#include "zu/misc/animation/ClipSoundPlayer.h"

#include "zu/core/AudioManager.h"

namespace zu::misc::anim {

namespace {

// Keeps the declared value of a Play parameter.
constexpr float kDeclared = -2.0f;

class CAudioManagerPlayer : public IClipSoundPlayer
{
public:
    int GetRepeatCount(const char* type) const override { return Audio().GetRepeatCount(type); }
    double GetLength(const char* type) const override { return Audio().GetLength(type); }
    uint32_t Play(const char* type) override
    {
        // The two integer parameters need the marker as an int, so -2.0f is cast to exactly -2.
        return Audio().Play(type, kDeclared, kDeclared, int(kDeclared), int(kDeclared), kDeclared,
                            "a clip's sound point (properties/clips.xml)");
    }
    double GetLength(uint32_t sound) const override { return Audio().GetLength(sound); }
    bool Stop(uint32_t sound, float fade) override { return Audio().Stop(sound, fade); }
    bool SetPosition(uint32_t sound, float seconds) override { return Audio().SetPosition(sound, seconds); }
    bool IsSound(uint32_t sound) const override { return Audio().IsSound(sound); }
    bool SetVolume(uint32_t sound, float volume, float time, float delay) override
    {
        return Audio().SetVolume(sound, volume, time, delay);
    }
    float GetMaxVolume(uint32_t sound) const override { return Audio().GetMaxVolume(sound); }
    bool Pause(uint32_t sound, bool pause) override { return Audio().Pause(sound, pause); }

private:
    // Looked up on every call, so building the static adapter doesn't touch the audio manager.
    static core::CAudioManager& Audio() { return core::g_AudioManager::Instance(); }
};

CAudioManagerPlayer s_AudioManagerPlayer;
IClipSoundPlayer* s_Player = &s_AudioManagerPlayer;

} // namespace

IClipSoundPlayer& GetClipSoundPlayer()
{
    return *s_Player;
}

void SetClipSoundPlayer(IClipSoundPlayer* player)
{
    // The replaced player is not deleted, and a reference fetched earlier still points to it.
    s_Player = player ? player : &s_AudioManagerPlayer;
}

} // namespace zu::misc::anim
