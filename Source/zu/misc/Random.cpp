#include "zu/misc/Random.h"

namespace zu::misc {

namespace implementation {
std::uint32_t g_RandomSeed = 7;
} // namespace implementation

float GetRandom()
{
    constexpr std::uint32_t kMultiplier = 16807;
    constexpr float kStep = 1.0f / 32767.0f;
    // Unsigned arithmetic wraps: the seed is kept modulo 2^32.
    implementation::g_RandomSeed *= kMultiplier;
    return float((implementation::g_RandomSeed >> 16) & 0x7FFF) * kStep;
}

} // namespace zu::misc
