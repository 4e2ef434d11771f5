#pragma once
// Sounds synthesised for tests: WAVE files of generated values, and measures
// of the stereo frames an audio mix gives back.
#include <cstdint>
#include <string>
#include <vector>

namespace zu::test::audio {

// Output rate of every test; also the rate of most test sounds, so that they
// play one source frame per output frame.
constexpr uint32_t kRate = 44100;

// How a generated WAVE file stores its values.
struct WavForm
{
    uint16_t channels = 1;
    uint16_t bits = 16;       // integer PCM: 8, 16, 24 or 32
    bool isFloat = false;     // 32-bit float instead (with the "fact" chunk float writers add)
    bool extensible = false;  // the extensible header, carrying `channelMask`
    uint32_t channelMask = 0;
    uint32_t rate = kRate;
};

// A RIFF WAVE file of the values (interleaved, -1..1; float files take any value).
std::string MakeWav(const WavForm& form, const std::vector<float>& values);
// Plain integer PCM at 8 or 16 bits.
std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<float>& values);
// The values as the library reads them back from such a file.
std::vector<float> Quantise(const WavForm& form, const std::vector<float>& values);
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

} // namespace zu::test::audio
