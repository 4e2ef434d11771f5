/*
 * Gives pool tests their own backing memory, a snapshot of the chunks in physical order, and a
 * consistency check that returns the first fault it meets. Snapshot and check both step from the
 * context's first chunk to its end chunk, a zero-sized marker flagged free. The check walks the
 * memory first and records each free chunk, then matches the free lists against that record, so
 * the two passes must keep this order.
 */
#include "PoolTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>

namespace zu::test {

using mluabind::i::CMemoryPool;
using mluabind::i::PoolAlignment;
using mluabind::i::PoolChunk;
using mluabind::i::PoolHeaderSize;
using mluabind::i::PoolSmallBinCount;
using mluabind::i::PoolSmallLimit;

// The division rounds down, so the extra element covers the remainder: with a 32-byte max_align_t,
// 100 bytes give 3 + 1 elements, or 128 bytes.
TestPool::TestPool(std::size_t bytes)
    : m_Memory(new std::max_align_t[bytes / sizeof(std::max_align_t) + 1])
{
    m_Pool.Create(m_Memory.get(), bytes);
}

std::vector<ChunkView> Layout(const CMemoryPool& pool)
{
    std::vector<ChunkView> chunks;
    const PoolChunk* const end = pool.GetContext().EndChunk;
    for (const PoolChunk* chunk = pool.GetContext().FirstChunk; chunk != nullptr && chunk != end;
         chunk = pool.GetNextChunk(chunk)) {
        chunks.push_back({chunk->Size, chunk->IsFree != 0});
    }
    return chunks;
}

std::string CheckPool(const CMemoryPool& pool)
{
    const mluabind::i::PoolContext& context = pool.GetContext();
    std::ostringstream fault;
    const char* const start = context.PoolPtr;

    // Physical walk.
    std::map<const PoolChunk*, bool> freeChunks; // chunk -> seen in a list
    std::size_t allocated = 0;
    std::size_t covered = 0;
    const PoolChunk* previous = nullptr;
    const PoolChunk* chunk = context.FirstChunk;
    if (reinterpret_cast<const char*>(chunk) != start) {
        return "first chunk is not at the pool's start";
    }
    for (; chunk != context.EndChunk; previous = chunk, chunk = pool.GetNextChunk(chunk)) {
        const char* const address = reinterpret_cast<const char*>(chunk);
        // Tested before any field of the chunk is read, so a walk that overshoots the end chunk
        // stops here. The last PoolHeaderSize bytes belong to the end chunk.
        if (address < start || address >= start + context.PoolSize - PoolHeaderSize) {
            return "chunk outside the pool";
        }
        // The block behind the header must be aligned, not the header itself.
        if (reinterpret_cast<std::uintptr_t>(address + PoolHeaderSize) % PoolAlignment != 0 ||
            chunk->Size % PoolAlignment != 0) {
            return "misaligned chunk";
        }
        if (chunk->Previous != previous) {
            return "broken previous link";
        }
        if (chunk->IsFree) {
            if (previous != nullptr && previous->IsFree) {
                return "two free chunks side by side";
            }
            freeChunks[chunk] = false;
        } else {
            allocated += chunk->Size + PoolHeaderSize;
        }
        covered += chunk->Size + PoolHeaderSize;
    }
    // The loop leaves `previous` at the last real chunk. That one may be free although the end
    // chunk is flagged free too.
    if (chunk->Previous != previous || chunk->Size != 0 || !chunk->IsFree) {
        return "broken end chunk";
    }
    // The walk left out the end chunk's header. With 16-byte headers, chunks of 32 and 64 cover 48
    // + 80, and the pool must be 144 bytes.
    if (covered + PoolHeaderSize != context.PoolSize) {
        return "chunks do not tile the pool";
    }
    if (allocated != context.AllocatedBytes) {
        fault << "byte count " << context.AllocatedBytes << " but allocated chunks hold " << allocated;
        return fault.str();
    }

    // Free lists.
    auto checkList = [&](const PoolChunk* head, std::size_t bin) -> std::string {
        const PoolChunk* before = nullptr;
        for (const PoolChunk* entry = head; entry != nullptr; before = entry, entry = entry->NextFree) {
            // Looked up before the entry is read, so a stray pointer is never followed, and a
            // looping list ends at its first repeated chunk.
            auto found = freeChunks.find(entry);
            if (found == freeChunks.end() || found->second) {
                return "listed chunk is not free or listed twice";
            }
            found->second = true;
            if (entry->PreviousFree != before) {
                return "broken free-list link";
            }
            // PoolSmallBinCount, one past the last small bin, stands for the big list. With an
            // alignment of 16, a small chunk of 48 belongs in bin 3.
            const std::size_t expected = entry->Size < PoolSmallLimit ? entry->Size / PoolAlignment : PoolSmallBinCount;
            if (expected != bin) {
                return "free chunk filed in the wrong list";
            }
        }
        return "";
    };
    for (std::size_t bin = 0; bin < PoolSmallBinCount; ++bin) {
        const std::string listFault = checkList(context.SmallFrees[bin], bin);
        if (!listFault.empty()) {
            return listFault;
        }
    }
    const std::string bigFault = checkList(context.BigFrees, PoolSmallBinCount);
    if (!bigFault.empty()) {
        return bigFault;
    }
    for (const auto& entry : freeChunks) {
        if (!entry.second) {
            return "free chunk in no list";
        }
    }
    return "";
}

std::vector<void*> TakeEverything(CMemoryPool& pool)
{
    // Largest first, so that first fit always finds a chunk of exactly the
    // requested size and never splits one that a later request needs.
    std::vector<std::size_t> sizes;
    // Sizes are gathered before the first Allocate, which changes the chunks being walked.
    for (const ChunkView& chunk : Layout(pool)) {
        if (chunk.IsFree) {
            sizes.push_back(chunk.Size);
        }
    }
    std::sort(sizes.rbegin(), sizes.rend());
    std::vector<void*> blocks;
    for (const std::size_t size : sizes) {
        blocks.push_back(pool.Allocate(size));
    }
    return blocks;
}

} // namespace zu::test
