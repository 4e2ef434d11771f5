#pragma once
// The shared memory pool of all Lua states (C names, used by the host's
// allocation function).
#include <cstddef>

extern "C" {
int InitMyAlloc(size_t size);
int MyAllocIsReady(void);
size_t MyAllocAllocatedBytesAmount(void);
void* MyAlloc(size_t size);
void MyFree(void* block);
void* MyRealloc(void* block, size_t size);
}
