#include "ClipObjectTestSupport.h"

#include "zu/core/TimeManager.h"

#include <algorithm>
#include <sstream>

namespace zu::test::clips {

RecordingSoundPlayer::RecordingSoundPlayer()
{
    zu::misc::anim::SetClipSoundPlayer(this);
}

RecordingSoundPlayer::~RecordingSoundPlayer()
{
    zu::misc::anim::SetClipSoundPlayer(nullptr);
}

void RecordingSoundPlayer::Declare(const std::string& type, double length, int repeat)
{
    m_Types[type] = Type{length, repeat};
}

std::vector<RecordingSoundPlayer::Call> RecordingSoundPlayer::Calls(const std::string& what) const
{
    std::vector<Call> calls;
    for (const Call& call : m_Calls)
        if (call.what == what)
            calls.push_back(call);
    return calls;
}

void RecordingSoundPlayer::Record(const char* what, uint32_t sound, float value)
{
    const auto type = m_Sounds.find(sound);
    m_Calls.push_back(Call{what, type == m_Sounds.end() ? std::string() : type->second, sound, value});
}

int RecordingSoundPlayer::GetRepeatCount(const char* type) const
{
    const auto found = m_Types.find(type);
    return found == m_Types.end() ? 0 : found->second.repeat;
}

double RecordingSoundPlayer::GetLength(const char* type) const
{
    const auto found = m_Types.find(type);
    return found == m_Types.end() ? -1 : found->second.length;
}

uint32_t RecordingSoundPlayer::Play(const char* type)
{
    if (m_Types.count(type) == 0)
        return 0;
    const uint32_t sound = ++m_Next;
    m_Sounds[sound] = type;
    m_Live.insert(sound);
    Record("Play", sound, 0);
    return sound;
}

double RecordingSoundPlayer::GetLength(uint32_t sound) const
{
    const auto found = m_Sounds.find(sound);
    return found == m_Sounds.end() ? 0 : GetLength(found->second.c_str());
}

bool RecordingSoundPlayer::Stop(uint32_t sound, float fade)
{
    Record("Stop", sound, fade);
    return m_Live.erase(sound) != 0;
}

bool RecordingSoundPlayer::SetPosition(uint32_t sound, float seconds)
{
    Record("SetPosition", sound, seconds);
    return IsSound(sound);
}

bool RecordingSoundPlayer::SetVolume(uint32_t sound, float volume, float, float)
{
    Record("SetVolume", sound, volume);
    return IsSound(sound);
}

bool RecordingSoundPlayer::Pause(uint32_t sound, bool pause)
{
    Record("Pause", sound, pause ? 1.0f : 0.0f);
    return IsSound(sound);
}

void ClipTest::SetUp()
{
    CClip::ShouldLoadHiddenObjects(false);
}

void ClipTest::TearDown()
{
    CClip::ShouldLoadHiddenObjects(false);
}

void ClipTest::Declare(const std::string& clips)
{
    DeclareClips(clips);
}

const CClipObject::ClipObjectBase* ClipTest::FirstRecord(const char* clipId)
{
    const auto* clip = zu::misc::anim::g_ClipsLoader::Instance()->FindById(CClip::Id(clipId));
    EXPECT_NE(clip, nullptr) << clipId;
    return clip ? clip->GetFirstObject() : nullptr;
}

void ClipTest::LoadRecording(RecordingObject& object, const char* clipId)
{
    object.Load(FirstRecord(clipId), NoPaths());
    object.Play();
    object.m_Applied.clear();
}

void ClipTest::Frame(int ms)
{
    m_Clock.Advance(ms);
    zu::core::g_TimeManager::Instance().Update();
}

void ClipTest::Run(CClip& clip, int ms, int frame)
{
    for (int done = 0; done < ms; done += frame) {
        Frame(std::min(frame, ms - done));
        clip.Update();
    }
}

std::string RectPoly(float x, float y, float width, float height)
{
    std::ostringstream text;
    text << x << ' ' << y << ' ' << x + width << ' ' << y << ' ' << x + width << ' ' << y + height << ' ' << x
         << ' ' << y + height;
    return text.str();
}

} // namespace zu::test::clips
