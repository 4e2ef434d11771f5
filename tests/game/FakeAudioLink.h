#pragma once
// An audio manager that plays nothing: it answers the game's sound players
// from a table of declared sounds and records what they asked, so a test can
// read which sounds started, at what volume and repeat count, which are alive
// and what each audio group's volume is. A test ends a sound with End, as
// running out of audio would.
#include "game/AudioLink.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zu::test {

class FakeAudioLink : public game::CAudioLink
{
public:
    struct Instance
    {
        std::string type;
        float volume = 0.0f;
        int repeat = 0;
        bool alive = true;
    };

    // A declared sound; lengths in ms.
    void Declare(const std::string& type, float volume = 100.0f, double length = 0.0);
    void End(uint32_t instance) { instances.at(instance).alive = false; }
    // The types of the live instances, in the order they started.
    std::vector<std::string> Alive() const;
    // The instance last started, 0 when none.
    uint32_t Last() const { return nextId - 1; }
    float GroupVolume(const std::string& group) const;

    uint32_t Play(const char* type, float balance, float volume, int priority, int repeat, float speed) override;
    bool Stop(uint32_t instance, float fade) override;
    bool Stop(const char* type, float fade) override;
    bool SetVolume(uint32_t instance, float volume, float time, float delay) override;
    bool IsSound(uint32_t instance) const override;
    float GetVolume(const char* type) const override;
    double GetLength(const char* type) const override;
    void SetGroupVolume(const char* group, float volume) override;
    void SetVideoVolume(float volume) override { videoVolume = volume; }

    struct Declared
    {
        float volume;
        double length;
    };
    std::map<std::string, Declared> declared;
    std::map<uint32_t, Instance> instances;
    // Every type asked to start, refused ones included, in order.
    std::vector<std::string> starts;
    std::map<std::string, float> groupVolumes;
    // The last video volume set; -1 before any.
    float videoVolume = -1.0f;
    // Every call of Stop(type).
    std::vector<std::string> typeStops;
    // Play starts nothing while set (a sound over its concurrent-play limits).
    bool refuse = false;
    uint32_t nextId = 1;
};

} // namespace zu::test
