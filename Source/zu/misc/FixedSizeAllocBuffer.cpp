/*
 * Carves one malloc block into three consecutive regions: the elements, a bitmap with one bit per
 * element, and one free counter per group. Allocate tries the last freed element and otherwise has
 * FindFree scan the groups, while Free and the iteration go by the bitmap to tell used elements
 * from free ones. When construction gives up, the counts stay 0 and the pointers null, which makes
 * Allocate return null and the other methods find nothing. There is no locking, so threads sharing
 * a pool must synchronize themselves.
 */
#include "zu/misc/FixedSizeAllocBuffer.h"

#include <cstdlib>
#include <cstring>

namespace zu::misc {

namespace {

// Elements per free counter: the counters are bytes.
constexpr uint32_t kGroupSize = 255;

} // namespace

CFixedSizeAllocBuffer::CFixedSizeAllocBuffer(unsigned long elementSize, unsigned long count)
    : m_ElementSize(0), m_ElementCount(0), m_Elements(nullptr), m_UsedBits(nullptr), m_GroupFreeCounts(nullptr),
      m_UsedBitsLength(0), m_GroupFreeCountsLength(0), m_LastFreed(-1), m_UsedCount(0)
{
    // Indexes are signed 32-bit and the block must be addressable.
    if (elementSize == 0 || count == 0 || elementSize > UINT32_MAX || count > INT32_MAX ||
        elementSize > SIZE_MAX / 2 / count)
        return;
    // Adding 1 covers the remainder and leaves a spare when count divides evenly: 510 elements get
    // 510 / 8 + 1 = 64 bitmap bytes and 510 / 255 + 1 = 3 counters, the last for an empty group.
    const uint32_t bitsLength = static_cast<uint32_t>(count / 8 + 1);
    const uint32_t countersLength = static_cast<uint32_t>(count / kGroupSize + 1);
    // The elements come first so that element 0 gets malloc's alignment; the two byte arrays
    // behind them need none.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(elementSize * count + bitsLength + countersLength));
    if (!block)
        return;

    m_ElementSize = static_cast<uint32_t>(elementSize);
    m_ElementCount = static_cast<uint32_t>(count);
    m_Elements = block;
    m_UsedBits = block + elementSize * count;
    m_GroupFreeCounts = m_UsedBits + bitsLength;
    m_UsedBitsLength = bitsLength;
    m_GroupFreeCountsLength = countersLength;
    std::memset(m_UsedBits, 0, bitsLength);
    // The last group is cut off at the element count: 300 elements give counters of 255 and 45. A
    // spare group would start at or past the end, so its counter becomes 0.
    for (uint32_t group = 0; group < countersLength; ++group) {
        const uint32_t first = group * kGroupSize;
        const uint32_t end = first + kGroupSize < m_ElementCount ? first + kGroupSize : m_ElementCount;
        m_GroupFreeCounts[group] = static_cast<unsigned char>(end > first ? end - first : 0);
    }
    m_LastFreed = 0; // the first allocation takes element 0
}

CFixedSizeAllocBuffer::~CFixedSizeAllocBuffer()
{
    std::free(m_Elements);
}

long CFixedSizeAllocBuffer::FindFree() const
{
    for (uint32_t group = 0; group < m_GroupFreeCountsLength; ++group) {
        if (m_GroupFreeCounts[group] == 0)
            continue;
        const uint32_t first = group * kGroupSize;
        const uint32_t end = first + kGroupSize < m_ElementCount ? first + kGroupSize : m_ElementCount;
        // The bitmap has the final word. If SetUsedFlag marked the whole group while its counter
        // is still above 0, the search simply moves on to the next group.
        for (uint32_t index = first; index < end; ++index)
            if (!IsUsed(index))
                return index;
    }
    return -1;
}

void* CFixedSizeAllocBuffer::Allocate()
{
    long index = -1;
    // The bitmap may have been changed by SetUsedFlag since the element was freed.
    if (m_LastFreed >= 0 && static_cast<uint32_t>(m_LastFreed) < m_ElementCount && !IsUsed(m_LastFreed))
        index = m_LastFreed;
    else
        index = FindFree();
    if (index < 0)
        return nullptr;
    // The hint serves one allocation only; until the next Free, allocations take the lowest free
    // element.
    m_LastFreed = -1;

    const uint32_t element = static_cast<uint32_t>(index);
    m_UsedBits[element / 8] |= static_cast<unsigned char>(1u << (element % 8));
    ++m_UsedCount;
    unsigned char& groupFree = m_GroupFreeCounts[element / kGroupSize];
    if (groupFree > 0)
        --groupFree;
    return ElementAt(element);
}

void CFixedSizeAllocBuffer::Free(void* element)
{
    // Freeing twice, or something that was never an element, would corrupt the counts.
    if (!IsValidPointer(element))
        return;
    const uint32_t index = static_cast<uint32_t>(IndexOf(element));
    m_UsedBits[index / 8] &= static_cast<unsigned char>(~(1u << (index % 8)));
    m_LastFreed = static_cast<int32_t>(index);
    // An element marked through SetUsedFlag was never counted, so freeing it must not wrap a count
    // of 0.
    if (m_UsedCount > 0)
        --m_UsedCount;
    unsigned char& groupFree = m_GroupFreeCounts[index / kGroupSize];
    if (groupFree < kGroupSize)
        ++groupFree;
}

long CFixedSizeAllocBuffer::IndexOf(const void* element) const
{
    // The addresses are compared as integers because element may point outside the block, where
    // ordering raw pointers has no specified result.
    const uintptr_t address = reinterpret_cast<uintptr_t>(element);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Elements);
    if (!m_Elements || address < begin)
        return -1;
    const uintptr_t offset = address - begin;
    // With 24-byte elements, offset 48 is index 2, while offset 50 lies inside an element and is
    // refused. The second test refuses addresses in the bitmap and counters, which follow the
    // elements.
    if (offset % m_ElementSize != 0 || offset / m_ElementSize >= m_ElementCount)
        return -1;
    return static_cast<long>(offset / m_ElementSize);
}

bool CFixedSizeAllocBuffer::IsValidPointer(const void* element) const
{
    const long index = IndexOf(element);
    return index >= 0 && IsUsed(static_cast<uint32_t>(index));
}

void CFixedSizeAllocBuffer::SetUsedFlag(unsigned long index, bool used)
{
    if (index >= m_ElementCount)
        return;
    const unsigned char bit = static_cast<unsigned char>(1u << (index % 8));
    if (used)
        m_UsedBits[index / 8] |= bit;
    else
        m_UsedBits[index / 8] &= static_cast<unsigned char>(~bit);
}

void* CFixedSizeAllocBuffer::FindUsedFrom(uint32_t index) const
{
    for (; index < m_ElementCount; ++index)
        if (IsUsed(index))
            return ElementAt(index);
    return nullptr;
}

void* CFixedSizeAllocBuffer::GetFirstElement() const
{
    return FindUsedFrom(0);
}

void* CFixedSizeAllocBuffer::GetNextElement(const void* element) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(element);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Elements);
    if (!m_Elements || address < begin || address - begin >= static_cast<uintptr_t>(m_ElementSize) * m_ElementCount)
        return nullptr;
    // The division rounds down to the element that contains the address, and the used bit is not
    // checked. A loop may therefore free the current element and still step on from its address.
    return FindUsedFrom(static_cast<uint32_t>((address - begin) / m_ElementSize) + 1);
}

} // namespace zu::misc
