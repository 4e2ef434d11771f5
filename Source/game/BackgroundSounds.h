#pragma once
// Ambient sounds of the place the player is in. Scripts register each sound
// once: a delay before its first start, an optional range of random pauses
// between starts, a loop flag, and a volume share per scene. A sound is heard
// only in the scenes that give it a share, at its declared volume times that
// share; a scene change (UpdateSoundsVolume) applies the new volumes at once,
// stopping the sounds without a share and bringing back the others.
//
// Each slot runs through waiting (its delay counts down by the frame's time
// step at every Update), playing (its instance is alive), between plays (a new
// pause is drawn, or without a pause range the slot finishes), muted (no
// audible share: it neither counts down nor restarts) and finished (removed
// by the next Update, later slots moving down). Scripts call Init, register
// their sounds and call Update once per frame; nothing in the engine calls it.
#include "zu/misc/String.h"

#include <array>
#include <cstdint>

#include <loki/Singleton.h>

namespace zu::core {
class CTimer;
}

namespace game {

class CAudioLink;

// One registered ambient sound.
struct Sound
{
    typedef zu::String<char, 88> Name;

    static constexpr int kMaxScenes = 45;

    struct SceneInfo
    {
        Name Scene;
        // 1 is the declared volume.
        float Share = 0.0f;
    };

    // The new scene count; a full table keeps its count and takes nothing.
    int InsertSceneInfo(const char* scene, float share);
    // The share of the first entry for the scene; 0 when none names it.
    float GetSceenVolume(const Name& scene) const;

    Name SoundId;
    std::array<SceneInfo, kMaxScenes> Scenes;
    int SceneCount = 0;
    // The declaration's volume (0 to 100), taken at registration.
    float Volume = 0.0f;
    // Countdown to the next start in ms; -1 when none runs.
    float Delay = -1.0f;
    float MinPause = -1.0f;
    float MaxPause = -1.0f;
    bool Loop = false;
    // The instance last started; 0 when none.
    uint32_t SoundInstance = 0;
    bool Muted = false;
    bool Finished = false;
};

class CBackgroundSounds
{
public:
    static constexpr int kMaxSounds = 60;

    // Bound to the real audio manager.
    CBackgroundSounds();
    // Bound to the given link, which must outlive the object.
    explicit CBackgroundSounds(CAudioLink& audio);
    // Removes the timer from the time manager; stops no sound.
    ~CBackgroundSounds();
    CBackgroundSounds(const CBackgroundSounds&) = delete;
    CBackgroundSounds& operator=(const CBackgroundSounds&) = delete;

    // Forgets every slot; sounds already playing go on.
    void Init();
    // The slot index of the new sound, -1 (logged) when the table is full.
    int InsertSound(const char* id, float delay, float minPause, float maxPause, bool loop);
    // An index outside the slots in use, or a slot's 46th scene, is logged and ignored.
    void AddSceneInfoToSound(int index, const char* scene, float share);
    // Makes the scene current and applies the new volumes at once.
    void UpdateSoundsVolume(const char* scene);
    // Counts the delays down, starts sounds, draws pauses, removes finished slots.
    void Update();
    // Starts the slot's sound at its volume for the current scene, or mutes it.
    void ReplaySound(int index);
    // Stops every instance of the sound and finishes its slots.
    void Stop(const char* id);

    CAudioLink* GetAudioManager() const { return m_AudioManager; }
    // Share of the current scene times the declared volume.
    float CalcSoundVolume(const Sound& sound) const;
    // low + r × (high − low), r from the framework's generator.
    static float RandomFloat(float low, float high);

    // For tests and tools.
    int GetSoundCount() const { return m_SoundCount; }
    const Sound* GetSound(int index) const { return IsSlot(index) ? &m_Sounds[index] : nullptr; }
    const Sound::Name& GetCurrentScene() const { return m_CurrentScene; }

private:
    bool IsSlot(int index) const { return index >= 0 && index < m_SoundCount; }
    // Logs a slot index that names no slot in use; false then.
    bool CheckSlot(int index, const char* operation) const;
    void RemoveFinished();

    CAudioLink* m_AudioManager;
    std::array<Sound, kMaxSounds> m_Sounds;
    int m_SoundCount;
    zu::core::CTimer* m_Timer;
    Sound::Name m_CurrentScene;
};

typedef Loki::SingletonHolder<CBackgroundSounds, Loki::CreateUsingNew, Loki::NoDestroy> g_BackgroundSounds;

} // namespace game
