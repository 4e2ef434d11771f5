/*
 * Turns calls made through the audio interface into plain data a test can read. Declare fills the
 * table in which Play, Stop by type, GetVolume and GetLength look a type up, so a sound has to be
 * declared before it can start. Stopped instances are marked dead but stay in the map, which keeps
 * their last volume and repeat count readable.
 */
#include "game/FakeAudioLink.h"

#include <algorithm>

namespace zu::test {

void FakeAudioLink::Declare(const std::string& type, float volume, double length)
{
    declared[type] = Declared{volume, length};
}

std::vector<std::string> FakeAudioLink::Alive() const
{
    std::vector<std::string> alive;
    for (const auto& [id, instance] : instances)
        if (instance.alive)
            alive.push_back(instance.type);
    return alive;
}

float FakeAudioLink::GroupVolume(const std::string& group) const
{
    const auto found = groupVolumes.find(group);
    return found == groupVolumes.end() ? 100.0f : found->second;
}

uint32_t FakeAudioLink::Play(const char* type, float, float volume, int, int repeat, float)
{
    // Recorded ahead of the checks, so refused and undeclared types are listed too.
    starts.push_back(type);
    const auto found = declared.find(type);
    if (refuse || found == declared.end())
        return 0;
    Instance instance;
    instance.type = type;
    // Exactly -2 asks for the declared volume: a sound declared at 70 starts at 70 when played at
    // -2, and at 50 when played at 50.
    instance.volume = volume == -2.0f ? found->second.volume : volume;
    instance.repeat = repeat;
    // Ids count up from 1, which leaves 0 free to mean failure and makes the map's key order the
    // start order that Alive returns.
    instances[nextId] = instance;
    return nextId++;
}

bool FakeAudioLink::Stop(uint32_t instance, float)
{
    const auto found = instances.find(instance);
    if (found == instances.end())
        return false;
    found->second.alive = false;
    return true;
}

bool FakeAudioLink::Stop(const char* type, float)
{
    typeStops.push_back(type);
    if (!declared.count(type))
        return false;
    for (auto& [id, instance] : instances)
        if (instance.type == type)
            instance.alive = false;
    return true;
}

bool FakeAudioLink::SetVolume(uint32_t instance, float volume, float, float)
{
    const auto found = instances.find(instance);
    if (found == instances.end())
        return false;
    found->second.volume = volume;
    return true;
}

bool FakeAudioLink::IsSound(uint32_t instance) const
{
    const auto found = instances.find(instance);
    return found != instances.end() && found->second.alive;
}

float FakeAudioLink::GetVolume(const char* type) const
{
    const auto found = declared.find(type);
    return found == declared.end() ? 0.0f : found->second.volume;
}

double FakeAudioLink::GetLength(const char* type) const
{
    const auto found = declared.find(type);
    return found == declared.end() ? 0.0 : found->second.length;
}

void FakeAudioLink::SetGroupVolume(const char* group, float volume)
{
    // 130 is stored as 100 and -5 as 0.
    groupVolumes[group] = std::clamp(volume, 0.0f, 100.0f);
}

} // namespace zu::test
