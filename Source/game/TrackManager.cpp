/*
 * Runs the music of several track groups side by side and cross-fades between them by volume
 * alone. LoadOptions fills the groups from the settings, InitTracks then silences them all and
 * starts their loop tracks or play lists, and SetActiveGroup only records fades. Update does the
 * work over time: it moves the play lists on and turns the fades into group factors, so it must be
 * called regularly. Times all come from the manager's own timer, and a group's volume is the
 * overall volume times its factor.
 */
#include "game/TrackManager.h"

#include "game/AudioLink.h"
#include "zu/core/SettingsGroup.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/gui/ApplicationLink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

constexpr float kDeclared = CAudioLink::kDeclared;
constexpr int kDeclaredInt = CAudioLink::kDeclaredInt;
// The volume loop tracks start with; the group's audio volume does the rest.
constexpr float kLoopTrackVolume = 100.0f;

void LogRefused(const char* format, const char* id, int limit)
{
    zu::diag::g_Log::Instance().LogA("app", zu::diag::LogWarning, format, id, limit);
}

} // namespace

ChangeVolumeInfo::ChangeVolumeInfo(int group, float duration, float endTime, VolumeDirections direction)
    : GroupIndex(group), Duration(duration), EndTime(endTime), Direction(direction)
{
}

CTrackManager::CTrackManager() : CTrackManager(GetAudioLink()) {}

CTrackManager::CTrackManager(CAudioLink& audio)
    : m_Audio(audio), m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(nullptr)), m_GroupCount(0),
      m_FadeTime(kDefaultFadeTime), m_Volume(100.0f), m_GroupFactors{}, m_ActiveGroup(-1)
{
}

CTrackManager::~CTrackManager()
{
    m_Timer->Destroy();
}

int CTrackManager::GetTime() const
{
    return m_Timer->GetTime();
}

float CTrackManager::GetGroupFactor(int group) const
{
    return IsGroupIndex(group) ? m_GroupFactors[group] : 0.0f;
}

const GroupOptions* CTrackManager::GetGroup(int group) const
{
    // The pointer leads into the manager's own storage, and a later LoadOptions rewrites what it
    // shows.
    return IsGroupIndex(group) ? &m_Groups[group] : nullptr;
}

void CTrackManager::LoadOptions()
{
    const zu::gui::CApplicationLink* application = zu::gui::GetApplicationLink();
    // Without an application the empty group stands in, which loads no groups and keeps the fade
    // time.
    LoadOptions(application ? application->GetSettings() : zu::core::g_EmptyGroup);
}

void CTrackManager::LoadOptions(const zu::core::CSettingsGroup& root)
{
    const zu::core::CSettingsGroup& options = root.GetChild("Constants").GetChild("tracks_options");
    if (options.IsValue("fade_time")) {
        // An empty value means no fade at all; a malformed one is logged by
        // the settings reader and leaves the fade as it was, as does a value
        // that is no finite number (it would turn every volume into NaN).
        const std::string& text = options.GetValue("fade_time");
        float fade = m_FadeTime;
        if (text.empty())
            fade = 0.0f;
        else
            options.GetValue("fade_time", fade);
        if (std::isfinite(fade))
            m_FadeTime = fade;
        else
            zu::diag::g_Log::Instance().LogA("app", zu::diag::LogWarning,
                                             "tracks_options: fade_time \"%s\" ignored", text.c_str());
    }

    // A second load starts afresh: ids must name the groups loaded now.
    m_GroupIndexes.clear();
    m_GroupCount = 0;
    for (const zu::core::CSettingsGroup* child = options.GetFirstChildRef(); child;
         child = child->GetNextSiblingRef()) {
        if (child->GetId() != TrackId("track_group"))
            continue;
        if (m_GroupCount == kMaxGroups) {
            LogRefused("tracks_options: track group \"%s\" refused, at most %d groups", child->GetValue("id").c_str(),
                       kMaxGroups);
            // The walk goes on, so each surplus group is logged by its own id.
            continue;
        }
        GroupOptions& group = m_Groups[m_GroupCount];
        child->GetValue("id", group.Id);
        child->GetValue("loop_track", group.LoopTrack);
        group.TrackCount = 0;
        for (const zu::core::CSettingsGroup* track = child->GetFirstChildRef(); track;
             track = track->GetNextSiblingRef()) {
            if (group.TrackCount == kMaxTracks) {
                LogRefused("tracks_options: track group \"%s\" keeps its first %d tracks, the others are refused",
                           group.Id.c_str(), kMaxTracks);
                break;
            }
            TrackInfo& info = group.Tracks[group.TrackCount++];
            track->GetValue("track", info.Track);
            track->GetValue("pre_track", info.PreTrack);
            track->GetValue("type", info.Type);
        }
        // A repeated id keeps the first group; the later one has its slot but no name.
        m_GroupIndexes.emplace(group.Id, m_GroupCount);
        ++m_GroupCount;
    }
}

void CTrackManager::InitTracks()
{
    // With all factors at 0 the groups play unheard until SetActiveGroup and the updates after it
    // raise one.
    m_GroupFactors.fill(0.0f);
    m_ActiveGroup = -1;
    for (int index = 0; index < m_GroupCount; ++index) {
        GroupOptions& group = m_Groups[index];
        for (int track = 0; track < group.TrackCount; ++track) {
            const TrackInfo& info = group.Tracks[track];
            const uint32_t pre =
                m_Audio.Play(info.PreTrack.c_str(), kDeclared, kDeclared, kDeclaredInt, kDeclaredInt, kDeclared);
            const uint32_t main =
                m_Audio.Play(info.Track.c_str(), kDeclared, kDeclared, kDeclaredInt, kDeclaredInt, kDeclared);
            m_Audio.Stop(pre, 0.0f);
            m_Audio.Stop(main, 0.0f);
        }
        // Update refills an empty play list only for a started group, so no play list begins by
        // itself before this.
        group.Started = true;
        ApplyGroupVolume(index);
        if (!group.LoopTrack.empty())
            m_Audio.Play(group.LoopTrack.c_str(), kDeclared, kLoopTrackVolume, kDeclaredInt, kDeclaredInt, kDeclared);
        else
            ReplayGroupByIndex(index);
    }
}

int CTrackManager::GetGroupIndexById(const TrackId& id) const
{
    const auto found = m_GroupIndexes.find(id);
    return found == m_GroupIndexes.end() ? -1 : found->second;
}

void CTrackManager::ReplayGroup(const TrackId& id)
{
    const int group = GetGroupIndexById(id);
    if (group != -1)
        ReplayGroupByIndex(group);
}

void CTrackManager::ReplayGroupByIndex(int index)
{
    if (!IsGroupIndex(index))
        return;
    GroupOptions& group = m_Groups[index];
    if (!group.LoopTrack.empty())
        return;
    // Only entries that were started hold a sound to stop, and this must happen before the list
    // that keeps their ids is cleared.
    for (const TrackToPlay& entry : group.PlayList)
        if (entry.Playing)
            m_Audio.Stop(static_cast<uint32_t>(entry.SoundId), 0.0f);
    group.PlayList.clear();
    // Each track is given the one before it as its predecessor; the first gets -1, so no pre-track
    // comes ahead of it.
    for (int track = 0; track < group.TrackCount; ++track)
        AddTrack(index, track - 1, track);
}

void CTrackManager::AddTrack(int index, int previous, int track)
{
    if (!IsGroupIndex(index))
        return;
    GroupOptions& group = m_Groups[index];
    if (group.TrackCount == 0)
        return;
    // -1 asks for a random track. The count was checked above, as a remainder by 0 is undefined.
    if (track == -1)
        track = std::rand() % group.TrackCount;
    if (track < 0 || track >= group.TrackCount)
        return;
    // An unusable previous index counts as no predecessor and does not refuse the track.
    if (previous < 0 || previous >= group.TrackCount)
        previous = -1;

    const TrackInfo& info = group.Tracks[track];
    // The pre-track leads in only where the type changes: after a track of type A, one of type B
    // queues two entries, while another of type A queues one.
    if (previous != -1 && previous != track && info.Type != group.Tracks[previous].Type) {
        TrackToPlay pre;
        pre.TrackIndex = track;
        pre.SoundName = info.PreTrack;
        group.PlayList.push_back(pre);
    }
    TrackToPlay entry;
    entry.TrackIndex = track;
    entry.SoundName = info.Track;
    group.PlayList.push_back(entry);
}

void CTrackManager::Update()
{
    // One reading of the clock serves the whole pass, so play lists and fades move on by the same
    // time.
    const int now = m_Timer->GetTime();
    for (int group = 0; group < m_GroupCount; ++group)
        if (m_Groups[group].LoopTrack.empty())
            AdvancePlayList(group, now);
    AdvanceFades(now);
}

void CTrackManager::AdvancePlayList(int index, int now)
{
    GroupOptions& group = m_Groups[index];
    std::list<TrackToPlay>& list = group.PlayList;
    if (list.empty()) {
        if (group.Started)
            ReplayGroupByIndex(index);
        return;
    }
    // Goes round again after an entry ends, so the next one starts in the same update. An entry
    // ending at 5000 is kept at 5000 and dropped at 5001, when its successor starts and gets an
    // end time counted from that moment.
    for (;;) {
        TrackToPlay& head = list.front();
        if (head.EndTime == -1.0 || head.EndTime >= now) {
            if (!head.Playing) {
                head.SoundId = static_cast<int32_t>(
                    m_Audio.Play(head.SoundName.c_str(), kDeclared, kDeclared, kDeclaredInt, kDeclaredInt, kDeclared));
                head.Playing = true;
                // No length is known for an unknown sound or a file that did
                // not load (-1): the entry then ends at the clock's next step.
                // Reading that as 0 also keeps the end time clear of -1, which
                // marks an entry that has not started.
                const double length = std::max(0.0, m_Audio.GetLength(head.SoundName.c_str()));
                head.EndTime = now + length;
            }
            return;
        }
        if (head.Playing)
            m_Audio.Stop(static_cast<uint32_t>(head.SoundId), 0.0f);
        list.pop_front();
        // Drawing while one entry is left keeps a successor queued, and passing that entry's index
        // lets AddTrack decide on a pre-track. From three entries, the first drop leaves two and
        // draws nothing; the second leaves one and draws.
        if (list.size() <= 1)
            AddTrack(index, list.empty() ? -1 : list.front().TrackIndex, -1);
        // A group without tracks has nothing to draw from.
        if (list.empty())
            return;
    }
}

void CTrackManager::AdvanceFades(int now)
{
    for (auto change = m_VolumeChanges.begin(); change != m_VolumeChanges.end();) {
        ChangeVolumeInfo& info = change->second;
        // The share still to go, held in 0..1: a fade of no length (or a
        // negative one) is complete at once, and a reversed fade whose end
        // had passed cannot overshoot.
        float left = 0.0f;
        if (info.Duration > 0.0)
            left = std::clamp(static_cast<float>((info.EndTime - now) / info.Duration), 0.0f, 1.0f);
        // With a duration of 2000, an end at 5000 and now at 4500, 0.25 is left: a rising group
        // stands at 0.75, a falling one at 0.25.
        m_GroupFactors[info.GroupIndex] = info.Direction == VolumeDirectionUp ? 1.0f - left : left;
        ApplyGroupVolume(info.GroupIndex);
        // At the end time itself the factor is already final, and the entry goes in a later
        // update. Only a completed rise makes a group active, so m_ActiveGroup stays -1 during a
        // switch.
        if (now > info.EndTime) {
            if (info.Direction == VolumeDirectionUp)
                m_ActiveGroup = info.GroupIndex;
            // erase returns the following entry, so the iterator is advanced by hand only in the
            // other branch.
            change = m_VolumeChanges.erase(change);
        } else {
            ++change;
        }
    }
}

void CTrackManager::SetActiveGroup(const TrackId& id)
{
    const int next = GetGroupIndexById(id);
    if (next == m_ActiveGroup)
        return;
    if (m_ActiveGroup != -1) {
        // The old group falls while the new one rises over the same time. Clearing m_ActiveGroup
        // marks the switch as under way, so a further call takes the reversing path below.
        InsertVolumeChange(m_ActiveGroup, m_FadeTime, VolumeDirectionDown);
        m_ActiveGroup = -1;
        if (next != -1)
            InsertVolumeChange(next, m_FadeTime, VolumeDirectionUp);
        return;
    }

    // A switch is under way: turn the running fades round from where they are.
    const float now = static_cast<float>(m_Timer->GetTime());
    const auto pending = m_VolumeChanges.find(next);
    ChangeVolumeInfo* change = pending == m_VolumeChanges.end() ? nullptr : &pending->second;
    if (change && change->Direction == VolumeDirectionUp)
        return;
    // If the wanted group has a fade here it is a falling one, so this loop leaves it alone and it
    // is turned upwards below. With no fades at all, as at the first activation, the new group
    // simply fades in.
    for (auto& [group, info] : m_VolumeChanges)
        if (info.Direction == VolumeDirectionUp)
            ReverseChange(info, VolumeDirectionDown, now);
    if (change)
        ReverseChange(*change, VolumeDirectionUp, now);
    else if (next != -1)
        InsertVolumeChange(next, m_FadeTime, VolumeDirectionUp);
}

void CTrackManager::ReverseChange(ChangeVolumeInfo& change, VolumeDirections direction, float now)
{
    // The time already spent becomes the time still to go, which keeps the volume from jumping. A
    // rise of 1000 ending at 5000 and turned at 4300 has 700 left and stands at 0.3; the fall then
    // ends at 4300 + 1000 - 700 = 4600, and 300 of 1000 left gives 0.3 again.
    const float remaining = static_cast<float>(change.EndTime) - now;
    change.Direction = direction;
    change.EndTime = now + static_cast<float>(change.Duration) - remaining;
}

void CTrackManager::InsertVolumeChange(int group, float duration, VolumeDirections direction)
{
    if (!IsGroupIndex(group))
        return;
    const float now = static_cast<float>(m_Timer->GetTime());
    m_VolumeChanges.emplace(group, ChangeVolumeInfo(group, duration, now + duration, direction));
}

void CTrackManager::SetVolume(float volume)
{
    // Fade factors are untouched, so a change during a fade takes effect at once and the fade
    // carries on from the same share.
    m_Volume = volume;
    for (int group = 0; group < m_GroupCount; ++group)
        ApplyGroupVolume(group);
}

void CTrackManager::ApplyGroupVolume(int group)
{
    // An overall volume of 80 with a factor of 0.25 gives the group 20.
    m_Audio.SetGroupVolume(m_Groups[group].Id.c_str(), m_Volume * m_GroupFactors[group]);
}

} // namespace game
