// Allocation churn as a Lua 5.1 interpreter produces it, served by the memory
// pool and, as the floor in the same run, by malloc/free: first a replayed
// trace of raw requests, then a real interpreter running the same script on
// either allocator.
#include "zu/lua/mluabind/impl/MemoryPool.h"

#include "support/PairTimer.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using mluabind::i::CMemoryPool;

// One step of the trace: a slot gets a new block, is resized, or is freed.
struct Step
{
    enum Kind : unsigned char { Allocate, Resize, Free } kind;
    unsigned slot;
    unsigned bytes;
};

constexpr unsigned SlotCount = 4096;
constexpr std::size_t PoolBytes = 64 * 1024 * 1024;

// Sizes shaped like a 64-bit Lua 5.1: short strings, table headers, closures
// and upvalues, hash parts of a few nodes; array parts grow by doubling.
unsigned InterpreterSize(std::mt19937& random)
{
    const unsigned kind = random() % 100;
    if (kind < 40) return 25 + random() % 40;       // strings
    if (kind < 60) return 64;                       // tables
    if (kind < 75) return 40;                       // closures, upvalues
    if (kind < 95) return 40u << (random() % 5);    // hash nodes
    return 1024 + random() % 8192;                  // buffers, big arrays
}

const std::vector<Step>& Trace()
{
    static const std::vector<Step> steps = [] {
        std::mt19937 random(2024);
        std::vector<unsigned> live(SlotCount, 0);
        std::vector<Step> trace;
        for (unsigned i = 0; i < 200000; ++i) {
            const unsigned slot = random() % SlotCount;
            if (live[slot] == 0) {
                live[slot] = InterpreterSize(random);
                trace.push_back({Step::Allocate, slot, live[slot]});
            } else if (random() % 4 == 0 && live[slot] < 16384) {
                live[slot] *= 2;
                trace.push_back({Step::Resize, slot, live[slot]});
            } else {
                live[slot] = 0;
                trace.push_back({Step::Free, slot, 0});
            }
        }
        for (unsigned slot = 0; slot < SlotCount; ++slot) {
            if (live[slot] != 0) {
                trace.push_back({Step::Free, slot, 0});
            }
        }
        return trace;
    }();
    return steps;
}

struct PoolMemory
{
    PoolMemory() { pool.Create(memory.get(), PoolBytes); }
    std::unique_ptr<std::max_align_t[]> memory{new std::max_align_t[PoolBytes / sizeof(std::max_align_t)]};
    CMemoryPool pool;
};

struct WithPool
{
    CMemoryPool& pool;
    void* Allocate(std::size_t bytes) { return pool.Allocate(bytes); }
    void* Resize(void* block, std::size_t bytes) { return pool.Reallocate(block, bytes); }
    void Free(void* block) { pool.Free(block); }
};

struct WithMalloc
{
    void* Allocate(std::size_t bytes) { return std::malloc(bytes); }
    void* Resize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
    void Free(void* block) { std::free(block); }
};

template <typename Allocator>
void Replay(Allocator allocator)
{
    std::vector<void*> slots(SlotCount, nullptr);
    for (const Step& step : Trace()) {
        void*& slot = slots[step.slot];
        switch (step.kind) {
        case Step::Allocate: slot = allocator.Allocate(step.bytes); break;
        case Step::Resize: slot = allocator.Resize(slot, step.bytes); break;
        case Step::Free: allocator.Free(slot); slot = nullptr; break;
        }
        benchmark::DoNotOptimize(slot);
    }
}

void BM_TraceChurn(benchmark::State& state)
{
    PoolMemory memory;
    zu::bench::CPairTimer timer;
    for (auto _ : state) {
        timer.TimeFirst([&] { Replay(WithPool{memory.pool}); });
        timer.TimeSecond([] { Replay(WithMalloc{}); });
    }
    timer.Report(state, "pool_us", "malloc_us", "pool_per_malloc");
}
BENCHMARK(BM_TraceChurn);

void* LuaOnPool(void* user, void* block, std::size_t, std::size_t bytes)
{
    CMemoryPool& pool = *static_cast<CMemoryPool*>(user);
    if (bytes == 0) {
        pool.Free(block);
        return nullptr;
    }
    return pool.Reallocate(block, bytes);
}

void* LuaOnMalloc(void*, void* block, std::size_t, std::size_t bytes)
{
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, bytes);
}

const char* const Script = R"lua(
    local kept = {}
    for round = 1, 20 do
        local items = {}
        for i = 1, 200 do
            items[i] = { name = "item" .. i .. "_" .. round, value = i * round, list = { i, i + 1 } }
        end
        local names = {}
        for i = 1, #items do names[#names + 1] = items[i].name end
        kept[round % 4] = table.concat(names, ",")
    end
)lua";

// A state on the given allocator with the script compiled, ready to call.
lua_State* OpenState(lua_Alloc allocate, void* user)
{
    lua_State* const L = lua_newstate(allocate, user);
    luaL_openlibs(L);
    luaL_loadstring(L, Script);
    return L;
}

bool RunScript(lua_State* L)
{
    lua_pushvalue(L, -1);
    if (lua_pcall(L, 0, 0, 0) == 0) {
        return true;
    }
    lua_pop(L, 1);
    return false;
}

void BM_LuaScriptChurn(benchmark::State& state)
{
    PoolMemory memory;
    lua_State* const onPool = OpenState(LuaOnPool, &memory.pool);
    lua_State* const onMalloc = OpenState(LuaOnMalloc, nullptr);
    zu::bench::CPairTimer timer;
    bool ran = true;
    for (auto _ : state) {
        timer.TimeFirst([&] { ran = RunScript(onPool) && ran; });
        timer.TimeSecond([&] { ran = RunScript(onMalloc) && ran; });
    }
    if (!ran) {
        state.SkipWithError("the script failed");
    }
    timer.Report(state, "pool_us", "malloc_us", "pool_per_malloc");
    lua_close(onPool);
    lua_close(onMalloc);
}
BENCHMARK(BM_LuaScriptChurn);

} // namespace
