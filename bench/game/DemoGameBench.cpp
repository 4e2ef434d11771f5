// The demo game (demo/) as a player meets it, in a 1024 x 768 window under
// Mesa's software rasteriser (SDL's offscreen driver, llvmpipe).
//
// Time to the menu, from the binary dumps that the dump mode writes and
// from the XML declarations: the application made and initialised
// (settings, scripts, window, resources, quest data), its loading step and
// the main script's Run, which shows the menu, drawn once. The splash logos
// and the loading story are left out: their length is fixed by the
// content. Each start runs in a fresh child process, as the program's
// start does. Its counters:
//   init_ms          the part up to the end of Init, which opens the window
//                    and its GL context;
//   cpu_ms           the processor time of all its threads, which a busy
//                    machine stretches less than the time;
//   declarations_ms  the part the dumps are for: the declarations read once
//                    more after the start, from the same files, into loaders
//                    of their own;
//   base_MiB, menu_MiB, level_MiB  resident memory before the start, at the
//                    menu and in the level (a new player in the first level);
//   *_anon_MiB       the part of it that is no file's pages: most of the
//                    rest is the software rasteriser's code.
//
// Frames per second of the level's main scene, each frame the main loop's
// Update and Draw, against an empty frame (clear, finish, swap: what any
// frame costs the rasteriser at this size) in the same loop.
//
// The engine's own time per frame: Update and every draw call, up to the
// end of the scene, where GL finishes the picture. Mesa's rasteriser does
// its work in that finish (or in its own threads), which is left out of the
// timed span; what the GL calls themselves cost on this thread (the batches
// handed over) stays in, as it would with any driver.
//
// The whole program runs in well under a minute.
#include "support/DemoGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

#ifndef ZU_AUDIO_LIBRARY_PATH
// The sound layer then looks beside the program.
#define ZU_AUDIO_LIBRARY_PATH ""
#endif

using zu::bench::CDemoGame;
using zu::bench::CGameCopy;

constexpr int kStarts = 8;
constexpr int kFrames = 300;

// One start of the game in a child process.
struct StartResult
{
    double milliseconds = 0;
    double initMilliseconds = 0;
    double cpuMilliseconds = 0;
    double declarationsMilliseconds = 0;
    double baseMiB = 0;
    double menuMiB = 0;
    double levelMiB = 0;
    double menuAnonymousMiB = 0;
    double levelAnonymousMiB = 0;
};

double Seconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One start of the copy, to the menu and into the level, in a child
// process with per-user data of its own.
bool StartInChild(CGameCopy& copy, StartResult& result)
{
    const std::string data = copy.MakeDataFolder();
    return zu::bench::RunInChild(
        [&](void* out) {
            StartResult& measured = *static_cast<StartResult*>(out);
            CDemoGame game(ZU_AUDIO_LIBRARY_PATH);
            measured.baseMiB = zu::bench::ResidentMiB();
            const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const auto start = std::chrono::steady_clock::now();
            if (!game.StartToTheMenu(copy.Folder(), data))
                return false;
            measured.milliseconds = Seconds(std::chrono::steady_clock::now() - start) * 1000.0;
            measured.cpuMilliseconds = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1000.0;
            measured.initMilliseconds = game.InitMilliseconds();
            measured.menuMiB = zu::bench::ResidentMiB();
            measured.menuAnonymousMiB = zu::bench::AnonymousResidentMiB();
            if (!game.StartTheLevel())
                return false;
            measured.levelMiB = zu::bench::ResidentMiB();
            measured.levelAnonymousMiB = zu::bench::AnonymousResidentMiB();
            // Last: what it allocates would stay in the heap's figures.
            measured.declarationsMilliseconds = zu::bench::TimeDeclarationsLoad();
            return true;
        },
        &result, sizeof(result));
}

// The two copies of the demo: one as it is, one that also holds its dumps.
struct DemoCopies
{
    CGameCopy xml{ZU_DEMO_FOLDER};
    CGameCopy dumps{ZU_DEMO_FOLDER};
    bool dumpsReady = false;

    DemoCopies()
    {
        dumpsReady = dumps.IsReady() && zu::bench::CreateDumps(dumps.Folder(), dumps.MakeDataFolder());
        // One start of each, untimed: the first start after the copies are
        // made pays for the system's caches (libraries, the copies' files),
        // which would count against whichever benchmark runs first.
        StartResult ignored;
        if (dumpsReady)
            StartInChild(dumps, ignored);
        if (xml.IsReady())
            StartInChild(xml, ignored);
    }
};

DemoCopies& Copies()
{
    static DemoCopies copies;
    return copies;
}

// The game that draws the frames, in this process, in the level.
std::unique_ptr<CDemoGame> g_Level;
bool g_LevelFailed = false;

// The game in the level; null, with the benchmark skipped, when it did not get there.
CDemoGame* TheLevel(benchmark::State& state)
{
    if (g_Level == nullptr && !g_LevelFailed) {
        DemoCopies& copies = Copies();
        g_Level = std::make_unique<CDemoGame>(ZU_AUDIO_LIBRARY_PATH);
        g_LevelFailed = !copies.dumpsReady ||
                        !g_Level->StartToTheMenu(copies.dumps.Folder(), copies.dumps.MakeDataFolder()) ||
                        !g_Level->StartTheLevel();
    }
    if (g_LevelFailed)
        state.SkipWithError("the demo's level did not start");
    return g_LevelFailed ? nullptr : g_Level.get();
}

void TimeToMenu(benchmark::State& state, bool fromDumps)
{
    // A child forked from a process that already drives a GL context would share its driver's state.
    if (g_Level != nullptr) {
        state.SkipWithError("the start-up benchmarks must run before the frame benchmarks");
        return;
    }
    DemoCopies& copies = Copies();
    CGameCopy& copy = fromDumps ? copies.dumps : copies.xml;
    if (!copy.IsReady() || (fromDumps && !copies.dumpsReady)) {
        state.SkipWithError("the copy of the demo or its dumps could not be made");
        return;
    }
    std::map<std::string, double> sums;
    for (auto _ : state) {
        StartResult result;
        const bool started = StartInChild(copy, result);
        if (!started) {
            state.SkipWithError("the demo did not reach the menu and the level");
            return;
        }
        state.SetIterationTime(result.milliseconds / 1000.0);
        const std::pair<const char*, double> counters[] = {
            {"init_ms", result.initMilliseconds},   {"cpu_ms", result.cpuMilliseconds},
            {"declarations_ms", result.declarationsMilliseconds},
            {"base_MiB", result.baseMiB},           {"menu_MiB", result.menuMiB},
            {"level_MiB", result.levelMiB},         {"menu_anon_MiB", result.menuAnonymousMiB},
            {"level_anon_MiB", result.levelAnonymousMiB},
        };
        for (const auto& [name, value] : counters)
            sums[name] += value;
    }
    for (const auto& [name, sum] : sums)
        state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
}

void BM_TimeToMenuFromDumps(benchmark::State& state)
{
    TimeToMenu(state, true);
}

void BM_TimeToMenuFromXml(benchmark::State& state)
{
    TimeToMenu(state, false);
}

std::string RasteriserLabel()
{
    const char* const threads = std::getenv("LP_NUM_THREADS");
    return std::string("llvmpipe threads: ") + (threads != nullptr ? threads : "default");
}

// Each iteration runs `timed` and then `untimed`; the iteration's time is
// the timed part's. The two parts' totals, in seconds.
struct SplitTotals
{
    double timed = 0;
    double untimed = 0;
};

template <typename Timed, typename Untimed>
SplitTotals TimeSplit(benchmark::State& state, Timed timed, Untimed untimed)
{
    SplitTotals totals;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        timed();
        const auto between = std::chrono::steady_clock::now();
        untimed();
        const double span = Seconds(between - start);
        totals.timed += span;
        totals.untimed += Seconds(std::chrono::steady_clock::now() - between);
        state.SetIterationTime(span);
    }
    return totals;
}

void BM_Level1SceneFrames(benchmark::State& state)
{
    CDemoGame* const game = TheLevel(state);
    if (game == nullptr)
        return;
    const SplitTotals totals = TimeSplit(
        state, [&] { game->Frame(); }, [&] { game->EmptyFrame(); });
    const double count = double(state.iterations());
    state.counters["fps"] = count / totals.timed;
    state.counters["empty_fps"] = count / totals.untimed;
    state.counters["frame_over_empty"] = totals.timed / totals.untimed;
    state.SetLabel(RasteriserLabel());
}

void BM_Level1EngineTimePerFrame(benchmark::State& state)
{
    CDemoGame* const game = TheLevel(state);
    if (game == nullptr)
        return;
    double engineCpu = 0;
    const SplitTotals totals = TimeSplit(
        state,
        [&] {
            const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            game->UpdateAndDraw();
            engineCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        },
        [&] { game->FinishFrame(); });
    const double count = double(state.iterations());
    state.counters["engine_ms"] = totals.timed * 1000.0 / count;
    state.counters["engine_cpu_ms"] = engineCpu * 1000.0 / count;
    state.counters["finish_ms"] = totals.untimed * 1000.0 / count;
    state.counters["engine_share"] = totals.timed / (totals.timed + totals.untimed);
    state.SetLabel(RasteriserLabel());
}

// The start-ups first: they fork, which a process that already drives GL must not.
BENCHMARK(BM_TimeToMenuFromDumps)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeToMenuFromXml)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);
// Frames by count: a time goal in manual time would run many more of them.
BENCHMARK(BM_Level1SceneFrames)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1EngineTimePerFrame)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

} // namespace
