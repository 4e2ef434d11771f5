#pragma once
// The allocator behind every Lua state: one fixed block of memory carved into
// chunks that follow each other without gaps, each led by an in-band header.
// Free chunks below PoolSmallLimit bytes sit in exact-size bins, larger ones in one
// first-fit list; a freed chunk merges at once with its free neighbours, and
// the pool keeps a running count of the bytes in use (headers included).
//
// It owns no memory: the caller hands it a region and keeps it alive. MyAlloc.h
// is the process-wide pool that the script states share. Main thread only.
#include <cstddef>
#include <cstdint>

namespace mluabind::i {

// The header in front of every chunk's data area. The physical successor is
// not stored: chunks follow each other without gaps, so it is the address
// right after the data area (the pool's end chunk has none).
struct alignas(alignof(std::max_align_t)) PoolChunk
{
    PoolChunk* Previous;      // physical predecessor, null for the first chunk
    std::uint32_t Size;       // bytes in the data area, a multiple of PoolAlignment
    std::uint32_t IsFree;     // 1 while the chunk is free (the end chunk always is)
    PoolChunk* NextFree;      // neighbours in the free list the chunk is filed in
    PoolChunk* PreviousFree;
};

// Blocks must hold any of Lua's values and any C++ object the bindings place in
// them, so every header and data area starts on this boundary.
constexpr std::size_t PoolAlignment = alignof(std::max_align_t);
constexpr std::size_t PoolHeaderSize = sizeof(PoolChunk);
static_assert(PoolHeaderSize % PoolAlignment == 0, "data areas must stay aligned");

// The smallest data area a split leaves behind; smaller remainders stay with the
// chunk that is handed out.
constexpr std::size_t PoolMinimumDataSize = PoolAlignment;

// One exact-size bin per size step below SmallLimit: bin k holds free chunks of
// k * PoolAlignment bytes.
constexpr std::size_t PoolSmallBinCount = 128;
constexpr std::size_t PoolSmallLimit = PoolSmallBinCount * PoolAlignment;

// A size must fit the 32-bit size field, rounded up to the alignment.
constexpr std::size_t PoolMaximumChunkSize = 0x7FFFFFFFu & ~(PoolAlignment - 1);

// The allocator's whole state.
struct PoolContext
{
    int IsInvalid = 0;
    char* PoolPtr = nullptr;            // start of the pool (aligned), null until created
    std::size_t PoolSize = 0;           // bytes from PoolPtr to the end of the end chunk
    std::size_t AllocatedBytes = 0;     // data-area size plus one header, over every allocated chunk
    PoolChunk* FirstChunk = nullptr;
    PoolChunk* EndChunk = nullptr;      // the last header-sized piece of the pool, never handed out
    PoolChunk* SmallFrees[PoolSmallBinCount] = {};
    PoolChunk* BigFrees = nullptr;      // free chunks of PoolSmallLimit bytes and more
};

class CMemoryPool
{
public:
    CMemoryPool() = default;
    CMemoryPool(const CMemoryPool&) = delete;
    CMemoryPool& operator=(const CMemoryPool&) = delete;

    // Lays the pool over [memory, memory + bytes). False, with no pool, when the
    // region cannot hold a first chunk and the end chunk, or is too large for
    // the size field.
    bool Create(void* memory, std::size_t bytes);
    bool IsReady() const { return m_Context.PoolPtr != nullptr; }
    std::size_t GetAllocatedBytes() const { return m_Context.AllocatedBytes; }

    // Null, with nothing changed, when no free chunk can hold the request.
    void* Allocate(std::size_t bytes);
    // Null does nothing; a block from elsewhere or freed twice stops the process.
    void Free(void* block);
    // Null block: Allocate; zero bytes: Free and null. Growing moves the block
    // (null and the old block untouched when the pool is full); shrinking by
    // less than an eighth keeps it; a larger shrink moves it, or keeps it and
    // gives the tail back when the pool has no room to move it: it never fails.
    void* Reallocate(void* block, std::size_t bytes);

    // Read-only view of the chunks, for diagnostics and tests.
    const PoolContext& GetContext() const { return m_Context; }
    static const PoolChunk* GetChunk(const void* block);
    // The chunk physically after this one; null for the end chunk.
    const PoolChunk* GetNextChunk(const PoolChunk* chunk) const;

private:
    // The chunk of a block handed out by this pool (asserted).
    PoolChunk* ChunkOfBlock(void* block) const;
    PoolChunk* NextChunk(PoolChunk* chunk) const;
    // Cuts the chunk to `size` bytes when the rest can stand as a chunk of its
    // own; returns that rest (not free, not filed), or null.
    PoolChunk* SplitOff(PoolChunk* chunk, std::size_t size);
    void* AllocateAt(PoolChunk* chunk, std::size_t size, std::size_t requested);
    void ShrinkInPlace(PoolChunk* chunk, std::size_t bytes);
    // Merges `next`, the physical successor of `chunk`, into it.
    void Absorb(PoolChunk* chunk, PoolChunk* next);
    void HandleNewFree(PoolChunk* chunk);
    void Unlink(PoolChunk* chunk);
    PoolChunk** ListFor(std::uint32_t size);

    PoolContext m_Context;
};

} // namespace mluabind::i
