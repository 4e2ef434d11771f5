#pragma once
// The millisecond clock behind zu::GetTicksCount. It runs on CLOCK_MONOTONIC so
// that a change of the wall clock never makes the engine's time jump; tests
// replace the source to step time by hand.
#include <cstdint>
#include <functional>

namespace platform::sys {

using TickSource = std::function<uint32_t()>;

// Milliseconds from the current source, wrapping at 2^32.
uint32_t Milliseconds();

// Milliseconds() for a signal's handler: a source the tests set, which
// another call may be asking, answers with the last value it gave.
uint32_t SignalSafeMilliseconds();

// Milliseconds of CLOCK_MONOTONIC, wrapping at 2^32 (the default source).
uint32_t MonotonicMilliseconds();

// Replaces the source; an empty function restores the monotonic clock. Any
// thread may ask the clock: the source is replaced between its calls.
void SetTickSource(TickSource source);

} // namespace platform::sys
