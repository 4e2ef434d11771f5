#include "zu/misc/ChunkBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace zu::misc {

namespace {

// The header keeps the first block aligned; it is larger than the 8 bytes a
// chunk reserves, so each chunk is allocated that much bigger and the room of
// a chunk stays chunkSize - kChunkBufferHeaderBytes.
struct alignas(std::max_align_t) ChunkHeader
{
    ChunkHeader* m_Next;
    uint32_t m_Free; // bytes left at the end of the chunk
};
static_assert(sizeof(ChunkHeader) % kChunkBufferBlockAlignment == 0, "the first block must stay aligned");

unsigned char* Space(ChunkHeader* chunk)
{
    return reinterpret_cast<unsigned char*>(chunk + 1);
}

ChunkHeader* NewChunk(unsigned long room)
{
    void* memory = std::malloc(sizeof(ChunkHeader) + room);
    if (!memory)
        return nullptr;
    return new (memory) ChunkHeader{nullptr, static_cast<uint32_t>(room)};
}

// Takes `bytes` from the chunk's unused end, starting at the next aligned
// offset, or returns null when they do not fit there.
void* TakeFrom(ChunkHeader* chunk, unsigned long room, unsigned long bytes)
{
    const unsigned long used = room - chunk->m_Free;
    const unsigned long start =
        (used + kChunkBufferBlockAlignment - 1) / kChunkBufferBlockAlignment * kChunkBufferBlockAlignment;
    if (start > room || bytes > room - start)
        return nullptr;
    chunk->m_Free = static_cast<uint32_t>(room - start - bytes);
    return Space(chunk) + start;
}

} // namespace

void* ChunkBufferAllocateSpace(void** head, unsigned long chunkSize, unsigned long bytes)
{
    if (chunkSize <= kChunkBufferHeaderBytes || chunkSize - kChunkBufferHeaderBytes > UINT32_MAX)
        return nullptr;
    const unsigned long room = chunkSize - kChunkBufferHeaderBytes;
    if (bytes > room)
        return nullptr;

    ChunkHeader* last = nullptr;
    for (ChunkHeader* chunk = static_cast<ChunkHeader*>(*head); chunk; chunk = chunk->m_Next) {
        if (void* block = TakeFrom(chunk, room, bytes))
            return block;
        last = chunk;
    }

    ChunkHeader* fresh = NewChunk(room);
    if (!fresh)
        return nullptr;
    if (last)
        last->m_Next = fresh;
    else
        *head = fresh;
    return TakeFrom(fresh, room, bytes);
}

void ChunkBufferReleaseAllMemory(void** head)
{
    ChunkHeader* chunk = static_cast<ChunkHeader*>(*head);
    while (chunk) {
        ChunkHeader* next = chunk->m_Next;
        std::free(chunk);
        chunk = next;
    }
    *head = nullptr;
}

} // namespace zu::misc
