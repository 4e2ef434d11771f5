#pragma once
// Linear interpolation between neighbouring source frames, added into stereo
// output frames: the inner loop of every channel that plays at a rate other
// than the output's. Mono feeds both sides.
#include <cstdint>

namespace zu::platform::audio {

// Playback places in source frames as 32.32 fixed point: the whole frame in
// the high half, how far towards the next one in the low half. Integer steps
// add up without drift, however long a channel plays.
constexpr int kPhaseBits = 32;
constexpr uint64_t kOneFrame = uint64_t(1) << kPhaseBits;

inline uint32_t WholeFrames(uint64_t place) { return uint32_t(place >> kPhaseBits); }

// Adds `frames` output frames, the j-th read at place `start + j * step` of
// `in` (1 or 2 interleaved channels). Every source frame read, the one under
// each place and the one after it, must lie in `in`.
void AddInterpolated(float* out, const float* in, uint32_t channels, uint32_t frames, uint64_t start, uint64_t step,
                     float left, float right);

// Adds one output frame between source frames `first` and `second`, `fraction`
// (1/2^32 of a frame) past `first`; gives exactly what AddInterpolated gives
// for the same frames, for the frames the resampler has to assemble itself.
void AddInterpolatedFrame(float* out, const float* first, const float* second, uint32_t channels, uint32_t fraction,
                          float left, float right);

// The loops AddInterpolated picks from, the fastest the processor runs; all
// give the same sums. Named so that tests can hold each to the portable one.
enum class InterpolationKernel
{
    Portable, // one frame at a time, any processor
    Sse2,     // two frames at a time
    Avx2      // four frames at a time
};
bool InterpolationKernelAvailable(InterpolationKernel kernel);
void AddInterpolatedWith(InterpolationKernel kernel, float* out, const float* in, uint32_t channels, uint32_t frames,
                         uint64_t start, uint64_t step, float left, float right);

} // namespace zu::platform::audio
