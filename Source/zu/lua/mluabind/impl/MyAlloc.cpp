#include "zu/lua/mluabind/impl/MyAlloc.h"

#include "zu/lua/mluabind/impl/MemoryPool.h"

#include <cstdlib>

namespace {

// Constant-initialised, with no destructor of its own: the pool outlives every
// script state, whatever order static objects are destroyed in.
mluabind::i::CMemoryPool Context;

} // namespace

extern "C" {

int InitMyAlloc(std::size_t size)
{
    void* const memory = std::malloc(size);
    if (memory == nullptr) {
        return -1;
    }
    if (!Context.Create(memory, size)) {
        std::free(memory);
        return -1;
    }
    return 0;
}

int MyAllocIsReady()
{
    return Context.IsReady() ? 1 : 0;
}

std::size_t MyAllocAllocatedBytesAmount()
{
    return Context.GetAllocatedBytes();
}

void* MyAlloc(std::size_t size)
{
    return Context.Allocate(size);
}

void MyFree(void* block)
{
    Context.Free(block);
}

void* MyRealloc(void* block, std::size_t size)
{
    return Context.Reallocate(block, size);
}

} // extern "C"
