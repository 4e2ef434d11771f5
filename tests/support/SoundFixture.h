#pragma once
// Shared by the tests of the sound layer and the audio manager: the engine's
// audio library without an output device (the test pulls the mix itself), a
// working folder whose loose files the game pack serves, and a hand-stepped
// clock for the timer tree.
//
//     Declare(R"(<sound id="beep" file="beep.wav"/>)");
//     const uint32_t id = Audio().Play("beep", -2, -2, -2, -2, -2);
//     const std::vector<float> frames = Pull(441);
//     Advance(100);   // timers and the audio manager move 100 ms
#include "support/GeneratedAudio.h"
#include "support/ManualTimeClock.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/core/AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu::test {

// The engine's own audio library, without an output device. Must run before
// the audio manager first exists, which loads the library.
void UseAudioLibraryWithoutDevice();

class SoundFixture : public ::testing::Test
{
protected:
    SoundFixture();
    void SetUp() override;
    void TearDown() override;

    static zu::core::CAudioManager& Audio() { return zu::core::g_AudioManager::Instance(); }

    // A file of the game pack, loose in the working folder.
    void AddFile(const std::string& name, const std::string& contents) const { m_Dir.Write(name, contents); }
    // A mono 16-bit WAVE file of a sine (amplitude 0.5) at `rate`, `frames` long.
    void AddSine(const std::string& name, double frequency, uint32_t frames, uint32_t rate = audio::kRate) const;
    // properties/sounds.xml holding `body` inside its root, declared to the audio manager.
    void Declare(const std::string& body);

    // The next stereo frames of the mix.
    static std::vector<float> Pull(uint32_t frames);
    // The timer tree moves `milliseconds` in frames of at most `frame` ms, with
    // the audio manager's update after each.
    void Advance(int milliseconds, int frame = 20);

    TempDir m_Dir;
    WorkingDirectory m_WorkingDirectory{m_Dir.Path()};
    ManualTimeClock m_Clock;
    TimeClockGuard m_ClockGuard{m_Clock};
};

// Largest magnitude on one side (0 left, 1 right) of stereo frames.
float Peak(const std::vector<float>& stereo, int side);

} // namespace zu::test
