#pragma once
// Workloads compared in one run, robust to a loaded machine: each benchmark
// iteration is one round that runs every workload once, back to back, so
// that other programs slow them alike; a workload's time is its fastest
// round, the one least disturbed. Reported as counters: "<name>_ns" per item
// for each workload, and "<a>_per_<b>" for the ratios asked for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zu::bench {

class CRounds
{
public:
    // itemsPerRound: how many items (calls, operations) one round of a workload does.
    CRounds(std::vector<std::string> names, double itemsPerRound)
        : m_Names(std::move(names)),
          m_Fastest(m_Names.size(), std::numeric_limits<double>::infinity()),
          m_ItemsPerRound(itemsPerRound)
    {
    }

    template <class Work>
    void Time(size_t workload, Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_Fastest[workload] = std::min(m_Fastest[workload], seconds);
    }

    double NanosecondsPerItem(size_t workload) const { return m_Fastest[workload] * 1e9 / m_ItemsPerRound; }

    // ratios: pairs (a, b) reported as a's time over b's.
    void Report(benchmark::State& state, const std::vector<std::pair<size_t, size_t>>& ratios) const
    {
        for (size_t workload = 0; workload < m_Names.size(); ++workload)
            state.counters[m_Names[workload] + "_ns"] = NanosecondsPerItem(workload);
        for (const auto& [a, b] : ratios)
            state.counters[m_Names[a] + "_per_" + m_Names[b]] = m_Fastest[a] / m_Fastest[b];
    }

private:
    std::vector<std::string> m_Names;
    std::vector<double> m_Fastest; // seconds
    double m_ItemsPerRound;
};

} // namespace zu::bench
