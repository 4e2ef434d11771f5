#include "support/RecyclingAllocator.h"

#include <map>
#include <new>
#include <vector>

namespace zu::test {

namespace {

// Never destroyed: containers of static tests may give blocks back during
// static destruction.
std::map<size_t, std::vector<void*>>& FreedBlocks()
{
    static auto* const blocks = new std::map<size_t, std::vector<void*>>();
    return *blocks;
}

} // namespace

void* TakeRecycledBlock(size_t bytes)
{
    std::vector<void*>& freed = FreedBlocks()[bytes];
    if (freed.empty())
        return ::operator new(bytes);
    void* const block = freed.back();
    freed.pop_back();
    return block;
}

void GiveBackBlock(void* block, size_t bytes)
{
    FreedBlocks()[bytes].push_back(block);
}

} // namespace zu::test
