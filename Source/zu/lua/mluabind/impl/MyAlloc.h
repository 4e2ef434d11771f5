#pragma once
// The memory pool that every Lua state of the process allocates from: taken
// from the system heap once, by the first binding host, and never returned.
// Plain C functions with C names; the allocator itself is CMemoryPool.
// Main thread only.
#include <cstddef>

extern "C" {

// Takes `size` bytes from the system heap for the pool: 0, or -1 (and no pool)
// when the heap cannot supply them or they cannot hold a pool.
int InitMyAlloc(std::size_t size);
// 1 once the pool exists.
int MyAllocIsReady();
// Bytes in use, headers included.
std::size_t MyAllocAllocatedBytesAmount();

void* MyAlloc(std::size_t size);
void MyFree(void* block);
void* MyRealloc(void* block, std::size_t size);

} // extern "C"
