#pragma once
// The audio manager: the one entry point to sound for the whole program. It
// owns the declared sound types by id and the live sounds by a numeric id it
// hands out (1, 2, 3, ... never reused), keeps the group volumes, the global
// volume and the per-priority penalties, and drives every live sound once per
// frame. Depends on the sound layer (zu/sound) and the timer tree.
//
// Numbers: volumes 0..100, balance -1..1, speed 0..10, times in ms of the
// "AudioManager" group timer; positions are read in ms and set in seconds. In
// every Play, -2 for a parameter keeps the value the sound took from its type.
#include "zu/core/TimerWrapper.h"
#include "zu/misc/String.h"
#include "zu/sound/Sound.h"
#include "zu/sound/SoundDeclarationsLoader.h"
#include "zu/sound/SoundType.h"

#include <cstdint>
#include <map>
#include <string>

namespace zu::core {

// The application's debug level, which the audio manager reads every frame
// (3 and more writes the sound statistics). Until the application installs
// its own, the level is 0.
typedef unsigned (*DebugLevelSource)();
void SetAudioDebugLevelSource(DebugLevelSource source);
unsigned GetAudioDebugLevel();

class CAudioManager
{
public:
    typedef zu::String<char, 88> Name;
    typedef sound::CSoundDeclarationsLoader::SoundDesc SoundDesc;

    // Debug level from which the statistics are written.
    static constexpr unsigned kStatisticsDebugLevel = 3;
    // Milliseconds between two statistics files.
    static constexpr uint32_t kStatisticsInterval = 5000;

    CAudioManager();
    ~CAudioManager();
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // Whether the sounds are heard: false without the audio library or a
    // sound device (InitBASS), where every sound plays into silence.
    bool IsAudioAvailable() const { return m_AudioAvailable != 0; }
    // Sample types then load their file at their first play.
    void SetAllOnDemand(bool onDemand) { m_AllOnDemand = onDemand; }
    bool IsAllOnDemand() const { return m_AllOnDemand != 0; }
    CGroupTimer* GetParentTimer() const { return m_GroupTimer.Get(); }
    uint32_t GetNextId() { return ++m_IdCounter; }
    size_t GetSoundAmount() const { return m_Sounds.size(); }

    // Declares every record of the loader; a later record replaces an earlier one of the same id.
    void CreateSounds(const sound::CSoundDeclarationsLoader& loader);
    // Loads the record's file into the type and applies its parameters; false when the file fails.
    bool LoadItem(const SoundDesc& record, sound::CSoundType& type);
    void AddGroup(const Name& group);
    void UnloadAll();
    void UnloadAllOnDemandSounds();
    sound::CSoundType* GetItem(const char* id);
    bool IsSound(const char* id) const;
    const Name* GetItemId(const sound::CSoundType* type) const;

    // A live sound of the type; its id, or 0 when the type is undeclared,
    // over its limits, or cannot play. An undeclared type (not in the
    // declarations, or its file missing or not loading) is logged once per
    // id, naming the asker: who asked for the sound, as the game maker knows
    // it ("a script of the state \"main\"", "a clip's sound point").
    // Without a sound device a sound plays into silence: it has its id all
    // the same.
    uint32_t Play(const char* type, float balance, float volume, int priority, int repeat, float speed,
                  const char* asker = kEngineAsker);
    // The same with the sound placed in `group`.
    uint32_t Play(const char* type, const char* group, float balance, float volume, int priority, int repeat,
                  float speed, const char* asker = kEngineAsker);
    // The asker of the engine's own plays.
    static constexpr const char* kEngineAsker = "the engine";
    // Plays a live sound again from the start with new parameters.
    bool Play(uint32_t id, float balance, float volume, int priority, int repeat, float speed);

    // Fades the sound to silence over `fade` ms and stops it then.
    bool Stop(uint32_t id, float fade);
    // Stop(id, fade) for every live sound of the type.
    bool Stop(const char* type, float fade);
    void StopAll(float fade);
    // Stops the group's sounds after `fade` ms, without fading them.
    void StopGroup(const char* group, float fade);
    // Counted pauses.
    bool Pause(uint32_t id, bool pause);
    void PauseAll(bool pause);
    // Only the group's sounds whose paused state differs from the request.
    void Pause(const char* group, bool pause);

    // Live sounds: false, or 0, when no live sound has the id.
    bool SetVolume(uint32_t id, float volume, float time, float delay);
    bool ChangeVolume(uint32_t id, float delta, float time, float delay);
    bool SetBalance(uint32_t id, float balance, float time, float delay);
    bool SetSpeed(uint32_t id, float speed);
    bool SetRepeatCount(uint32_t id, int count);
    bool SetPriority(uint32_t id, int priority);
    float GetVolume(uint32_t id) const;
    // The volume of the sound's type.
    float GetMaxVolume(uint32_t id) const;
    float GetBalance(uint32_t id) const;
    float GetSpeed(uint32_t id) const;
    int GetRepeatCount(uint32_t id) const;
    int GetPriority(uint32_t id) const;
    double GetLength(uint32_t id) const;
    double GetPosition(uint32_t id) const;
    bool SetPosition(uint32_t id, float seconds);
    // A live entry exists (a dead one too, until the next Update removes it).
    bool IsSound(uint32_t id) const;

    // Types: the defaults of later plays; false, or 0, for an undeclared type.
    bool SetVolume(const char* type, float volume, float time, float delay);
    bool ChangeVolume(const char* type, float delta, float time, float delay);
    bool SetBalance(const char* type, float balance, float time, float delay);
    bool SetSpeed(const char* type, float speed);
    bool SetRepeatCount(const char* type, int count);
    bool SetPriority(const char* type, int priority);
    bool SetConcurrentSoundPlayDelay(const char* type, float ms);
    float GetVolume(const char* type) const;
    float GetBalance(const char* type) const;
    float GetSpeed(const char* type) const;
    int GetRepeatCount(const char* type) const;
    int GetPriority(const char* type) const;
    // 0 for an undeclared type; -1 for a type loaded on demand and not played
    // yet (or whose file failed to load), so a caller can tell "not known yet"
    // and ask a live sound of it instead.
    double GetLength(const char* type) const;

    void SetGlobalVolume(float volume);
    float GetGlobalVolume() const { return m_GlobalVolume; }
    void SetGroupVolume(const char* group, float volume);
    // 100 for a group never entered.
    float GetGroupVolume(const char* group) const;
    float GetGroupVolume(const Name& group) const;

    // While a priority has live sounds, its penalty (a percentage, negative is
    // quieter) applies to every lower priority.
    void SetPriorityPenalty(int priority, float percent);
    float GetTotalPriorityDecreaseEffect(int priority) const;
    void AddSoundToPriority(int priority);
    void DelSoundFromPriority(int priority);

    // Once per frame, after the time manager: removes dead sounds, drives the others.
    bool Update();

private:
    struct PriorityInfo
    {
        unsigned count = 0;
        float penalty = 0.0f;
    };

    sound::CSound* FindSound(uint32_t id);
    const sound::CSound* FindSound(uint32_t id) const;
    // The declared type of an id; null for a null, empty or unknown id.
    const sound::CSoundType* FindType(const char* id) const;
    // The type to play, or null after logging (once per id) why there is none.
    sound::CSoundType* FindTypeToPlay(const char* id, const char* asker);
    uint32_t StartSound(sound::CSoundType& type, const Name* group, float balance, float volume, int priority,
                        int repeat, float speed);
    // Refreshes every live sound, or those below a priority.
    void UpdateSound();
    void UpdateSound(int priority);
    void WriteStatistics();

    uint8_t m_AudioAvailable;
    float m_GlobalVolume;
    // Named, so a script can find and remove it: it then stands still.
    CGroupTimerWrapper m_GroupTimer;
    std::map<uint32_t, sound::CSound> m_Sounds;
    std::map<int, PriorityInfo> m_Priorities;
    std::map<Name, float> m_GroupVolumes;
    uint32_t m_IdCounter;
    std::map<Name, sound::CSoundType> m_Types;
    // Declarations CreateSounds dropped, by id: their file, and whether it is
    // missing (otherwise it did not load).
    struct DroppedDeclaration
    {
        std::string file;
        bool missing;
    };
    std::map<Name, DroppedDeclaration> m_Dropped;
    uint8_t m_AllOnDemand;

    // Statistics: when the last file was written, and the letter of the next.
    bool m_StatisticsStarted;
    uint32_t m_StatisticsTime;
    int8_t m_StatisticsLetter;
};

// The one audio manager, created on first use and never destroyed.
class g_AudioManager
{
public:
    static CAudioManager& Instance();
};

} // namespace zu::core
