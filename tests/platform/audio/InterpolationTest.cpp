// The resampler's inner loops: each one the processor runs sums exactly like
// the portable one, and that one interpolates linearly between source frames.
#include "platform/audio/Interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zu::platform::audio {
namespace {

// Each case is one call to AddInterpolatedWith. The step is kept as a plain ratio here, and
// FixedStep turns it into fixed point where it is used.
struct KernelCase
{
    uint32_t channels;
    double step; // source frames per output frame
    // Counted in parts of kOneFrame, so 0x80000000 starts halfway between the first two source
    // frames.
    uint32_t startFraction;
    uint32_t frames;
};

// Counts such as 37, 9, 5 and 3 are no multiple of a vector's width, so the frames left over after
// whole vectors are compared too. Zero frames must leave the output as it was.
const KernelCase kCases[] = {
    {2, 1.1, 0, 1024},         {2, 0.3, 0x80000000u, 37}, {2, 3.75, 0x12345678u, 9}, {2, 125.0, 0, 21},
    {2, 1.0, 0x40000000u, 64}, {2, 0.999, 0xFFFFFFFFu, 5}, {1, 1.1, 0, 1023},         {1, 0.5, 0x80000000u, 2},
    {1, 7.3, 0x9ABCDEF0u, 33}, {1, 0.01, 0x1u, 3},         {2, 2.0, 0, 0},            {1, 1.5, 0, 1},
};

uint64_t FixedStep(double step) { return uint64_t(std::llround(step * double(kOneFrame))); }

// Random source frames with room for every frame the case reads, and random
// output to add into.
struct Buffers
{
    explicit Buffers(const KernelCase& c, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        // The place one step past the last output frame. The two extra frames hold that place and
        // its successor: 21 frames at step 125 give 2627 frames, while the last read is of 2500
        // and 2501.
        const uint64_t last = c.startFraction + uint64_t(c.frames) * FixedStep(c.step);
        in.resize((size_t(WholeFrames(last)) + 2) * c.channels);
        for (float& v : in)
            v = value(random);
        // The output has two sides even for a mono source. Its random start shows up a kernel that
        // overwrites instead of adding.
        out.resize(size_t(c.frames) * 2);
        for (float& v : out)
            v = value(random);
    }
    std::vector<float> in;
    std::vector<float> out;
};

TEST(InterpolationKernels, EveryKernelSumsExactlyLikeThePortableOne)
{
    for (const InterpolationKernel kernel : {InterpolationKernel::Sse2, InterpolationKernel::Avx2}) {
        // A kernel the processor lacks must not be called, as its instructions could not run.
        if (!InterpolationKernelAvailable(kernel))
            continue;
        for (const KernelCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << "kernel " << int(kernel) << ", " << c.channels << " channels, step "
                                            << c.step << ", " << c.frames << " frames");
            // Equal seeds give both kernels the same input and the same starting output.
            Buffers portable(c, 7);
            Buffers fast(c, 7);
            AddInterpolatedWith(InterpolationKernel::Portable, portable.out.data(), portable.in.data(), c.channels,
                                c.frames, c.startFraction, FixedStep(c.step), 0.7f, 0.45f);
            AddInterpolatedWith(kernel, fast.out.data(), fast.in.data(), c.channels, c.frames, c.startFraction,
                                FixedStep(c.step), 0.7f, 0.45f);
            // Compared bit for bit, so a kernel that rounds at other points than the portable one
            // fails here.
            EXPECT_EQ(portable.out, fast.out);
        }
    }
}

TEST(InterpolationKernels, PortableKernelInterpolatesLinearly)
{
    for (const KernelCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, step " << c.step);
        Buffers buffers(c, 11);
        const std::vector<float> before = buffers.out;
        // Unequal gains make swapped sides visible.
        const float gains[2] = {0.9f, 0.25f};
        AddInterpolatedWith(InterpolationKernel::Portable, buffers.out.data(), buffers.in.data(), c.channels,
                            c.frames, c.startFraction, FixedStep(c.step), gains[0], gains[1]);
        for (uint32_t j = 0; j < c.frames; ++j) {
            const uint64_t place = c.startFraction + uint64_t(j) * FixedStep(c.step);
            const double fraction = double(uint32_t(place)) / double(kOneFrame);
            for (uint32_t side = 0; side < 2; ++side) {
                const uint32_t channel = c.channels == 1 ? 0 : side;
                const double first = buffers.in[size_t(WholeFrames(place)) * c.channels + channel];
                const double second = buffers.in[(size_t(WholeFrames(place)) + 1) * c.channels + channel];
                // With first 0.2, second 0.6, fraction 0.5 and gain 0.25, the kernel must add 0.1
                // to what was there.
                const double expected = before[2 * j + side] + (first + (second - first) * fraction) * gains[side];
                ASSERT_NEAR(expected, buffers.out[2 * j + side], 1e-6) << "frame " << j << " side " << side;
            }
        }
    }
}

} // namespace
} // namespace zu::platform::audio
