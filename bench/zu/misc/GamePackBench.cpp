// Lookups in a pack of 10,000 entries, hits and misses, against a
// std::unordered_map<std::string, ...> over the same names as the floor.
// Pack misses are timed in the directory only: a full ReadOnlyMemMap miss
// goes on to the disk, which would time the file system.
#include "zu/misc/GamePack.h"
#include "zu/misc/GamePackBuilder.h"
#include "zu/misc/sys/MemMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kEntries = 10000;

// The hits and misses differ only in the extension, so a missing name matches an existing one up
// to its last few characters. EntryName(41, "png") gives levels/level01/images/object_00041.png,
// 38 characters, well inside the buffer.
std::string EntryName(int i, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof(name), "levels/level%02d/images/object_%05d.%s", i % 40, i, extension);
    return name;
}

// Everything the benchmarks read, prepared once outside the timed loops. begin and end delimit the
// pack's records as a half-open range inside the mapped file, so they are usable only while that
// mapping exists.
struct Fixture
{
    std::vector<std::string> hits;   // in a shuffled order
    std::vector<std::string> misses; // names that sort among the hits
    const zu::CGamePack* pack = nullptr;
    const zu::CGamePack::RecordHeader* begin = nullptr;
    const zu::CGamePack::RecordHeader* end = nullptr;
    std::unordered_map<std::string, const void*> map;

    Fixture()
    {
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer.
        std::string folder = (std::filesystem::temp_directory_path() / "zu-pack-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        for (int i = 0; i < kEntries; ++i) {
            hits.push_back(EntryName(i, "png"));
            misses.push_back(EntryName(i, "jpg"));
            const std::filesystem::path file = std::filesystem::path(folder) / "content" / hits.back();
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << "entry " << i;
        }
        std::string error;
        // The directory changes only after a successful build, and before the pack is constructed
        // and g_FileName is mapped, so a relative name resolves inside the new folder.
        if (!zu::BuildGamePack(folder + "/content", folder + "/game.pack", error) || chdir(folder.c_str()) != 0)
            std::abort();
        // With the loose files gone, a hit cannot be answered from the disk instead of the pack.
        std::filesystem::remove_all(folder + "/content");

        // Set before the pack is constructed; the final 1 replaces an inherited value, so the
        // caller's language setting does not affect the run.
        setenv("LANGUAGE", "de", 1);
        pack = new zu::CGamePack();
        // This view of the raw pack file gives the directory benchmarks the records themselves, to
        // search without going through pack.
        const auto* header = static_cast<const zu::CGamePack::FileHeader*>(zu::ReadOnlyMemMap(zu::g_FileName, nullptr));
        if (!pack->IsGamePackPresent() || !header)
            std::abort();
        begin = zu::FirstRecord(header);
        end = begin + header->count;
        // The pack stays mapped; the file can go.
        std::filesystem::remove_all(folder);

        // The fixed seed repeats the same order from run to run with the same standard library.
        std::mt19937 random(7);
        std::shuffle(hits.begin(), hits.end(), random);
        std::shuffle(misses.begin(), misses.end(), random);
        // The mapped values point into the strings of hits, so the map is filled after the shuffle
        // and hits must stay unchanged from here on.
        for (const std::string& name : hits)
            map.emplace(name, name.data());
    }
};

// Built on the first call, which each benchmark makes before its timed loop. The object is not
// deleted, so its pointers stay valid until the process exits.
const Fixture& Shared()
{
    static const Fixture* fixture = new Fixture();
    return *fixture;
}

// Performs one lookup per iteration and starts over after the last name, so iteration 10,001 uses
// names[0] again. The list must not be empty, because names[i] is read before the index is
// checked.
template <typename Lookup>
void RunLookups(benchmark::State& state, const std::vector<std::string>& names, Lookup lookup)
{
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(names[i]));
        if (++i == names.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PackReadOnlyMemMapHit(benchmark::State& state)
{
    const Fixture& f = Shared();
    RunLookups(state, f.hits, [&](const std::string& name) {
        unsigned long size = 0;
        return f.pack->ReadOnlyMemMap(name.c_str(), &size);
    });
}

// Takes the same names in the same order as BM_PackReadOnlyMemMapHit, so the difference between
// the two shows what ReadOnlyMemMap costs beyond a bare directory search.
void BM_PackDirectoryHit(benchmark::State& state)
{
    const Fixture& f = Shared();
    RunLookups(state, f.hits, [&](const std::string& name) { return zu::FindFileInRange(name.c_str(), f.begin, f.end); });
}

void BM_PackDirectoryMiss(benchmark::State& state)
{
    const Fixture& f = Shared();
    RunLookups(state, f.misses,
               [&](const std::string& name) { return zu::FindFileInRange(name.c_str(), f.begin, f.end); });
}

void BM_UnorderedMapHit(benchmark::State& state)
{
    const Fixture& f = Shared();
    RunLookups(state, f.hits, [&](const std::string& name) { return f.map.find(name) != f.map.end(); });
}

void BM_UnorderedMapMiss(benchmark::State& state)
{
    const Fixture& f = Shared();
    RunLookups(state, f.misses, [&](const std::string& name) { return f.map.find(name) != f.map.end(); });
}

BENCHMARK(BM_PackReadOnlyMemMapHit);
BENCHMARK(BM_PackDirectoryHit);
BENCHMARK(BM_PackDirectoryMiss);
BENCHMARK(BM_UnorderedMapHit);
BENCHMARK(BM_UnorderedMapMiss);

} // namespace
