/*
 * Forwards the game's sound requests to the audio manager, and the video volume to the video
 * player. The link holds no state of its own: Audio() looks the manager up at every call, so no
 * pointer to it is kept between calls. Callers get the one shared link from GetAudioLink() and see
 * only the CAudioLink interface.
 */
#include "game/AudioLink.h"

#include "zu/core/AudioManager.h"
#include "zu/graphics/VideoPlayer.h"

namespace game {

namespace {

class CAudioManagerLink final : public CAudioLink
{
public:
    uint32_t Play(const char* type, float balance, float volume, int priority, int repeat, float speed) override
    {
        return Audio().Play(type, balance, volume, priority, repeat, speed, "the game's music or background sounds");
    }
    bool Stop(uint32_t instance, float fade) override { return Audio().Stop(instance, fade); }
    bool Stop(const char* type, float fade) override { return Audio().Stop(type, fade); }
    bool SetVolume(uint32_t instance, float volume, float time, float delay) override
    {
        return Audio().SetVolume(instance, volume, time, delay);
    }
    bool IsSound(uint32_t instance) const override { return Audio().IsSound(instance); }
    float GetVolume(const char* type) const override { return Audio().GetVolume(type); }
    double GetLength(const char* type) const override { return Audio().GetLength(type); }
    void SetGroupVolume(const char* group, float volume) override { Audio().SetGroupVolume(group, volume); }
    void SetVideoVolume(float volume) override { zu::graphics::CVideoPlayer::SetVolume(volume); }

private:
    static zu::core::CAudioManager& Audio() { return zu::core::g_AudioManager::Instance(); }
};

} // namespace

CAudioLink& GetAudioLink()
{
    // Built at the first call and shared by every later one, so the reference stays valid until
    // static objects are destroyed.
    static CAudioManagerLink link;
    return link;
}

} // namespace game
