#pragma once
// The chunk buffer: a bump allocator over a list of equally sized chunks, for
// many small allocations that live and die together (interned strings, the
// string table's texts while it loads, the script host's declarations). A
// buffer is just its head pointer, null while it is empty.
#include <cstddef>

namespace zu::misc {

// Part of a chunk's nominal size that its header takes: a request of up to
// chunkSize - kChunkBufferHeaderBytes bytes always fits a fresh chunk.
constexpr unsigned long kChunkBufferHeaderBytes = 8;
// Every block starts at this alignment, since blocks hold C++ objects and
// headers with 16-bit fields.
constexpr unsigned long kChunkBufferBlockAlignment = alignof(std::max_align_t);

// `bytes` bytes from the first chunk with room for them (a new chunk is added
// at the end when none has), or null when the request cannot fit one chunk or
// memory runs out. Every chunk of one buffer must be asked with the same size.
void* ChunkBufferAllocateSpace(void** head, unsigned long chunkSize, unsigned long bytes);

// Frees every chunk and empties the buffer; blocks handed out before are gone.
void ChunkBufferReleaseAllMemory(void** head);

} // namespace zu::misc
