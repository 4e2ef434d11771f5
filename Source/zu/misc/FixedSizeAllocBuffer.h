#pragma once
// A pool of equally sized elements in one allocation, with a bitmap of the
// elements in use and, per group of 255 elements, the number still free so
// that a search skips full groups. The most recently freed element is handed
// out again first.
#include <cstdint>

namespace zu::misc {

class CFixedSizeAllocBuffer
{
public:
    // Elements lie elementSize bytes apart from the start of the block, so an
    // element of sizeof(T) bytes is aligned for T. A zero size or count, or a
    // pool too large to allocate, gives a pool with no elements.
    CFixedSizeAllocBuffer(unsigned long elementSize, unsigned long count);
    ~CFixedSizeAllocBuffer();
    CFixedSizeAllocBuffer(const CFixedSizeAllocBuffer&) = delete;
    CFixedSizeAllocBuffer& operator=(const CFixedSizeAllocBuffer&) = delete;

    // A free element (the most recently freed one, else the lowest), or null when the pool is full.
    void* Allocate();
    // Gives an element back; a pointer that is not an element in use is ignored.
    void Free(void* element);
    bool IsValidPointer(const void* element) const;
    // Marks one element in the bitmap only (counts are left as they are).
    void SetUsedFlag(unsigned long index, bool used);
    // Number of elements in use.
    unsigned long Size() const { return m_UsedCount; }
    // Elements in use by increasing index; null after the last one.
    void* GetFirstElement() const;
    void* GetNextElement(const void* element) const;

private:
    bool IsUsed(uint32_t index) const { return (m_UsedBits[index / 8] >> (index % 8)) & 1; }
    void* ElementAt(uint32_t index) const { return m_Elements + static_cast<uintptr_t>(index) * m_ElementSize; }
    // Index of the element at p, or -1 when p is outside the block or not on an element boundary.
    long IndexOf(const void* element) const;
    void* FindUsedFrom(uint32_t index) const;
    long FindFree() const;

    uint32_t m_ElementSize;
    uint32_t m_ElementCount;
    unsigned char* m_Elements;
    unsigned char* m_UsedBits;
    unsigned char* m_GroupFreeCounts;
    uint32_t m_UsedBitsLength;
    uint32_t m_GroupFreeCountsLength;
    int32_t m_LastFreed; // -1 when none
    uint32_t m_UsedCount;
};

} // namespace zu::misc
