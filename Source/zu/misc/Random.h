#pragma once
// The framework's one pseudo-random generator (particles, ambient sounds): a
// multiplicative congruential generator that is the same on every run, since
// nothing reseeds it.
#include <cstdint>

namespace zu::misc {

namespace implementation {
// 7 at start; every draw advances it once. Main thread only.
extern std::uint32_t g_RandomSeed;
} // namespace implementation

// A float from 0 to 1, both inclusive, in steps of 1/32767.
float GetRandom();

} // namespace zu::misc
