/*
 * Plays a table of ambient sounds whose loudness follows the current scene. Registration fills the
 * slots in order; UpdateSoundsVolume sets the scene and from it the volume or mute of each
 * unfinished slot, and Update drives the countdowns and pauses once per frame. Both start sounds
 * through ReplaySound, which alone calls Play and stores the instance that the other two query,
 * adjust or stop. A finished slot is only flagged at first; Update compacts the table at its end,
 * so slots do not move before that.
 */
#include "game/BackgroundSounds.h"

#include "game/AudioLink.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/misc/Random.h"

#include <algorithm>

namespace game {

namespace {

constexpr float kDeclared = CAudioLink::kDeclared;
constexpr int kDeclaredInt = CAudioLink::kDeclaredInt;
constexpr int kEndless = -1;
// Below this an effective volume counts as silent: the sound is muted.
constexpr float kAudible = 0.01f;

// Every format passed here must take one string and then one int, in that order.
void LogWarning(const char* format, const char* text, int number)
{
    zu::diag::g_Log::Instance().LogA("game", zu::diag::LogWarning, format, text, number);
}

} // namespace

// A scene given twice gets two entries, and GetSceenVolume uses the first, so a second share for
// the same scene has no effect. The unchanged count is how AddSceneInfoToSound recognises a
// refusal.
int Sound::InsertSceneInfo(const char* scene, float share)
{
    if (SceneCount == kMaxScenes)
        return SceneCount;
    Scenes[SceneCount].Scene = scene;
    Scenes[SceneCount].Share = share;
    return ++SceneCount;
}

float Sound::GetSceenVolume(const Name& scene) const
{
    for (int index = 0; index < SceneCount; ++index)
        if (Scenes[index].Scene == scene)
            return Scenes[index].Share;
    return 0.0f;
}

CBackgroundSounds::CBackgroundSounds() : CBackgroundSounds(GetAudioLink()) {}

CBackgroundSounds::CBackgroundSounds(CAudioLink& audio)
    : m_AudioManager(&audio), m_SoundCount(0), m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(nullptr))
{
}

CBackgroundSounds::~CBackgroundSounds()
{
    m_Timer->Destroy();
}

void CBackgroundSounds::Init()
{
    m_SoundCount = 0;
}

bool CBackgroundSounds::CheckSlot(int index, const char* operation) const
{
    if (IsSlot(index))
        return true;
    LogWarning("CBackgroundSounds::%s: no sound in slot %d", operation, index);
    return false;
}

int CBackgroundSounds::InsertSound(const char* id, float delay, float minPause, float maxPause, bool loop)
{
    if (m_SoundCount == kMaxSounds) {
        LogWarning("CBackgroundSounds::InsertSound: \"%s\" refused, at most %d sounds", id ? id : "", kMaxSounds);
        return -1;
    }
    Sound& sound = m_Sounds[m_SoundCount];
    // Init and compaction leave old data behind the last slot in use, so the slot is reset before
    // it is filled.
    sound = Sound();
    sound.SoundId = id;
    sound.Delay = delay;
    sound.MinPause = minPause;
    sound.MaxPause = maxPause;
    sound.Loop = loop;
    sound.Volume = m_AudioManager->GetVolume(sound.SoundId.c_str());
    return m_SoundCount++;
}

void CBackgroundSounds::AddSceneInfoToSound(int index, const char* scene, float share)
{
    if (!CheckSlot(index, "AddSceneInfoToSound"))
        return;
    Sound& sound = m_Sounds[index];
    const int before = sound.SceneCount;
    if (sound.InsertSceneInfo(scene, share) == before)
        LogWarning("CBackgroundSounds::AddSceneInfoToSound: scene \"%s\" refused, at most %d scenes per sound",
                   scene ? scene : "", Sound::kMaxScenes);
}

float CBackgroundSounds::CalcSoundVolume(const Sound& sound) const
{
    // A share of 0.25 and a declared volume of 80 give 20; a scene without an entry gives 0.
    return sound.GetSceenVolume(m_CurrentScene) * sound.Volume;
}

float CBackgroundSounds::RandomFloat(float low, float high)
{
    return low + zu::misc::GetRandom() * (high - low);
}

void CBackgroundSounds::ReplaySound(int index)
{
    if (!CheckSlot(index, "ReplaySound"))
        return;
    Sound& sound = m_Sounds[index];
    // A finished slot was stopped for good: bringing it back would leave a
    // sound playing that no slot follows once the slot is removed.
    if (sound.Finished)
        return;
    const float volume = CalcSoundVolume(sound);
    if (volume < kAudible) {
        // Muting leaves Delay alone, so a countdown interrupted by a scene change resumes where it
        // stopped.
        sound.Muted = true;
        return;
    }
    sound.Muted = false;
    // While a countdown runs the sound starts when it ends.
    if (sound.Delay > -1.0f)
        return;
    sound.SoundInstance = m_AudioManager->Play(sound.SoundId.c_str(), kDeclared, volume, kDeclaredInt,
                                               sound.Loop ? kEndless : kDeclaredInt, kDeclared);
    if (sound.SoundInstance == 0)
        zu::diag::g_Log::Instance().LogA("game", zu::diag::LogWarning, "%s", sound.SoundId.c_str());
}

void CBackgroundSounds::UpdateSoundsVolume(const char* scene)
{
    m_CurrentScene = scene;
    for (int index = 0; index < m_SoundCount; ++index) {
        Sound& sound = m_Sounds[index];
        if (sound.Finished)
            continue;
        const float volume = CalcSoundVolume(sound);
        if (volume > 0.0f) {
            // A muted sound is started again instead of adjusted, or goes on waiting if its
            // countdown had not ended.
            if (sound.Muted)
                ReplaySound(index);
            else
                m_AudioManager->SetVolume(sound.SoundInstance, volume, 0.0f, 0.0f);
        } else if (!sound.Muted) {
            m_AudioManager->Stop(sound.SoundInstance, 0.0f);
            sound.Muted = true;
        }
    }
}

void CBackgroundSounds::Update()
{
    const int step = m_Timer->GetFrameDelta();
    bool anyFinished = false;
    for (int index = 0; index < m_SoundCount; ++index) {
        Sound& sound = m_Sounds[index];
        if (sound.Finished) {
            anyFinished = true;
            continue;
        }
        if (sound.Muted || m_AudioManager->IsSound(sound.SoundInstance))
            continue;
        if (sound.Delay > -1.0f) {
            sound.Delay -= static_cast<float>(step);
            if (sound.Delay <= 0.0f) {
                // This must be set before the call: ReplaySound starts nothing while Delay is
                // above -1.
                sound.Delay = -1.0f;
                ReplaySound(index);
            }
        } else if (sound.MinPause > -1.0f && sound.MaxPause > 1.0f) {
            // The pause starts counting at the next Update. With a range of 2000 to 5000 and a
            // random value of 0.5 it is 3500 ms, which at 16 ms a frame ends in the 219th Update
            // after this one.
            sound.Delay = RandomFloat(sound.MinPause, sound.MaxPause);
        } else {
            sound.Finished = true;
            anyFinished = true;
        }
    }
    if (anyFinished)
        RemoveFinished();
}

void CBackgroundSounds::RemoveFinished()
{
    // Kept slots move down in their order, so indexes handed out earlier shift.
    Sound* const begin = m_Sounds.data();
    // With slots 0, 1 and 2 in use and 1 finished, the old slot 2 becomes slot 1 and the count
    // becomes 2.
    Sound* const end = std::remove_if(begin, begin + m_SoundCount, [](const Sound& sound) { return sound.Finished; });
    m_SoundCount = static_cast<int>(end - begin);
}

void CBackgroundSounds::Stop(const char* id)
{
    const Sound::Name name(id);
    for (int index = 0; index < m_SoundCount; ++index) {
        Sound& sound = m_Sounds[index];
        if (sound.SoundId != name)
            continue;
        m_AudioManager->Stop(name.c_str(), 0.0f);
        sound.Muted = false;
        // The slot stays in place until the next Update removes it, so this loop runs over
        // unchanged indexes.
        sound.Finished = true;
    }
}

} // namespace game
