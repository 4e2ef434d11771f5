#pragma once
// Times two pieces of work back to back in every iteration, so that a busy
// machine slows both alike and the ratio of their times holds. On a heavily
// loaded machine one piece may still be preempted while the other is not;
// the fastest piece of each, the one least disturbed, gives the steadier
// ratio (ReportFastest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

namespace zu::bench {

class CPairTimer
{
public:
    template <typename Work>
    void TimeFirst(Work work)
    {
        Add(Microseconds(work), m_First, m_FastestFirst);
    }
    template <typename Work>
    void TimeSecond(Work work)
    {
        Add(Microseconds(work), m_Second, m_FastestSecond);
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

    // Counter: the fastest first piece over the fastest second piece.
    void ReportFastest(benchmark::State& state, const std::string& ratioName) const
    {
        state.counters[ratioName] = m_FastestFirst / m_FastestSecond;
    }

private:
    static void Add(double microseconds, double& total, double& fastest)
    {
        total += microseconds;
        fastest = std::min(fastest, microseconds);
    }

    template <typename Work>
    static double Microseconds(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

    double m_First = 0;
    double m_Second = 0;
    double m_FastestFirst = std::numeric_limits<double>::infinity();
    double m_FastestSecond = std::numeric_limits<double>::infinity();
};

} // namespace zu::bench
