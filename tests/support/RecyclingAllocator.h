#pragma once
// An allocator that hands a freed block back to the next request of the same
// size, the last freed first. A container that uses it puts a new element at
// the address of the element it let go just before, every time and under the
// sanitizers too (which otherwise hold freed memory back from reuse): what
// tests need to show that a value kept of the old element is not taken for
// the new one.
#include <cstddef>

namespace zu::test {

// The freed blocks, by size; kept for the rest of the run.
void* TakeRecycledBlock(size_t bytes);
void GiveBackBlock(void* block, size_t bytes);

template <class T>
struct RecyclingAllocator
{
    using value_type = T;

    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&)
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(TakeRecycledBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { GiveBackBlock(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const RecyclingAllocator<U>&) const
    {
        return false;
    }
};

} // namespace zu::test
