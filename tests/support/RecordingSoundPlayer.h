#pragma once
// A sound player for clip objects (zu/misc/animation/ClipSoundPlayer.h) that
// records what key points ask of it, for tests: each sound started has a
// handle of its own and stays live until stopped or finished.
#include "zu/misc/animation/ClipSoundPlayer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zu::test {

// Records the sounds a timeline starts. Types are declared with a length;
// an undeclared type does not play.
class RecordingSoundPlayer : public zu::misc::anim::IClipSoundPlayer
{
public:
    struct Call
    {
        std::string what; // "Play", "SetPosition", "Stop", "SetVolume", "Pause"
        std::string type;
        uint32_t sound;
        float value; // seconds, volume, or 1/0 for a pause
    };

    // Installs itself for its life.
    RecordingSoundPlayer();
    ~RecordingSoundPlayer() override;

    // A type of that length in ms, played `repeat` times (-1: endlessly).
    void Declare(const std::string& type, double length, int repeat = 1);
    // The live sound ends (as when it finished playing).
    void Finish(uint32_t sound) { m_Live.erase(sound); }

    std::vector<Call> Calls(const std::string& what) const;
    const std::vector<Call>& Calls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }

    int GetRepeatCount(const char* type) const override;
    double GetLength(const char* type) const override;
    uint32_t Play(const char* type) override;
    double GetLength(uint32_t sound) const override;
    bool Stop(uint32_t sound, float fade) override;
    bool SetPosition(uint32_t sound, float seconds) override;
    bool IsSound(uint32_t sound) const override { return m_Live.count(sound) != 0; }
    bool SetVolume(uint32_t sound, float volume, float time, float delay) override;
    float GetMaxVolume(uint32_t) const override { return kMaxVolume; }
    bool Pause(uint32_t sound, bool pause) override;

    static constexpr float kMaxVolume = 80;

private:
    struct Type
    {
        double length;
        int repeat;
    };
    void Record(const char* what, uint32_t sound, float value);

    std::map<std::string, Type> m_Types;
    std::map<uint32_t, std::string> m_Sounds;
    std::set<uint32_t> m_Live;
    uint32_t m_Next = 0;
    std::vector<Call> m_Calls;
};

} // namespace zu::test
