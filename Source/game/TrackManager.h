#pragma once
// The game's music. Up to five track groups from the constants'
// "tracks_options" play all the time, each into the audio group named by its
// id; one group at a time is audible, and a switch cross-fades the audio-group
// volumes linearly. A group is a loop group (one sound started once and left
// running) or a play list of up to ten tracks: every track once in file
// order, then tracks drawn at random, a track of another type than the one
// before it preceded by its transition sound (its pre-track). Tracks follow
// one another by their declared lengths on the manager's own clock, a timer
// under the time manager's root, so pausing the game pauses the music's
// progress too. The options' music volume scales every group.
//
// The application loads the options at start and calls Update once per
// frame; scripts start the music (InitTracks), choose the audible group
// (SetActiveGroup) and restart play lists (ReplayGroup).
#include "zu/misc/String.h"

#include <array>
#include <list>
#include <map>

#include <loki/Singleton.h>

namespace zu::core {
class CSettingsGroup;
class CTimer;
} // namespace zu::core

namespace game {

class CAudioLink;

typedef zu::String<char, 88> TrackId;

// One track of a group: sound ids and a free type label compared for equality.
struct TrackInfo
{
    TrackId PreTrack;
    TrackId Track;
    TrackId Type;
};

// One entry of a play list: a track or the pre-track before it.
struct TrackToPlay
{
    bool Playing = false;
    // The sound instance while playing; -1 before it started.
    int32_t SoundId = -1;
    int TrackIndex = -1;
    // On the manager's clock, in ms; -1 before it started.
    double EndTime = -1.0;
    TrackId SoundName;
};

struct GroupOptions
{
    // In playing order; the head plays or is about to.
    std::list<TrackToPlay> PlayList;
    // The group's id, also the name of its audio group.
    TrackId Id;
    // Empty for a play-list group.
    TrackId LoopTrack;
    std::array<TrackInfo, 10> Tracks;
    int TrackCount = 0;
    // Set by InitTracks: from then on an empty play list is refilled.
    bool Started = false;
};

enum VolumeDirections
{
    // The group's share falls from 1 to 0.
    VolumeDirectionDown = 0,
    // It rises from 0 to 1.
    VolumeDirectionUp = 1,
};

// One running cross-fade of a group.
struct ChangeVolumeInfo
{
    ChangeVolumeInfo(int group, float duration, float endTime, VolumeDirections direction);

    int GroupIndex;
    double Duration;
    // On the manager's clock, in ms.
    double EndTime;
    VolumeDirections Direction;
};

class CTrackManager
{
public:
    // The tables' sizes: surplus groups and tracks in the settings are
    // refused with a log line.
    static constexpr int kMaxGroups = 5;
    static constexpr int kMaxTracks = 10;
    // Cross-fade length until the settings give one.
    static constexpr float kDefaultFadeTime = 1000.0f;

    // On the real audio manager.
    CTrackManager();
    // On the given link, which must outlive the manager.
    explicit CTrackManager(CAudioLink& audio);
    // Frees the lists and removes the clock from the time manager; stops no sound.
    ~CTrackManager();
    CTrackManager(const CTrackManager&) = delete;
    CTrackManager& operator=(const CTrackManager&) = delete;

    // Reads the groups from Constants/tracks_options of the application's
    // settings (nothing when no application is linked).
    void LoadOptions();
    // The same from a settings root.
    void LoadOptions(const zu::core::CSettingsGroup& root);

    // Silences every group, starts and stops every track once (so that sounds
    // loaded on demand are loaded and their lengths known), starts the loop
    // tracks and fills the play lists.
    void InitTracks();
    // Cross-fades to the group; an unknown id fades the active group out.
    void SetActiveGroup(const TrackId& id);
    // Restarts the group's play list from its first track.
    void ReplayGroup(const TrackId& id);
    // Once per frame: advances the play lists and the fades.
    void Update();
    // The music volume (0 to 100), applied to every group at once.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }

    // -1 for an unknown id.
    int GetGroupIndexById(const TrackId& id) const;
    void ReplayGroupByIndex(int group);
    // Appends `index` (drawn at random when -1) to the group's play list,
    // after its pre-track when its type differs from that of `previous`.
    void AddTrack(int group, int previous, int index);
    // Records a fade of the group unless it already has one.
    void InsertVolumeChange(int group, float duration, VolumeDirections direction);

    // For tests and tools.
    int GetGroupCount() const { return m_GroupCount; }
    float GetFadeTime() const { return m_FadeTime; }
    int GetActiveGroup() const { return m_ActiveGroup; }
    float GetGroupFactor(int group) const;
    const GroupOptions* GetGroup(int group) const;
    int GetTime() const;

private:
    bool IsGroupIndex(int group) const { return group >= 0 && group < m_GroupCount; }
    void ApplyGroupVolume(int group);
    // Plays the head entries whose time has come and drops the finished ones.
    void AdvancePlayList(int group, int now);
    void AdvanceFades(int now);
    // Turns a running fade round so that it goes back from where it is.
    static void ReverseChange(ChangeVolumeInfo& change, VolumeDirections direction, float now);

    CAudioLink& m_Audio;
    zu::core::CTimer* m_Timer;
    int m_GroupCount;
    float m_FadeTime;
    float m_Volume;
    std::array<float, kMaxGroups> m_GroupFactors;
    std::array<GroupOptions, kMaxGroups> m_Groups;
    std::map<TrackId, int> m_GroupIndexes;
    int m_ActiveGroup;
    std::map<int, ChangeVolumeInfo> m_VolumeChanges;
};

// Destroyed at exit with the program's other statics.
typedef Loki::SingletonHolder<CTrackManager, Loki::CreateUsingNew> g_TrackManager;

} // namespace game
