/*
 * Stands in as the clip sound player and logs the calls made on it instead of making sound.
 * Declare must come before Play for a type to start. Play then hands out a handle, which stays in
 * m_Live until Stop or Finish, while m_Sounds keeps its type for good, so later calls can still be
 * logged with the type.
 */
#include "support/RecordingSoundPlayer.h"

namespace zu::test {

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
    // A handle that Play never gave out is logged with an empty type.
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
    // An undeclared type gets handle 0 and leaves no entry in the call log.
    if (m_Types.count(type) == 0)
        return 0;
    // Incrementing first makes 1 the first handle, which keeps 0 free to mean that nothing was
    // started.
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
    // Logged before the live check, so stopping a sound that already ended still shows up in the
    // calls, though it returns false.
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

} // namespace zu::test
