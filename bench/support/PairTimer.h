#pragma once
// Times two pieces of work back to back in every iteration, so that a busy
// machine slows both alike and the ratio of their times holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace zu::bench {

class CPairTimer
{
public:
    template <typename Work>
    void TimeFirst(Work work)
    {
        m_First += Microseconds(work);
    }
    template <typename Work>
    void TimeSecond(Work work)
    {
        m_Second += Microseconds(work);
    }

    // Counters: each one's microseconds per iteration, and first / second.
    void Report(benchmark::State& state, const std::string& firstName, const std::string& secondName,
                const std::string& ratioName) const
    {
        const double runs = static_cast<double>(state.iterations());
        state.counters[firstName] = m_First / runs;
        state.counters[secondName] = m_Second / runs;
        state.counters[ratioName] = m_First / m_Second;
    }

private:
    template <typename Work>
    static double Microseconds(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

    double m_First = 0;
    double m_Second = 0;
};

} // namespace zu::bench
