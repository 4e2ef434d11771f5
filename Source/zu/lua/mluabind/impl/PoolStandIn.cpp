// Stand-in for the Lua memory pool until the pool lands: the same C entry
// points over the system heap, with the same bookkeeping of bytes in use.
#include "zu/lua/mluabind/impl/MemoryPool.h"

#include <cstdlib>
#include <cstring>

namespace {

struct alignas(std::max_align_t) BlockHeader
{
    size_t size;
};

bool g_Ready = false;
size_t g_Allocated = 0;

BlockHeader* HeaderOf(void* block)
{
    return static_cast<BlockHeader*>(block) - 1;
}

} // namespace

extern "C" {

int InitMyAlloc(size_t)
{
    g_Ready = true;
    return 0;
}

int MyAllocIsReady(void)
{
    return g_Ready ? 1 : 0;
}

size_t MyAllocAllocatedBytesAmount(void)
{
    return g_Allocated;
}

void* MyAlloc(size_t size)
{
    void* memory = std::malloc(sizeof(BlockHeader) + size);
    if (!memory)
        return nullptr;
    BlockHeader* header = static_cast<BlockHeader*>(memory);
    header->size = size;
    g_Allocated += size + sizeof(BlockHeader);
    return header + 1;
}

void MyFree(void* block)
{
    if (!block)
        return;
    BlockHeader* header = HeaderOf(block);
    g_Allocated -= header->size + sizeof(BlockHeader);
    std::free(header);
}

void* MyRealloc(void* block, size_t size)
{
    if (!block)
        return MyAlloc(size);
    if (size == 0) {
        MyFree(block);
        return nullptr;
    }
    void* fresh = MyAlloc(size);
    if (!fresh)
        return nullptr;
    const size_t old = HeaderOf(block)->size;
    std::memcpy(fresh, block, old < size ? old : size);
    MyFree(block);
    return fresh;
}
}
