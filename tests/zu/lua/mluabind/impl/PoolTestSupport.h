#pragma once
// Pools over their own memory for the allocator's tests, and a walker that
// checks every invariant of a pool's chunks and free lists.
#include "zu/lua/mluabind/impl/MemoryPool.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zu::test {

class TestPool
{
public:
    explicit TestPool(std::size_t bytes);
    mluabind::i::CMemoryPool& operator*() { return m_Pool; }
    mluabind::i::CMemoryPool* operator->() { return &m_Pool; }
    const mluabind::i::CMemoryPool* operator->() const { return &m_Pool; }

private:
    std::unique_ptr<std::max_align_t[]> m_Memory;
    mluabind::i::CMemoryPool m_Pool;
};

// One chunk in physical order (the end chunk left out).
struct ChunkView
{
    std::size_t Size;
    bool IsFree;
    bool operator==(const ChunkView& other) const { return Size == other.Size && IsFree == other.IsFree; }
};
std::vector<ChunkView> Layout(const mluabind::i::CMemoryPool& pool);

// Empty when the pool is sound, else what is broken: chunks that do not tile
// the pool, broken neighbour links, misaligned blocks, two free neighbours, a
// free chunk missing from its list or in the wrong one, a byte count that is
// not the sum over the allocated chunks.
std::string CheckPool(const mluabind::i::CMemoryPool& pool);

// Allocates every free chunk whole, so that nothing is left to allocate.
std::vector<void*> TakeEverything(mluabind::i::CMemoryPool& pool);

} // namespace zu::test
