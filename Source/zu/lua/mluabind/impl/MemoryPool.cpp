#include "zu/lua/mluabind/impl/MemoryPool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Under AddressSanitizer the free data areas (and the slack behind each
// allocated block) are poisoned, so that a use after free or an overflow inside
// the pool is reported although the pool is one heap block to the sanitizer.
// Elsewhere the macros expand to nothing.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace mluabind::i {

namespace {

// A corrupted pool corrupts every script state, so these checks stay on in
// release builds; they guard against programming errors, not against data.
[[noreturn]] void AssertionFailed(const char* text, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: Assertion failed: %s\n", file, line, text);
    std::abort();
}

#define POOL_ASSERT(condition, text) \
    ((condition) ? (void)0 : AssertionFailed(text, __FILE__, __LINE__))

// A request that fits no exact bin may still be served whole from one of the
// next bins: the few bytes lost are cheaper than a split and keep the search
// constant-time.
constexpr std::size_t NearBinCount = 3;

constexpr std::size_t RoundUp(std::size_t bytes)
{
    return (bytes + PoolAlignment - 1) & ~(PoolAlignment - 1);
}

char* DataOf(PoolChunk* chunk)
{
    return reinterpret_cast<char*>(chunk) + PoolHeaderSize;
}

PoolChunk* ChunkOf(void* block)
{
    return reinterpret_cast<PoolChunk*>(static_cast<char*>(block) - PoolHeaderSize);
}

// Only the first `requested` bytes of a handed-out data area are the caller's.
void ExposeData(PoolChunk* chunk, std::size_t requested)
{
    ASAN_POISON_MEMORY_REGION(DataOf(chunk), chunk->Size);
    ASAN_UNPOISON_MEMORY_REGION(DataOf(chunk), requested);
}

// Chunk headers must be readable by the pool even where they are written into
// what used to be a (poisoned) data area.
PoolChunk* PlaceHeader(char* address, PoolChunk* previous, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(address, PoolHeaderSize);
    return new (address) PoolChunk{previous, static_cast<std::uint32_t>(size), 0, nullptr, nullptr};
}

} // namespace

bool CMemoryPool::Create(void* memory, std::size_t bytes)
{
    POOL_ASSERT(m_Context.IsInvalid == 0, "Context.IsInvalid == 0");
    if (memory == nullptr) {
        return false;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(memory);
    const std::size_t skipped = RoundUp(start) - start;
    if (bytes < skipped) {
        return false;
    }
    const std::size_t usable = (bytes - skipped) & ~(PoolAlignment - 1);
    if (usable < 2 * PoolHeaderSize + PoolMinimumDataSize ||
        usable - 2 * PoolHeaderSize > PoolMaximumChunkSize) {
        return false;
    }

    char* const pool = static_cast<char*>(memory) + skipped;
    ASAN_UNPOISON_MEMORY_REGION(pool, usable);
    m_Context = PoolContext();
    m_Context.PoolPtr = pool;
    m_Context.PoolSize = usable;
    m_Context.FirstChunk = PlaceHeader(pool, nullptr, usable - 2 * PoolHeaderSize);
    m_Context.FirstChunk->IsFree = 1;
    // The end chunk is marked free so that nothing ever merges forward into it.
    m_Context.EndChunk = PlaceHeader(pool + usable - PoolHeaderSize, m_Context.FirstChunk, 0);
    m_Context.EndChunk->IsFree = 1;
    ASAN_POISON_MEMORY_REGION(DataOf(m_Context.FirstChunk), m_Context.FirstChunk->Size);
    HandleNewFree(m_Context.FirstChunk);
    return true;
}

void* CMemoryPool::Allocate(std::size_t bytes)
{
    if (!IsReady() || bytes > PoolMaximumChunkSize) {
        return nullptr;
    }
    // A zero-byte request still gets a block of its own, as from malloc.
    const std::size_t size = RoundUp(std::max<std::size_t>(bytes, 1));
    const std::size_t bin = size / PoolAlignment;
    const std::size_t lastNearBin = std::min(bin + NearBinCount, PoolSmallBinCount - 1);

    // Exact bin, then the near bins: the chunk is handed out whole.
    for (std::size_t k = bin; k <= lastNearBin; ++k) {
        if (PoolChunk* const chunk = m_Context.SmallFrees[k]) {
            Unlink(chunk);
            return AllocateAt(chunk, chunk->Size, bytes);
        }
    }
    // First fit among the large chunks, most recently freed first.
    for (PoolChunk* chunk = m_Context.BigFrees; chunk != nullptr; chunk = chunk->NextFree) {
        if (chunk->Size >= size) {
            Unlink(chunk);
            return AllocateAt(chunk, size, bytes);
        }
    }
    // The smallest of the larger small chunks.
    for (std::size_t k = lastNearBin + 1; k < PoolSmallBinCount; ++k) {
        if (PoolChunk* const chunk = m_Context.SmallFrees[k]) {
            Unlink(chunk);
            return AllocateAt(chunk, size, bytes);
        }
    }
    return nullptr;
}

void CMemoryPool::Free(void* block)
{
    if (block == nullptr) {
        return;
    }
    PoolChunk* chunk = ChunkOfBlock(block);
    m_Context.AllocatedBytes -= chunk->Size + PoolHeaderSize;
    chunk->IsFree = 1;

    PoolChunk* const previous = chunk->Previous;
    if (previous != nullptr && previous->IsFree) {
        Unlink(previous);
        Absorb(previous, chunk);
        chunk = previous;
    }
    PoolChunk* const next = NextChunk(chunk);
    if (next != m_Context.EndChunk && next->IsFree) {
        Unlink(next);
        Absorb(chunk, next);
    }
    ASAN_POISON_MEMORY_REGION(DataOf(chunk), chunk->Size);
    HandleNewFree(chunk);
}

void* CMemoryPool::Reallocate(void* block, std::size_t bytes)
{
    if (block == nullptr) {
        return Allocate(bytes);
    }
    if (bytes == 0) {
        Free(block);
        return nullptr;
    }
    PoolChunk* const chunk = ChunkOfBlock(block);
    const std::size_t size = chunk->Size;
    // The interpreter shrinks its buffers often by a little: keep the block.
    if (size >= bytes && size - bytes < size / 8) {
        ExposeData(chunk, bytes);
        return block;
    }
    void* const moved = Allocate(bytes);
    if (moved == nullptr) {
        if (size < bytes) {
            return nullptr;
        }
        // Lua relies on a shrink never failing.
        ShrinkInPlace(chunk, bytes);
        return block;
    }
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    std::memcpy(moved, block, std::min(size, bytes));
    Free(block);
    return moved;
}

const PoolChunk* CMemoryPool::GetChunk(const void* block)
{
    return ChunkOf(const_cast<void*>(block));
}

const PoolChunk* CMemoryPool::GetNextChunk(const PoolChunk* chunk) const
{
    return NextChunk(const_cast<PoolChunk*>(chunk));
}

PoolChunk* CMemoryPool::ChunkOfBlock(void* block) const
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t pool = reinterpret_cast<std::uintptr_t>(m_Context.PoolPtr);
    POOL_ASSERT(address >= pool, "_v >= Context.PoolPtr");
    POOL_ASSERT(address < pool + m_Context.PoolSize, "_v < Context.PoolPtr + Context.PoolSize");
    PoolChunk* const chunk = ChunkOf(block);
    POOL_ASSERT(chunk->IsFree == 0, "cn->isfree == 0");
    return chunk;
}

PoolChunk* CMemoryPool::NextChunk(PoolChunk* chunk) const
{
    if (chunk == m_Context.EndChunk) {
        return nullptr;
    }
    return reinterpret_cast<PoolChunk*>(DataOf(chunk) + chunk->Size);
}

PoolChunk* CMemoryPool::SplitOff(PoolChunk* chunk, std::size_t size)
{
    if (chunk->Size < size + PoolHeaderSize + PoolMinimumDataSize) {
        return nullptr;
    }
    PoolChunk* const next = NextChunk(chunk);
    PoolChunk* const rest = PlaceHeader(DataOf(chunk) + size, chunk, chunk->Size - size - PoolHeaderSize);
    next->Previous = rest;
    chunk->Size = static_cast<std::uint32_t>(size);
    return rest;
}

void* CMemoryPool::AllocateAt(PoolChunk* chunk, std::size_t size, std::size_t requested)
{
    if (PoolChunk* const rest = SplitOff(chunk, size)) {
        rest->IsFree = 1;
        HandleNewFree(rest);
    }
    chunk->IsFree = 0;
    m_Context.AllocatedBytes += chunk->Size + PoolHeaderSize;
    ExposeData(chunk, requested);
    return DataOf(chunk);
}

void CMemoryPool::ShrinkInPlace(PoolChunk* chunk, std::size_t bytes)
{
    if (PoolChunk* const rest = SplitOff(chunk, RoundUp(bytes))) {
        // The byte count still covers the tail as part of the chunk; freeing it
        // as a block of its own takes it out and merges it with a free neighbour.
        Free(DataOf(rest));
    }
    ExposeData(chunk, bytes);
}

void CMemoryPool::Absorb(PoolChunk* chunk, PoolChunk* next)
{
    chunk->Size += static_cast<std::uint32_t>(PoolHeaderSize) + next->Size;
    NextChunk(chunk)->Previous = chunk;
}

PoolChunk** CMemoryPool::ListFor(std::uint32_t size)
{
    return size < PoolSmallLimit ? &m_Context.SmallFrees[size / PoolAlignment] : &m_Context.BigFrees;
}

void CMemoryPool::HandleNewFree(PoolChunk* chunk)
{
    PoolChunk** const head = ListFor(chunk->Size);
    chunk->PreviousFree = nullptr;
    chunk->NextFree = *head;
    if (*head != nullptr) {
        (*head)->PreviousFree = chunk;
    }
    *head = chunk;
}

void CMemoryPool::Unlink(PoolChunk* chunk)
{
    if (chunk->PreviousFree != nullptr) {
        chunk->PreviousFree->NextFree = chunk->NextFree;
    } else {
        *ListFor(chunk->Size) = chunk->NextFree;
    }
    if (chunk->NextFree != nullptr) {
        chunk->NextFree->PreviousFree = chunk->PreviousFree;
    }
    chunk->NextFree = nullptr;
    chunk->PreviousFree = nullptr;
}

} // namespace mluabind::i
