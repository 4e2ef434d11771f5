#pragma once
// Shared by the audio library's tests: sounds synthesised into WAVE bytes, the
// library bound through the engine's loader, and the mix pulled frame by frame.
#include "platform/audio/loader/AudioLibrary.h"
#include "support/GeneratedAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu::test::audio {

// Reads a file of tests/data.
std::string ReadTestData(const std::string& name);

// Binds the library (once per program) and opens it without a device for each test.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The next `frames` stereo frames of the mix.
    std::vector<float> Pull(uint32_t frames);
    // Loads `file` as a sample; fails the test when it does not load.
    ZA_Handle LoadSample(const std::string& file, uint32_t maxPlays = 8, uint32_t flags = 0);
    // A new channel of `sample`, playing.
    ZA_Handle Play(ZA_Handle sample);

    static const zu::platform::audio::AudioLibrary& za;
};

} // namespace zu::test::audio
