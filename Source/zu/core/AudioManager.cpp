/*
 * Plays the game's sounds by name and keeps track of the ones that are live. Declarations are
 * loaded into stored types; playing a name finds its type, starts a sound that refers to it and
 * hands back a number, with 0 meaning that nothing started. Later calls steer one sound by that
 * number, or a declared type by its name. Live sounds are counted by priority, so that higher
 * priorities can weaken lower ones, and global, group and penalty changes make the affected sounds
 * refresh. Update has to be called regularly, because it removes dead sounds and takes them out of
 * the counts.
 */
#include "zu/core/AudioManager.h"

#include "zu/core/TimeManager.h"
#include "zu/diag/LogOnce.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/Time.h"
#include "zu/sound/SoundSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

namespace zu::core {

using sound::CSound;
using sound::CSoundType;

namespace {

// The default source, so that the level can be asked before another one is set.
unsigned NoDebugLevel()
{
    return 0;
}

DebugLevelSource g_DebugLevelSource = &NoDebugLevel;

// Ids and group names longer than a Name holds are refused rather than cut,
// so that a long name never reaches a different sound or group.
bool ToName(const char* text, CAudioManager::Name& out)
{
    // The length scan stops one character past the limit, which is enough to tell that a text is
    // too long. Null is refused, but an empty text passes and gives an empty name; callers that
    // need a real name test for that themselves.
    if (!text || strnlen(text, CAudioManager::Name::kMaxLength + 1) > CAudioManager::Name::kMaxLength)
        return false;
    out = text;
    return true;
}

// Applies an operation to a live sound or a declared type; false when there is none.
template <typename Object, typename Operation>
bool Apply(Object* object, Operation operation)
{
    // The operation runs only on an existing object, so callers can pass a failed lookup straight
    // in and return the result as "was it found".
    if (object)
        operation(*object);
    return object != nullptr;
}

// Reads a value of a live sound or a declared type; `none` when there is none.
template <typename Object, typename Value, typename Getter>
Value Read(const Object* object, Value none, Getter get)
{
    // The type of `none` also fixes the result type, which is why callers write 0.0f, 0.0 or 0 to
    // match their getter.
    return object ? get(*object) : none;
}

} // namespace

void SetAudioDebugLevelSource(DebugLevelSource source)
{
    // Null restores the default source, so the pointer can always be called without a check.
    g_DebugLevelSource = source ? source : &NoDebugLevel;
}

unsigned GetAudioDebugLevel()
{
    return g_DebugLevelSource();
}

CAudioManager& g_AudioManager::Instance()
{
    // Made on first use and held by pointer, so the end of the program does not run its destructor
    // by itself; that happens only on an explicit delete.
    static CAudioManager* manager = new CAudioManager();
    return *manager;
}

// Takes the group timer from the time manager, which is therefore created no later than this
// object. Pauses counted by that timer are applied to sounds started later.
CAudioManager::CAudioManager()
    : m_AudioAvailable(0), m_GlobalVolume(100.0f),
      m_GroupTimer(g_TimeManager::Instance().AttachGroupTimer("AudioManager", nullptr)), m_IdCounter(0),
      m_AllOnDemand(1), m_StatisticsStarted(false), m_StatisticsTime(0), m_StatisticsLetter('A')
{
    // A failed start of the library leaves only this flag at 0; the manager still exists and its
    // lookups still work.
    m_AudioAvailable = sound::InitBASS() ? 1 : 0;
}

CAudioManager::~CAudioManager()
{
    StopAll(0.0f);
    // Sounds and types hold timers under the group timer, and sounds point at their types.
    m_Sounds.clear();
    m_Types.clear();
    // The library goes only after the sounds and types that use it have been destroyed.
    sound::FreeBASS();
    m_GroupTimer.Reset(nullptr);
}

// Loads each declaration into a local type first and stores it only on success. A failed reload of
// an id that is already stored therefore leaves the earlier type in use.
void CAudioManager::CreateSounds(const sound::CSoundDeclarationsLoader& loader)
{
    const SoundDesc* records = loader.GetRecords();
    const uint32_t count = loader.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        // Copied out of the block, which may be a read-only mapping.
        const Name id = records[i].id;
        CSoundType type;
        if (!LoadItem(records[i], type)) {
            // Types never free their handle themselves; a load may fail after making one.
            type.FreeHandle();
            // Without the audio library no declaration loads: that is no fault of the data.
            if (sound::IsAudioLibraryLoaded()) {
                const std::string file = records[i].file.c_str();
                // Remembers why the sound is absent, missing file or failed load, so that a later
                // request to play it can report the cause.
                m_Dropped[id] = DroppedDeclaration{file, !g_GamePack::Instance().Access(file.c_str())};
            }
            continue;
        }
        // A declaration that loads now cancels an earlier failure under the same id.
        m_Dropped.erase(id);
        const auto found = m_Types.find(id);
        if (found == m_Types.end()) {
            m_Types.emplace(id, type);
        } else {
            // The old handle must be freed before it is overwritten, as nothing else holds it.
            // Assigning into the entry, rather than erasing and inserting, keeps its address, by
            // which live sounds are matched to their type.
            found->second.FreeHandle();
            found->second = type;
        }
    }
}

// Fills a type from its record. Nothing but the load itself can fail, and the caller frees the
// handle in that case.
bool CAudioManager::LoadItem(const SoundDesc& record, CSoundType& type)
{
    // While m_AllOnDemand is set, as the constructor does, the record's own flag makes no
    // difference.
    const bool onDemand = m_AllOnDemand || (record.flags & sound::CSoundDeclarationsLoader::kLoadOnDemand);
    if (!type.Load(record.file.c_str(), record.maxConcurrent, onDemand))
        return false;
    const Name group = record.group;
    AddGroup(group);
    type.SetGroup(group);
    // The two zeros are time and delay: a declared value applies at once, without a fade.
    type.SetBalance(record.balance, 0.0f, 0.0f);
    type.SetVolume(record.volume, 0.0f, 0.0f);
    type.SetPriority(record.priority);
    type.SetRepeatCount(record.repeat);
    type.SetConcurrentSoundPlayDelay(record.concurrentDelay);
    type.SetSpeed(record.speed);
    return true;
}

void CAudioManager::AddGroup(const Name& group)
{
    // emplace leaves an existing entry alone, so a group volume of 30 set before the declarations
    // load is still 30 afterwards; only a new group starts at 100.
    m_GroupVolumes.emplace(group, 100.0f);
}

// Forgets sounds, types and failed declarations, but keeps the group volumes and priority
// penalties for the next load.
void CAudioManager::UnloadAll()
{
    // A sound cannot outlive its type: the live ones go first.
    m_Sounds.clear();
    // The sounds were cleared without being counted out one by one, so the counts are zeroed here;
    // otherwise penalties would go on weakening new sounds for ones that are gone.
    for (auto& [priority, info] : m_Priorities)
        info.count = 0;
    // The stored types are the only holders of their handles.
    for (auto& [id, type] : m_Types)
        type.FreeHandle();
    m_Types.clear();
    m_Dropped.clear();
}

void CAudioManager::UnloadAllOnDemandSounds()
{
    for (auto& [id, type] : m_Types)
        type.UnloadIfOnDemand();
}

// A null, empty or overlong id counts as not found, so callers need only one test.
const CSoundType* CAudioManager::FindType(const char* id) const
{
    Name name;
    if (!ToName(id, name) || name.empty())
        return nullptr;
    const auto found = m_Types.find(name);
    return found == m_Types.end() ? nullptr : &found->second;
}

CSoundType* CAudioManager::GetItem(const char* id)
{
    // The lookup is written once, in the const version; the cast is sound because this object is
    // not const here.
    return const_cast<CSoundType*>(FindType(id));
}

bool CAudioManager::IsSound(const char* id) const
{
    return FindType(id) != nullptr;
}

// Searches by address through all stored types, so a copy of a type is not recognised and gives
// null.
const CAudioManager::Name* CAudioManager::GetItemId(const CSoundType* type) const
{
    for (const auto& [id, stored] : m_Types)
        if (&stored == type)
            return &id;
    return nullptr;
}

CSound* CAudioManager::FindSound(uint32_t id)
{
    const auto found = m_Sounds.find(id);
    return found == m_Sounds.end() ? nullptr : &found->second;
}

const CSound* CAudioManager::FindSound(uint32_t id) const
{
    const auto found = m_Sounds.find(id);
    return found == m_Sounds.end() ? nullptr : &found->second;
}

// Finds the type for a play request and, when there is none, reports the reason and who asked. The
// log key holds the sound's name, so a sound requested repeatedly does not fill the log.
CSoundType* CAudioManager::FindTypeToPlay(const char* id, const char* asker)
{
    CSoundType* const declared = GetItem(id);
    // Without the audio library nothing is declared, and the library's one line said why.
    if (declared || !id || id[0] == '\0' || !sound::IsAudioLibraryLoaded())
        return declared;
    // The id is cut to one character past the limit for the message, which bounds the text however
    // long the caller's string is.
    const std::string text(id, strnlen(id, Name::kMaxLength + 1));
    const std::string key = "sound " + text;
    Name name;
    // An overlong id cannot have been stored, so it is treated as never declared.
    const auto dropped = ToName(id, name) ? m_Dropped.find(name) : m_Dropped.end();
    if (dropped == m_Dropped.end())
        diag::LogOnceA(key, "sound", diag::LogError,
                       "sound \"%s\" is not declared in properties/sounds.xml; %s asked to play it", text.c_str(),
                       asker);
    else
        diag::LogOnceA(key, "sound", diag::LogError,
                       "sound \"%s\" is declared in properties/sounds.xml but its file \"%s\" %s; %s asked to play it",
                       text.c_str(), dropped->second.file.c_str(),
                       dropped->second.missing ? "is missing" : "did not load", asker);
    return nullptr;
}

// Returns the new sound's number, or 0 if the type is unknown, may not play now or fails to start.
// The sound keeps the group it was created with.
uint32_t CAudioManager::Play(const char* type, float balance, float volume, int priority, int repeat, float speed,
                             const char* asker)
{
    CSoundType* declared = FindTypeToPlay(type, asker);
    if (!declared || !declared->CanPlay())
        return 0;
    return StartSound(*declared, nullptr, balance, volume, priority, repeat, speed);
}

uint32_t CAudioManager::Play(const char* type, const char* group, float balance, float volume, int priority,
                             int repeat, float speed, const char* asker)
{
    // With a null group this stays as constructed and is still handed on, so the sound's group is
    // replaced even then; the overload without a group leaves it alone.
    Name groupName;
    if (group && !ToName(group, groupName))
        return 0;
    CSoundType* declared = FindTypeToPlay(type, asker);
    if (!declared || !declared->CanPlay())
        return 0;
    return StartSound(*declared, &groupName, balance, volume, priority, repeat, speed);
}

// Creates the sound inside the map, starts it, and counts it under its priority only once it
// plays.
uint32_t CAudioManager::StartSound(CSoundType& type, const Name* group, float balance, float volume, int priority,
                                   int repeat, float speed)
{
    const uint32_t id = GetNextId();
    // Built in place from its parts, so the sound is constructed in its final position and never
    // copied or moved there.
    const auto entry = m_Sounds.emplace(std::piecewise_construct, std::forward_as_tuple(id),
                                        std::forward_as_tuple(type)).first;
    CSound& sound = entry->second;
    if (group)
        sound.SetGroup(*group);
    // A sound that cannot play is not kept: it was never counted as playing.
    if (!sound.Play(balance, volume, priority, repeat, speed)) {
        // The number is used up even though the sound is dropped; the caller gets 0.
        m_Sounds.erase(entry);
        return 0;
    }
    // Started during a pause of the sounds' timers, it starts paused as deep.
    for (unsigned pauses = m_GroupTimer->GetTotalPauseCount(); pauses > 0; --pauses)
        sound.Pause();
    // Asks the sound for its priority rather than using the argument, since the counts must agree
    // with what the sound reports when it is removed.
    AddSoundToPriority(sound.GetPriority());
    return id;
}

// Replays an existing sound under its old number. It stays counted even if the play fails, because
// it remains in the map until Update removes it.
bool CAudioManager::Play(uint32_t id, float balance, float volume, int priority, int repeat, float speed)
{
    CSound* sound = FindSound(id);
    // A dead sound waits only for its removal, which would not count its new play out.
    if (!sound || sound->IsDead())
        return false;
    // The priority may change with the play; the counts follow it.
    const int before = sound->GetPriority();
    // Counted out under the old priority before the play can change it; afterwards the old number
    // could no longer be read from the sound.
    DelSoundFromPriority(before);
    const bool played = sound->Play(balance, volume, priority, repeat, speed);
    AddSoundToPriority(sound->GetPriority());
    return played;
}

bool CAudioManager::Stop(uint32_t id, float fade)
{
    CSound* sound = FindSound(id);
    if (!sound)
        return false;
    // Lowers the volume to 0 over the same time that the stop takes, so the sound fades out
    // instead of being cut.
    SetVolume(id, 0.0f, fade, 0.0f);
    sound->Stop(fade);
    return true;
}

bool CAudioManager::Stop(const char* type, float fade)
{
    const CSoundType* declared = FindType(type);
    if (!declared)
        return false;
    // Stopping does not erase entries, which is left to Update, so the loop may call Stop while it
    // walks the map.
    for (auto& [id, sound] : m_Sounds)
        if (&sound.GetType() == declared)
            Stop(id, fade);
    return true;
}

void CAudioManager::StopAll(float fade)
{
    for (auto& [id, sound] : m_Sounds)
        Stop(id, fade);
}

void CAudioManager::StopGroup(const char* group, float fade)
{
    Name name;
    if (!ToName(group, name))
        return;
    for (auto& [id, sound] : m_Sounds)
        if (sound.GetGroup() == name)
            sound.Stop(fade);
}

bool CAudioManager::Pause(uint32_t id, bool pause)
{
    CSound* sound = FindSound(id);
    if (!sound)
        return false;
    if (pause)
        sound->Pause();
    else
        sound->Resume();
    return true;
}

void CAudioManager::PauseAll(bool pause)
{
    for (auto& [id, sound] : m_Sounds)
        Pause(id, pause);
}

void CAudioManager::Pause(const char* group, bool pause)
{
    Name name;
    if (!ToName(group, name))
        return;
    // Sounds already in the wanted state are skipped, so pausing a group twice does not pause its
    // sounds a second time; PauseAll makes no such test.
    for (auto& [id, sound] : m_Sounds)
        if (sound.GetGroup() == name && sound.IsPause() != pause)
            Pause(id, pause);
}

bool CAudioManager::SetVolume(uint32_t id, float volume, float time, float delay)
{
    return Apply(FindSound(id), [&](CSound& sound) { sound.SetVolume(volume, time, delay); });
}

bool CAudioManager::ChangeVolume(uint32_t id, float delta, float time, float delay)
{
    return Apply(FindSound(id), [&](CSound& sound) { sound.ChangeVolume(delta, time, delay); });
}

bool CAudioManager::SetBalance(uint32_t id, float balance, float time, float delay)
{
    return Apply(FindSound(id), [&](CSound& sound) { sound.SetBalance(balance, time, delay); });
}

bool CAudioManager::SetSpeed(uint32_t id, float speed)
{
    return Apply(FindSound(id), [&](CSound& sound) { sound.SetSpeed(speed); });
}

bool CAudioManager::SetRepeatCount(uint32_t id, int count)
{
    return Apply(FindSound(id), [&](CSound& sound) { sound.SetRepeatCount(count); });
}

bool CAudioManager::SetPriority(uint32_t id, int priority)
{
    CSound* sound = FindSound(id);
    if (!sound)
        return false;
    // Out under the old priority, in under the new one: this order keeps each live sound counted
    // exactly once.
    DelSoundFromPriority(sound->GetPriority());
    sound->SetPriority(priority);
    AddSoundToPriority(sound->GetPriority());
    return true;
}

float CAudioManager::GetVolume(uint32_t id) const
{
    return Read(FindSound(id), 0.0f, [](const CSound& sound) { return sound.GetVolume(); });
}

float CAudioManager::GetMaxVolume(uint32_t id) const
{
    // Reads the volume of the sound's type, not the sound's own current volume.
    return Read(FindSound(id), 0.0f, [](const CSound& sound) { return sound.GetType().GetVolume(); });
}

float CAudioManager::GetBalance(uint32_t id) const
{
    return Read(FindSound(id), 0.0f, [](const CSound& sound) { return sound.GetBalance(); });
}

float CAudioManager::GetSpeed(uint32_t id) const
{
    return Read(FindSound(id), 0.0f, [](const CSound& sound) { return sound.GetSpeed(); });
}

int CAudioManager::GetRepeatCount(uint32_t id) const
{
    return Read(FindSound(id), 0, [](const CSound& sound) { return sound.GetRepeatCount(); });
}

int CAudioManager::GetPriority(uint32_t id) const
{
    return Read(FindSound(id), 0, [](const CSound& sound) { return sound.GetPriority(); });
}

double CAudioManager::GetLength(uint32_t id) const
{
    return Read(FindSound(id), 0.0, [](const CSound& sound) { return sound.GetLength(); });
}

double CAudioManager::GetPosition(uint32_t id) const
{
    return Read(FindSound(id), 0.0, [](const CSound& sound) { return sound.GetPosition(); });
}

bool CAudioManager::SetPosition(uint32_t id, float seconds)
{
    return Apply(FindSound(id), [&](CSound& sound) { sound.SetPosition(seconds); });
}

bool CAudioManager::IsSound(uint32_t id) const
{
    return FindSound(id) != nullptr;
}

// From here the same operations address a declared type by name. They return false when the name
// is not declared, and the getters return 0.
bool CAudioManager::SetVolume(const char* type, float volume, float time, float delay)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.SetVolume(volume, time, delay); });
}

bool CAudioManager::ChangeVolume(const char* type, float delta, float time, float delay)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.ChangeVolume(delta, time, delay); });
}

bool CAudioManager::SetBalance(const char* type, float balance, float time, float delay)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.SetBalance(balance, time, delay); });
}

bool CAudioManager::SetSpeed(const char* type, float speed)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.SetSpeed(speed); });
}

bool CAudioManager::SetRepeatCount(const char* type, int count)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.SetRepeatCount(count); });
}

bool CAudioManager::SetPriority(const char* type, int priority)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.SetPriority(priority); });
}

bool CAudioManager::SetConcurrentSoundPlayDelay(const char* type, float ms)
{
    return Apply(GetItem(type), [&](CSoundType& declared) { declared.SetConcurrentSoundPlayDelay(ms); });
}

float CAudioManager::GetVolume(const char* type) const
{
    return Read(FindType(type), 0.0f, [](const CSoundType& declared) { return declared.GetVolume(); });
}

float CAudioManager::GetBalance(const char* type) const
{
    return Read(FindType(type), 0.0f, [](const CSoundType& declared) { return declared.GetBalance(); });
}

float CAudioManager::GetSpeed(const char* type) const
{
    return Read(FindType(type), 0.0f, [](const CSoundType& declared) { return declared.GetSpeed(); });
}

int CAudioManager::GetRepeatCount(const char* type) const
{
    return Read(FindType(type), 0, [](const CSoundType& declared) { return declared.GetRepeatCount(); });
}

int CAudioManager::GetPriority(const char* type) const
{
    return Read(FindType(type), 0, [](const CSoundType& declared) { return declared.GetPriority(); });
}

double CAudioManager::GetLength(const char* type) const
{
    return Read(FindType(type), 0.0, [](const CSoundType& declared) { return declared.GetLength(); });
}

void CAudioManager::SetGlobalVolume(float volume)
{
    // Held within 0 to 100, so 150 is stored as 100; live sounds are refreshed at once.
    m_GlobalVolume = std::clamp(volume, 0.0f, 100.0f);
    UpdateSound();
}

void CAudioManager::SetGroupVolume(const char* group, float volume)
{
    Name name;
    if (!ToName(group, name))
        return;
    // Creates the entry when the group is not known yet, so a volume can be set before any sound
    // of that group is declared.
    m_GroupVolumes[name] = std::clamp(volume, 0.0f, 100.0f);
    UpdateSound();
}

float CAudioManager::GetGroupVolume(const char* group) const
{
    Name name;
    return ToName(group, name) ? GetGroupVolume(name) : 100.0f;
}

float CAudioManager::GetGroupVolume(const Name& group) const
{
    const auto found = m_GroupVolumes.find(group);
    // An unknown group counts as full volume, the same value a newly declared group receives.
    return found == m_GroupVolumes.end() ? 100.0f : found->second;
}

void CAudioManager::SetPriorityPenalty(int priority, float percent)
{
    auto found = m_Priorities.find(priority);
    if (found == m_Priorities.end()) {
        // A zero penalty for an unknown priority changes nothing, so no entry is made for it.
        if (percent == 0.0f)
            return;
        found = m_Priorities.emplace(priority, PriorityInfo()).first;
    } else if (found->second.penalty == percent) {
        return;
    }
    found->second.penalty = percent;
    UpdateSound(priority);
}

// Adds up the penalties of all strictly higher priorities that have a live sound, each once
// however many sounds it has. With 20 at priority 5 and 30 at priority 10, both live, priority 3
// loses 50, priority 5 loses 30 and priority 10 nothing.
float CAudioManager::GetTotalPriorityDecreaseEffect(int priority) const
{
    float total = 0.0f;
    for (auto entry = m_Priorities.upper_bound(priority); entry != m_Priorities.end(); ++entry)
        if (entry->second.count != 0)
            total += entry->second.penalty;
    return total;
}

void CAudioManager::AddSoundToPriority(int priority)
{
    PriorityInfo& info = m_Priorities[priority];
    ++info.count;
    // Only the first sound of a priority switches its penalty on; further ones do not change the
    // total, so no refresh is needed.
    if (info.count == 1 && info.penalty != 0.0f)
        UpdateSound(priority);
}

void CAudioManager::DelSoundFromPriority(int priority)
{
    const auto found = m_Priorities.find(priority);
    // A count already at zero stays there instead of going below it.
    if (found == m_Priorities.end() || found->second.count == 0)
        return;
    --found->second.count;
    // The last sound leaving lifts the penalty, so the lower priorities are refreshed.
    if (found->second.count == 0 && found->second.penalty != 0.0f)
        UpdateSound(priority);
}

void CAudioManager::UpdateSound()
{
    for (auto& [id, sound] : m_Sounds)
        sound.UpdateSound();
}

void CAudioManager::UpdateSound(int priority)
{
    // Strictly lower, to match the sum of penalties: a priority never weakens itself.
    for (auto& [id, sound] : m_Sounds)
        if (sound.GetPriority() < priority)
            sound.UpdateSound();
}

// One pass over the live sounds: dead ones are removed, the others advance. A sound that dies
// during its own step here stays in the map until the next pass.
bool CAudioManager::Update()
{
    for (auto entry = m_Sounds.begin(); entry != m_Sounds.end();) {
        CSound& sound = entry->second;
        if (sound.IsDead()) {
            // Read before the erase, which destroys the sound. Counting out comes after it, so a
            // refresh set off by the count no longer touches the dead sound.
            const int priority = sound.GetPriority();
            entry = m_Sounds.erase(entry);
            DelSoundFromPriority(priority);
            continue;
        }
        sound.CheckEnd();
        sound.TakeActionEffect();
        ++entry;
    }

    if (GetAudioDebugLevel() >= kStatisticsDebugLevel) {
        const uint32_t now = GetTicksCount();
        // The first pass at this debug level only starts the clock; the first file is written
        // after a full interval.
        if (!m_StatisticsStarted) {
            m_StatisticsStarted = true;
            m_StatisticsTime = now;
        } else if (now - m_StatisticsTime > kStatisticsInterval) {
            m_StatisticsTime = now;
            WriteStatistics();
        }
    }
    return true;
}

// Writes one line for each type with live sounds, giving its id and their number.
void CAudioManager::WriteStatistics()
{
    char name[] = "sound_stat_?";
    // The size includes the closing zero, so two less is the index of the question mark. The first
    // file is sound_stat_A, the next sound_stat_B.
    name[sizeof(name) - 2] = static_cast<char>(m_StatisticsLetter);
    // Advanced before the file is opened, so a failed open skips that letter.
    m_StatisticsLetter = static_cast<int8_t>(m_StatisticsLetter + 1);
    FILE* file = ZUfopen(name, "wt");
    if (!file)
        return;
    for (const auto& [id, type] : m_Types) {
        // Sounds are matched to a type by address. The named capture is needed because C++17 does
        // not let a lambda capture a structured binding directly.
        const long live = std::count_if(m_Sounds.begin(), m_Sounds.end(),
                                        [&type = type](const auto& entry) { return &entry.second.GetType() == &type; });
        if (live > 0)
            std::fprintf(file, "%20s %i\n", id.c_str(), static_cast<int>(live));
    }
    std::fclose(file);
}

} // namespace zu::core
