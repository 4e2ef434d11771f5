/*
 * Exercises CMemoryPool directly: which free chunk serves a request, when chunks split and merge,
 * how reallocation keeps or moves a block, and what is refused. The tests compare returned
 * pointers, the chunk layout and the allocated byte count, in which a chunk in use costs its data
 * area plus one header. CheckPool reports the state of the pool as text that is empty when nothing
 * is wrong, and it is called once the operations under test are done. Fill and Holds stamp and
 * verify a seeded byte pattern to show that block contents survive. The death tests at the end
 * expect misuse to stop the process.
 */
#include "PoolTestSupport.h"

#include "zu/lua/mluabind/impl/MemoryPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using mluabind::i::CMemoryPool;
using mluabind::i::PoolAlignment;
using mluabind::i::PoolHeaderSize;
using mluabind::i::PoolMaximumChunkSize;
using zu::test::ChunkView;
using zu::test::CheckPool;
using zu::test::Layout;
using zu::test::TakeEverything;
using zu::test::TestPool;

// Expected sizes are written in terms of the header size, so the tables below follow it if the
// header changes.
constexpr std::size_t H = PoolHeaderSize;
constexpr std::size_t PoolBytes = 64 * 1024;
constexpr std::size_t GuardSize = 16;

std::size_t ChunkSize(const void* block)
{
    return CMemoryPool::GetChunk(block)->Size;
}

// Tells whether the chunk right behind a block is free, and stores that chunk's size in either
// case. The end chunk is a marker rather than usable memory, so it does not count as free whatever
// its flag says.
bool IsFreeAfter(const CMemoryPool& pool, const void* block, std::size_t* size)
{
    const auto* next = pool.GetNextChunk(CMemoryPool::GetChunk(block));
    *size = next->Size;
    return next->IsFree && next != pool.GetContext().EndChunk;
}

void Fill(void* block, std::size_t bytes, unsigned seed)
{
    auto* bytesOut = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i) {
        // The value wraps at 256: seed 7 starts at 217, reaches 255 at index 38 and goes on with
        // 0. Seeds give different bytes at the same index unless they differ by a multiple of 256,
        // so a block overwritten by a neighbour's pattern shows up.
        bytesOut[i] = static_cast<unsigned char>(seed * 31 + i);
    }
}

bool Holds(const void* block, std::size_t bytes, unsigned seed)
{
    const auto* bytesIn = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i) {
        if (bytesIn[i] != static_cast<unsigned char>(seed * 31 + i)) {
            return false;
        }
    }
    return true;
}

// Leaves the pool with exactly the given free chunks, freed in the given
// order, each walled in by allocated guards.
std::vector<void*> Arrange(CMemoryPool& pool, const std::vector<std::size_t>& freeSizes)
{
    std::vector<void*> blocks;
    for (const std::size_t size : freeSizes) {
        blocks.push_back(pool.Allocate(size));
        pool.Allocate(GuardSize);
    }
    // This has to come before the frees. Done later, it would use up the very chunks being
    // arranged, and left out, the large free rest of the pool could serve requests too.
    TakeEverything(pool);
    for (void* block : blocks) {
        pool.Free(block);
    }
    return blocks;
}

TEST(MemoryPool, FreshPoolIsOneFreeChunkAndOneByteTakesTheSmallestChunk)
{
    TestPool pool(PoolBytes);
    // Two headers are lost in a fresh pool: that of the single free chunk and that of the end
    // chunk.
    const std::size_t whole = PoolBytes - 2 * H;
    EXPECT_EQ(pool->GetAllocatedBytes(), 0u);
    EXPECT_EQ(Layout(*pool), (std::vector<ChunkView>{{whole, true}}));
    EXPECT_EQ(pool->GetContext().BigFrees, pool->GetContext().FirstChunk);

    void* const block = pool->Allocate(1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pool->GetAllocatedBytes(), PoolAlignment + H);
    // The split costs a second header: the free rest shrinks by the 16 bytes handed out and by H.
    EXPECT_EQ(Layout(*pool), (std::vector<ChunkView>{{PoolAlignment, false}, {whole - PoolAlignment - H, true}}));

    pool->Free(block);
    EXPECT_EQ(pool->GetAllocatedBytes(), 0u);
    EXPECT_EQ(Layout(*pool), (std::vector<ChunkView>{{whole, true}}));
    EXPECT_EQ(CheckPool(*pool), "");
}

TEST(MemoryPool, FreedNeighboursMergeInEveryOrder)
{
    const std::vector<std::size_t> sizes = {32, 48, 64};
    std::vector<int> order = {0, 1, 2};
    // next_permutation runs through all six orders because the list starts sorted. In order 0, 2,
    // 1 the last free has to join chunks on both sides at once.
    do {
        SCOPED_TRACE(::testing::Message() << "order " << order[0] << order[1] << order[2]);
        TestPool pool(PoolBytes);
        std::vector<void*> blocks;
        for (const std::size_t size : sizes) {
            blocks.push_back(pool->Allocate(size));
        }
        // The guard keeps the third block from merging with the free rest of the pool, so the
        // merged size depends on the three blocks alone.
        pool->Allocate(GuardSize);
        const std::size_t tail = Layout(*pool).back().Size;
        for (const int index : order) {
            pool->Free(blocks[index]);
            ASSERT_EQ(CheckPool(*pool), "");
        }
        // The first chunk's header stays as the header of the merged chunk, and the other two
        // become data: 144 + 2 * H.
        const std::size_t merged = 32 + 48 + 64 + 2 * H;
        EXPECT_EQ(Layout(*pool), (std::vector<ChunkView>{{merged, true}, {GuardSize, false}, {tail, true}}));
        EXPECT_EQ(pool->GetAllocatedBytes(), GuardSize + H);
    } while (std::next_permutation(order.begin(), order.end()));
}

// Which free chunk serves a request, and whether it is split.
struct ChoiceCase
{
    const char* name;
    std::vector<std::size_t> freed;   // free chunks, in the order they were freed
    std::size_t request;
    int servedBy;                     // index into freed; -1: the request fails
    std::size_t chunkSize;            // data area handed out
    std::size_t remainder;            // free chunk split off behind it; 0: none
};

TEST(MemoryPool, RequestsAreServedFromTheRightChunk)
{
    // Requests are rounded up to a multiple of 16 before a chunk is sought: 40 becomes 48 and fits
    // exactly, 2500 becomes 2512. A split then leaves the chunk's size less the rounded request
    // and one header, so 3008 leaves 3008 - 2512 - H. In the row with 4096 and 3008 both chunks
    // would fit, and the one freed last wins.
    const std::vector<ChoiceCase> cases = {
        {"exact bin", {48}, 40, 0, 48, 0},
        {"near bin three steps up, taken whole", {64}, 16, 0, 64, 0},
        {"larger small bin past the near bins is split", {128}, 16, 0, 16, 128 - 16 - H},
        {"the smallest larger small bin first", {256, 128}, 16, 1, 16, 128 - 16 - H},
        {"the large list before the larger small bins", {128, 4096}, 16, 1, 16, 4096 - 16 - H},
        {"large list: most recently freed fit first", {4096, 3008}, 2500, 1, 2512, 3008 - 2512 - H},
        {"no room for a header and 16 bytes: handed out whole", {2048 + H}, 2048, 0, 2048 + H, 0},
        {"room for a header and 16 bytes: split", {2048 + H + 16}, 2048, 0, 2048, 16},
        {"top small bin serves the bins below it", {2032}, 2000, 0, 2032, 0},
        {"top small bin serves the bin just below", {2032}, 2016, 0, 2032, 0},
        {"zero bytes take the smallest chunk", {16}, 0, 0, 16, 0},
        {"nothing large enough", {64, 96}, 200, -1, 0, 0},
    };
    for (const ChoiceCase& row : cases) {
        SCOPED_TRACE(row.name);
        TestPool pool(PoolBytes);
        const std::vector<void*> blocks = Arrange(*pool, row.freed);
        const std::size_t before = pool->GetAllocatedBytes();
        const std::vector<ChunkView> layoutBefore = Layout(*pool);

        void* const block = pool->Allocate(row.request);
        EXPECT_EQ(CheckPool(*pool), "");
        if (row.servedBy < 0) {
            EXPECT_EQ(block, nullptr);
            EXPECT_EQ(pool->GetAllocatedBytes(), before);
            EXPECT_EQ(Layout(*pool), layoutBefore);
            continue;
        }
        // Stops here on a wrong or null block, because ChunkSize below reads the header in front
        // of it.
        ASSERT_EQ(block, blocks[row.servedBy]);
        EXPECT_EQ(ChunkSize(block), row.chunkSize);
        // Slack counts as allocated: a 16 byte request served by a whole 64 byte chunk adds 64 +
        // H.
        EXPECT_EQ(pool->GetAllocatedBytes(), before + row.chunkSize + H);
        std::size_t after = 0;
        EXPECT_EQ(IsFreeAfter(*pool, block, &after), row.remainder != 0);
        if (row.remainder != 0) {
            EXPECT_EQ(after, row.remainder);
        }
    }
}

TEST(MemoryPool, RequestsBeyondThePoolFailAndChangeNothing)
{
    TestPool pool(PoolBytes);
    const std::size_t whole = PoolBytes - 2 * H;
    // SIZE_MAX would wrap around to a tiny size if it were rounded up before being checked against
    // the limit.
    for (const std::size_t request : {whole + 1, PoolBytes, PoolMaximumChunkSize + 1, SIZE_MAX}) {
        EXPECT_EQ(pool->Allocate(request), nullptr) << request;
    }
    EXPECT_EQ(pool->GetAllocatedBytes(), 0u);

    void* const all = pool->Allocate(whole);
    ASSERT_NE(all, nullptr);
    // The end chunk's header is not counted as allocated, so a completely used pool reports
    // PoolBytes - H.
    EXPECT_EQ(pool->GetAllocatedBytes(), PoolBytes - H);
    EXPECT_EQ(pool->Allocate(1), nullptr);
    EXPECT_EQ(pool->Reallocate(nullptr, 1), nullptr);
    EXPECT_EQ(pool->GetAllocatedBytes(), PoolBytes - H);
    EXPECT_EQ(CheckPool(*pool), "");
}

struct ResizeCase
{
    const char* name;
    std::size_t from;
    std::size_t to;
    bool sameBlock;
};

TEST(MemoryPool, ReallocationKeepsOrMovesTheBlockAndItsBytes)
{
    // 1000 bytes occupy a chunk of 1008, an eighth of which is 126. Going to 900 gives up about
    // 100 bytes and stays in place, while 800 gives up about 200 and moves. Growth to 1008 still
    // fits the chunk, but 100 bytes have only 112 to grow into.
    const std::vector<ResizeCase> cases = {
        {"shrink by less than an eighth keeps the block", 1000, 900, true},
        {"shrink by an eighth or more moves it", 1000, 800, false},
        {"the same size keeps it", 1000, 1000, true},
        {"growth into the rounding slack keeps it", 1000, 1008, true},
        {"growth beyond the chunk moves it", 100, 200, false},
    };
    for (const ResizeCase& row : cases) {
        SCOPED_TRACE(row.name);
        TestPool pool(PoolBytes);
        void* const block = pool->Allocate(row.from);
        Fill(block, row.from, 7);
        void* const resized = pool->Reallocate(block, row.to);
        ASSERT_NE(resized, nullptr);
        EXPECT_EQ(resized == block, row.sameBlock);
        EXPECT_TRUE(Holds(resized, std::min(row.from, row.to), 7));
        // With one live block in the pool, this also proves that a move released the old chunk.
        EXPECT_EQ(pool->GetAllocatedBytes(), ChunkSize(resized) + H);
        EXPECT_EQ(CheckPool(*pool), "");
    }
}

TEST(MemoryPool, ReallocationOfNullAllocatesAndToZeroFrees)
{
    TestPool pool(PoolBytes);
    void* const block = pool->Reallocate(nullptr, 24);
    ASSERT_NE(block, nullptr);
    // 24 bytes are rounded up to a data area of 32.
    EXPECT_EQ(pool->GetAllocatedBytes(), 32 + H);
    EXPECT_EQ(pool->Reallocate(block, 0), nullptr);
    EXPECT_EQ(pool->GetAllocatedBytes(), 0u);
    pool->Free(nullptr);
    EXPECT_EQ(CheckPool(*pool), "");
}

struct FullShrinkCase
{
    const char* name;
    std::size_t from;
    std::size_t neighbour;      // free chunk right behind the block; 0: none
    std::size_t to;
    std::size_t chunkSize;      // the block's data area afterwards
    std::size_t freeBehind;     // free chunk behind it afterwards; 0: none
};

// Shrinking normally may move the block, which needs a second chunk. When none is to be had, the
// block must shrink where it is, as Lua relies on shrinking to succeed.
TEST(MemoryPool, ShrinkingOnAFullPoolNeverFails)
{
    // 100 bytes need 112, so 4000 leaves a tail of 4000 - 112 - H. A free neighbour of 64 joins it
    // and its header turns into data, adding H + 64. In the last row 130 becomes 144, and the 16
    // bytes left cannot hold a header and data, so the chunk keeps its 160.
    const std::vector<FullShrinkCase> cases = {
        {"the tail is split off and freed", 4000, 0, 100, 112, 4000 - 112 - H},
        {"the tail merges with a free neighbour", 4000, 64, 100, 112, 4000 - 112 - H + H + 64},
        {"a tail too small to stand alone stays", 160, 0, 130, 160, 0},
    };
    for (const FullShrinkCase& row : cases) {
        SCOPED_TRACE(row.name);
        TestPool pool(PoolBytes);
        void* const block = pool->Allocate(row.from);
        void* const neighbour = row.neighbour != 0 ? pool->Allocate(row.neighbour) : nullptr;
        pool->Allocate(GuardSize);
        TakeEverything(*pool);
        // Freed only after the pool was filled, so that it is still free for the tail to merge
        // with. Without a neighbour this frees null, which does nothing.
        pool->Free(neighbour);
        Fill(block, row.from, 3);
        // Proves that moving is impossible: the one free chunk, if there is one, has 64 bytes and
        // the request needs 112.
        ASSERT_EQ(pool->Allocate(row.to), nullptr) << "the pool must be too full to move the block";

        EXPECT_EQ(pool->Reallocate(block, row.to), block);
        EXPECT_TRUE(Holds(block, row.to, 3));
        EXPECT_EQ(ChunkSize(block), row.chunkSize);
        std::size_t behind = 0;
        EXPECT_EQ(IsFreeAfter(*pool, block, &behind), row.freeBehind != 0);
        if (row.freeBehind != 0) {
            EXPECT_EQ(behind, row.freeBehind);
        }
        EXPECT_EQ(CheckPool(*pool), "");
    }
}

TEST(MemoryPool, GrowingOnAFullPoolFailsAndKeepsTheBlock)
{
    TestPool pool(PoolBytes);
    void* const block = pool->Allocate(100);
    Fill(block, 100, 5);
    TakeEverything(*pool);
    const std::size_t before = pool->GetAllocatedBytes();
    // As with realloc, null for a nonzero size means that the old block is still valid and still
    // owned by the caller.
    EXPECT_EQ(pool->Reallocate(block, 500), nullptr);
    EXPECT_TRUE(Holds(block, 100, 5));
    EXPECT_EQ(pool->GetAllocatedBytes(), before);
    EXPECT_EQ(CheckPool(*pool), "");
}

TEST(MemoryPool, EveryBlockIsAlignedWhateverTheRegion)
{
    std::vector<std::max_align_t> memory(PoolBytes / sizeof(std::max_align_t));
    for (std::size_t offset = 0; offset < PoolAlignment; offset += 3) {
        SCOPED_TRACE(offset);
        CMemoryPool pool;
        // The region starts at a deliberately odd offset and is shortened by the same amount, so
        // it still ends inside the vector. Create has to move the pool's start up to an aligned
        // address.
        ASSERT_TRUE(pool.Create(reinterpret_cast<char*>(memory.data()) + offset, PoolBytes - offset));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.GetContext().PoolPtr) % PoolAlignment, 0u);
        for (std::size_t size = 1; size < 600; size += 7) {
            void* const block = pool.Allocate(size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % PoolAlignment, 0u) << size;
            // Frees every third block, beginning with sizes 15, 36 and 57, so later requests also
            // meet reused chunks.
            if (size % 3 == 0) {
                pool.Free(block);
            }
        }
        EXPECT_EQ(CheckPool(pool), "");
    }
}

TEST(MemoryPool, RegionsThatCannotHoldAPoolAreRefused)
{
    std::vector<std::max_align_t> memory(16);
    struct Row { void* memory; std::size_t bytes; bool accepted; };
    // The smallest region that works holds two headers and one 16 byte data area; a byte less is
    // refused. The last row claims far more memory than the vector has, so Create must refuse it
    // before writing anything.
    const std::vector<Row> rows = {
        {nullptr, 4096, false},
        {memory.data(), 0, false},
        {memory.data(), 2 * H + 15, false},
        {memory.data(), 2 * H + 16, true},
        {memory.data(), std::size_t(1) << 32, false},  // beyond the size field; never touched
    };
    for (const Row& row : rows) {
        CMemoryPool pool;
        EXPECT_EQ(pool.Create(row.memory, row.bytes), row.accepted) << row.bytes;
        EXPECT_EQ(pool.IsReady(), row.accepted);
        EXPECT_EQ(pool.Allocate(1) != nullptr, row.accepted);
    }
}

// A long run of mixed requests shaped like an interpreter's: every block keeps
// its bytes, the pool stays sound, and everything comes back at the end.
TEST(MemoryPool, ChurnKeepsThePoolSound)
{
    TestPool pool(1024 * 1024);
    // The fixed seed makes each run repeat the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 random(12345);
    struct Live { void* block; std::size_t bytes; unsigned seed; };
    std::vector<Live> live;
    // About 70 percent of sizes lie in 1 to 120, 25 percent in 120 to 2119 and 5 percent in 2000
    // to 31999. Zero is never picked, so null from Reallocate below means failure and not a free.
    auto pickSize = [&]() -> std::size_t {
        const unsigned kind = random() % 100;
        if (kind < 70) return 1 + random() % 120;
        if (kind < 95) return 120 + random() % 2000;
        return 2000 + random() % 30000;
    };
    for (unsigned step = 0; step < 20000; ++step) {
        // Half of the steps allocate, three in ten free and two in ten reallocate; with nothing
        // live, the step allocates.
        const unsigned action = random() % 10;
        if (live.empty() || action < 5) {
            const std::size_t bytes = pickSize();
            if (void* const block = pool->Allocate(bytes)) {
                Fill(block, bytes, step);
                live.push_back({block, bytes, step});
            }
        } else if (action < 8) {
            const std::size_t index = random() % live.size();
            ASSERT_TRUE(Holds(live[index].block, live[index].bytes, live[index].seed));
            pool->Free(live[index].block);
            // Order does not matter here, so the last entry fills the gap. If the freed entry is
            // itself the last, it is assigned to itself and then dropped.
            live[index] = live.back();
            live.pop_back();
        } else {
            Live& entry = live[random() % live.size()];
            const std::size_t bytes = pickSize();
            if (void* const block = pool->Reallocate(entry.block, bytes)) {
                ASSERT_TRUE(Holds(block, std::min(bytes, entry.bytes), entry.seed));
                // Bytes gained by growth have no defined content, so the whole block is stamped
                // again under the new seed.
                Fill(block, bytes, step);
                entry = {block, bytes, step};
            } else {
                // A failed reallocation must leave the old block untouched, and the entry stays in
                // the list to be freed later.
                ASSERT_TRUE(Holds(entry.block, entry.bytes, entry.seed));
            }
        }
        if (step % 97 == 0) {
            ASSERT_EQ(CheckPool(*pool), "") << "step " << step;
        }
    }
    for (const Live& entry : live) {
        pool->Free(entry.block);
    }
    EXPECT_EQ(pool->GetAllocatedBytes(), 0u);
    EXPECT_EQ(Layout(*pool).size(), 1u);
    EXPECT_EQ(CheckPool(*pool), "");
}

// A block placed so that freeing it merges with nothing, which keeps its
// header readable after the free.
struct WalledBlock
{
    TestPool pool{PoolBytes};
    void* block = nullptr;
    WalledBlock()
    {
        pool->Allocate(GuardSize);
        block = pool->Allocate(64);
        pool->Allocate(GuardSize);
    }
};

TEST(MemoryPoolDeathTest, MisuseStopsTheProcess)
{
    WalledBlock walled;
    CMemoryPool& pool = *walled.pool;
    char* const start = pool.GetContext().PoolPtr;
    // EXPECT_DEATH runs its statement in a child process, so the pool here is unchanged and serves
    // the next check. The texts are matched against the assertion output and must follow any
    // change to the pool's assertions.
    EXPECT_DEATH(pool.Free(start - 64), "_v >= Context.PoolPtr");
    EXPECT_DEATH(pool.Free(start + pool.GetContext().PoolSize), "_v < Context.PoolPtr");
    pool.Free(walled.block);
    // Detection reads the free flag in the block's old header. Had the block merged with a chunk
    // in front of it, that header would be plain data by now.
    EXPECT_DEATH(pool.Free(walled.block), "cn->isfree == 0");
    EXPECT_DEATH(pool.Reallocate(walled.block, 10), "cn->isfree == 0");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test is nested
// because a preprocessor without __has_feature could not parse the call.
#define POOL_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_HAS_ASAN 1
#endif
#endif

char ReadByte(const void* block, std::size_t at)
{
    // The volatile access keeps the compiler from dropping a read whose result nobody uses.
    return static_cast<const volatile char*>(block)[at];
}

TEST(MemoryPoolDeathTest, SanitizerSeesFreedBytesAndSlackInsideThePool)
{
#ifndef POOL_TEST_HAS_ASAN
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    WalledBlock walled;
    CMemoryPool& pool = *walled.pool;
    void* const small = pool.Allocate(20);
    // The last requested byte must stay readable. Byte 20 still belongs to the 32 byte chunk, but
    // it lies past the request and has to be poisoned.
    ReadByte(small, 19);
    EXPECT_DEATH(ReadByte(small, 20), "use-after-poison");

    void* const kept = pool.Allocate(1000);
    // The shrink stays in place and the chunk keeps its size, so bytes 900 to 999 turn from valid
    // into slack and must be poisoned anew.
    ASSERT_EQ(pool.Reallocate(kept, 900), kept);
    ReadByte(kept, 899);
    EXPECT_DEATH(ReadByte(kept, 900), "use-after-poison");

    pool.Free(walled.block);
    EXPECT_DEATH(ReadByte(walled.block, 0), "use-after-poison");
#endif
}

} // namespace
