#pragma once
// Shared by the audio library's tests: sounds synthesised into WAVE bytes, the
// library bound through the engine's loader, and the mix pulled frame by frame.
#include "platform/audio/loader/AudioLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zu::test::audio {

// Output rate of every test; also the rate of most test sounds, so that they
// play one source frame per output frame.
constexpr uint32_t kRate = 44100;

// A RIFF WAVE file of PCM values (interleaved, -1..1) at 8 or 16 bits.
std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<float>& values);
// The values as the library reads them back from such a file.
std::vector<float> Quantise(uint16_t bits, const std::vector<float>& values);

// A sine of `frequency` Hz; stereo repeats it on both sides.
std::vector<float> Sine(double frequency, uint32_t rate, uint32_t frames, float amplitude, uint32_t channels = 1);
// Mono frames 0, 1/n, 2/n, ...: each value tells which frame it is.
std::vector<float> Ramp(uint32_t frames);

// Over stereo frames: rises through zero on one side (0 left, 1 right), and the sum of squares.
int CountRisingCrossings(const std::vector<float>& stereo, int side);
double Energy(const std::vector<float>& stereo, int side);
// One side of stereo frames.
std::vector<float> Side(const std::vector<float>& stereo, int side);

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
