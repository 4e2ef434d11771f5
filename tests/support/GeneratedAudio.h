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

} // namespace zu::test::audio
