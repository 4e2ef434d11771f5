// Interning and hashing of 100,000 identifiers, against std::unordered_set of
// std::string (insert, find) and std::hash as the floor.
#include "zu/misc/StringConstPtr.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Id = zu::String<char, 88>;
using IdPtr = zu::StringConstPtr<Id>;

// The size of each generated list, and also the factor that turns iterations into items; a
// benchmark using a list of another length would report a wrong rate.
constexpr int kIdentifiers = 100000;

// Identifiers shaped like the engine's: a kind, a scene and a number.
std::vector<std::string> MakeTexts(const std::string& prefix)
{
    // For i = 40 and the prefix "known." the text is "known.tex_scene3_40". The trailing number
    // makes the texts of one call distinct, and the prefix keeps the interning benchmarks from
    // meeting each other's texts.
    static const char* const kKinds[] = {"tex_", "clip_", "snd_", "obj_", "timer_"};
    std::vector<std::string> texts;
    texts.reserve(kIdentifiers);
    for (int i = 0; i < kIdentifiers; ++i)
        texts.push_back(prefix + kKinds[i % 5] + "scene" + std::to_string(i % 37) + "_" + std::to_string(i));
    return texts;
}

// Keeps the order, so the id at an index holds the text at the same index.
std::vector<Id> MakeIds(const std::vector<std::string>& texts)
{
    return std::vector<Id>(texts.begin(), texts.end());
}

void BM_InternNewTexts(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        // Generating the texts and converting them to ids is kept off the clock, leaving the
        // interning loop to be measured.
        state.PauseTiming();
        // The round number changes the prefix to "new0.", "new1." and so on, so each iteration
        // interns texts that earlier iterations did not. Ten rounds add 1,000,000 strings.
        const std::vector<Id> ids = MakeIds(MakeTexts("new" + std::to_string(round++) + "."));
        state.ResumeTiming();
        for (const Id& id : ids)
            benchmark::DoNotOptimize(IdPtr::AllocateOrFindString(id));
    }
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
// Interned copies are never freed: a fixed number of rounds bounds the memory.
BENCHMARK(BM_InternNewTexts)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_InternKnownTexts(benchmark::State& state)
{
    const std::vector<Id> ids = MakeIds(MakeTexts("known."));
    // This untimed pass interns every text first, so the timed loop only finds existing entries.
    for (const Id& id : ids)
        IdPtr::AllocateOrFindString(id);
    for (auto _ : state)
        for (const Id& id : ids)
            benchmark::DoNotOptimize(IdPtr::AllocateOrFindString(id));
    // One iteration is a pass over the whole list, so the rate is per identifier and compares
    // directly with the other benchmarks here.
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
BENCHMARK(BM_InternKnownTexts)->Unit(benchmark::kMillisecond);

void BM_FloorUnorderedSetInsert(benchmark::State& state)
{
    const std::vector<std::string> texts = MakeTexts("floor.");
    for (auto _ : state) {
        // A fresh set per iteration makes each insert add a new element. Its growth and its
        // destruction fall within the measured time.
        std::unordered_set<std::string> set;
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(set.insert(text));
    }
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
BENCHMARK(BM_FloorUnorderedSetInsert)->Unit(benchmark::kMillisecond);

void BM_FloorUnorderedSetFind(benchmark::State& state)
{
    const std::vector<std::string> texts = MakeTexts("floor.");
    // Filled before the loop from the same texts that are looked up, so each find succeeds,
    // matching the known texts of BM_InternKnownTexts.
    const std::unordered_set<std::string> set(texts.begin(), texts.end());
    for (auto _ : state)
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(set.find(text));
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
BENCHMARK(BM_FloorUnorderedSetFind)->Unit(benchmark::kMillisecond);

void BM_HashIds(benchmark::State& state)
{
    // The prefix is the one BM_FloorStdHash uses, so both hash the same texts.
    const std::vector<Id> ids = MakeIds(MakeTexts("hash."));
    for (auto _ : state)
        for (const Id& id : ids)
            benchmark::DoNotOptimize(id.Hash(1));
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
BENCHMARK(BM_HashIds)->Unit(benchmark::kMillisecond);

void BM_FloorStdHash(benchmark::State& state)
{
    const std::vector<std::string> texts = MakeTexts("hash.");
    const std::hash<std::string> hash;
    for (auto _ : state)
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(hash(text));
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
BENCHMARK(BM_FloorStdHash)->Unit(benchmark::kMillisecond);

// Equality once both hashes are cached: the common case of id lookups.
void BM_EqualIdsWithCachedHashes(benchmark::State& state)
{
    const std::vector<Id> ids = MakeIds(MakeTexts("equal."));
    // Each comparison is between two separate objects holding equal text, so only the equal
    // outcome is measured, not the mismatch.
    const std::vector<Id> copies = ids;
    for (auto _ : state)
        for (int i = 0; i < kIdentifiers; ++i)
            benchmark::DoNotOptimize(ids[i] == copies[i]);
    state.SetItemsProcessed(state.iterations() * kIdentifiers);
}
BENCHMARK(BM_EqualIdsWithCachedHashes)->Unit(benchmark::kMillisecond);

} // namespace
