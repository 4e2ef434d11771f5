// The frame-rate limiter at 60 frames a second: 60 waits should take about
// a second (60 periods of 16 ms, plus what each signal costs). The floor is
// a plain loop of 60 sleeps of 16 ms, the pacing with nothing around it.
#include "zu/core/mac/FPSLimit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr int kFrames = 60;

void BM_FloorSixtySleeps(benchmark::State& state)
{
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame)
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kFrames));
    }
}
BENCHMARK(BM_FloorSixtySleeps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SixtyLimitedFrames(benchmark::State& state)
{
    zu::core::CFPSLimit limiter;
    limiter.LimitFPS(kFrames);
    // The first signal comes a period after the task starts: begin in step.
    limiter.Wait();
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame)
            limiter.Wait();
    }
    limiter.Shutdown();
}
BENCHMARK(BM_SixtyLimitedFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
