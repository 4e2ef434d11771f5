#include "platform/audio/Interpolation.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zu::platform::audio {

namespace {

// A fraction keeps its top 24 bits, which a float holds exactly; the weight
// of the second frame is then one rounding away from fraction * gain, and the
// first frame's is what is left of the gain, so a place right on a source
// frame (fraction 0) plays that frame exactly at the gain.
constexpr int kDroppedFractionBits = 8;
constexpr float kFractionUnit = 1.0f / float(1u << (kPhaseBits - kDroppedFractionBits));

inline float SecondWeight(uint32_t fraction, float scaledGain)
{
    return float(fraction >> kDroppedFractionBits) * scaledGain;
}

#if defined(__x86_64__)
// Two output frames per pass, both sides at once: lanes are (left, right) of
// frame j, then of frame j + 1. A stereo source frame and its successor are
// four consecutive floats, so one unaligned load brings all a frame needs.
// SSE2 is part of every x86-64 processor.
template <uint32_t Channels>
uint32_t AddInterpolatedPairs(float* out, const float* in, uint32_t frames, uint64_t& place, uint64_t step, float left,
                              float right)
{
    uint64_t at = place; // a local, so that stores to `out` cannot alias it
    const __m128 gains = _mm_setr_ps(left, right, left, right);
    const __m128 scaledGains = _mm_mul_ps(gains, _mm_set1_ps(kFractionUnit));
    const auto fraction = [&](uint64_t k) { return int32_t(uint32_t(at + k * step)); };
    // Fractions wrap at 2^32 exactly as the low half of a place does.
    __m128i fractions = _mm_setr_epi32(fraction(0), fraction(0), fraction(1), fraction(1));
    const __m128i fractionStep = _mm_set1_epi32(int32_t(uint32_t(2 * step)));
    uint32_t j = 0;
    for (; j + 2 <= frames; j += 2) {
        const float* const a = in + size_t(WholeFrames(at)) * Channels;
        const float* const b = in + size_t(WholeFrames(at + step)) * Channels;
        at += 2 * step;
        __m128 firsts;
        __m128 seconds;
        if constexpr (Channels == 2) {
            const __m128 frameA = _mm_loadu_ps(a); // left, right, next left, next right
            const __m128 frameB = _mm_loadu_ps(b);
            firsts = _mm_movelh_ps(frameA, frameB);
            seconds = _mm_movehl_ps(frameB, frameA);
        } else {
            const __m128 frameA = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
            const __m128 frameB = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
            const __m128 both = _mm_unpacklo_ps(frameA, frameB); // a, b, a's next, b's next
            firsts = _mm_shuffle_ps(both, both, _MM_SHUFFLE(1, 1, 0, 0));
            seconds = _mm_shuffle_ps(both, both, _MM_SHUFFLE(3, 3, 2, 2));
        }
        const __m128 secondWeights =
            _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, kDroppedFractionBits)), scaledGains);
        const __m128 firstWeights = _mm_sub_ps(gains, secondWeights);
        const __m128 mixed = _mm_add_ps(_mm_mul_ps(firsts, firstWeights), _mm_mul_ps(seconds, secondWeights));
        _mm_storeu_ps(out + 2 * size_t(j), _mm_add_ps(_mm_loadu_ps(out + 2 * size_t(j)), mixed));
        fractions = _mm_add_epi32(fractions, fractionStep);
    }
    place = at;
    return j;
}

// The same with four output frames per pass in 256-bit registers: the low
// half holds frames j and j + 1, the high half j + 2 and j + 3. No fused
// multiply-add, so that every kernel rounds alike.
template <uint32_t Channels>
__attribute__((target("avx2"))) uint32_t AddInterpolatedQuads(float* out, const float* in, uint32_t frames,
                                                              uint64_t& place, uint64_t step, float left, float right)
{
    uint64_t at = place; // a local, so that stores to `out` cannot alias it
    const __m256 gains = _mm256_setr_ps(left, right, left, right, left, right, left, right);
    const __m256 scaledGains = _mm256_mul_ps(gains, _mm256_set1_ps(kFractionUnit));
    const auto fraction = [&](uint64_t k) { return int32_t(uint32_t(at + k * step)); };
    __m256i fractions = _mm256_setr_epi32(fraction(0), fraction(0), fraction(1), fraction(1), fraction(2),
                                          fraction(2), fraction(3), fraction(3));
    // Four places stepped side by side, so that no chain of additions links
    // the frames of one pass.
    const uint64_t fourSteps = 4 * step;
    uint64_t placeB = at + step;
    uint64_t placeC = at + 2 * step;
    uint64_t placeD = at + 3 * step;
    const __m256i fractionStep = _mm256_set1_epi32(int32_t(uint32_t(fourSteps)));
    float* const end = out + 2 * size_t(frames & ~3u);
    for (float* to = out; to != end; to += 8) {
        const float* const a = in + size_t(WholeFrames(at)) * Channels;
        const float* const b = in + size_t(WholeFrames(placeB)) * Channels;
        const float* const c = in + size_t(WholeFrames(placeC)) * Channels;
        const float* const d = in + size_t(WholeFrames(placeD)) * Channels;
        at += fourSteps;
        placeB += fourSteps;
        placeC += fourSteps;
        placeD += fourSteps;
        __m256 firsts;
        __m256 seconds;
        if constexpr (Channels == 2) {
            // Frames a and c, b and d, each with its successor.
            const __m256 frameAC = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(c), 1);
            const __m256 frameBD = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b)), _mm_loadu_ps(d), 1);
            firsts = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(frameAC), _mm256_castps_pd(frameBD)));
            seconds = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(frameAC), _mm256_castps_pd(frameBD)));
        } else {
            // a, a's next, b, b's next | c, c's next, d, d's next
            const __m128 frameAB = _mm_castpd_ps(
                _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))),
                             reinterpret_cast<const double*>(b)));
            const __m128 frameCD = _mm_castpd_ps(
                _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c))),
                             reinterpret_cast<const double*>(d)));
            const __m256 all = _mm256_insertf128_ps(_mm256_castps128_ps256(frameAB), frameCD, 1);
            firsts = _mm256_shuffle_ps(all, all, _MM_SHUFFLE(2, 2, 0, 0));
            seconds = _mm256_shuffle_ps(all, all, _MM_SHUFFLE(3, 3, 1, 1));
        }
        const __m256 secondWeights =
            _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, kDroppedFractionBits)), scaledGains);
        const __m256 firstWeights = _mm256_sub_ps(gains, secondWeights);
        const __m256 mixed =
            _mm256_add_ps(_mm256_mul_ps(firsts, firstWeights), _mm256_mul_ps(seconds, secondWeights));
        _mm256_storeu_ps(to, _mm256_add_ps(_mm256_loadu_ps(to), mixed));
        fractions = _mm256_add_epi32(fractions, fractionStep);
    }
    place = at;
    return frames & ~3u;
}
#endif

} // namespace

void AddInterpolatedFrame(float* out, const float* first, const float* second, uint32_t channels, uint32_t fraction,
                          float left, float right)
{
    const float secondLeft = SecondWeight(fraction, left * kFractionUnit);
    const float secondRight = SecondWeight(fraction, right * kFractionUnit);
    const float firstLeft = left - secondLeft;
    const float firstRight = right - secondRight;
    const uint32_t last = channels - 1;
    out[0] += first[0] * firstLeft + second[0] * secondLeft;
    out[1] += first[last] * firstRight + second[last] * secondRight;
}

bool InterpolationKernelAvailable(InterpolationKernel kernel)
{
    switch (kernel) {
    case InterpolationKernel::Portable: return true;
#if defined(__x86_64__)
    case InterpolationKernel::Sse2: return true;
    case InterpolationKernel::Avx2: {
        static const bool available = __builtin_cpu_supports("avx2");
        return available;
    }
#endif
    default: return false;
    }
}

void AddInterpolatedWith(InterpolationKernel kernel, float* out, const float* in, uint32_t channels, uint32_t frames,
                         uint64_t start, uint64_t step, float left, float right)
{
    uint64_t at = start;
    uint32_t done = 0;
#if defined(__x86_64__)
    if (kernel == InterpolationKernel::Avx2)
        done = channels == 1 ? AddInterpolatedQuads<1>(out, in, frames, at, step, left, right)
                             : AddInterpolatedQuads<2>(out, in, frames, at, step, left, right);
    else if (kernel == InterpolationKernel::Sse2)
        done = channels == 1 ? AddInterpolatedPairs<1>(out, in, frames, at, step, left, right)
                             : AddInterpolatedPairs<2>(out, in, frames, at, step, left, right);
#endif
    for (; done < frames; ++done, at += step) {
        const float* const first = in + size_t(WholeFrames(at)) * channels;
        AddInterpolatedFrame(out + 2 * size_t(done), first, first + channels, channels, uint32_t(at), left, right);
    }
}

void AddInterpolated(float* out, const float* in, uint32_t channels, uint32_t frames, uint64_t start, uint64_t step,
                     float left, float right)
{
    static const InterpolationKernel fastest = InterpolationKernelAvailable(InterpolationKernel::Avx2)
                                                   ? InterpolationKernel::Avx2
                                                   : InterpolationKernelAvailable(InterpolationKernel::Sse2)
                                                         ? InterpolationKernel::Sse2
                                                         : InterpolationKernel::Portable;
    AddInterpolatedWith(fastest, out, in, channels, frames, start, step, left, right);
}

} // namespace zu::platform::audio
