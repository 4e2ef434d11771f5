#pragma once
// Binary search over records read in place from a checked file block, where
// a record is fetched by index (copied out, since the block may be unaligned)
// rather than walked as an array.
#include <cstdint>

namespace zu::misc {

// Index of the record among count strictly ascending ones for which
// compareAt(index) returns 0, or -1 when there is none. compareAt returns a
// negative number when the record at index orders before the key and a
// positive one when it orders after.
template <typename CompareAt>
int64_t FindSortedIndex(uint32_t count, const CompareAt& compareAt)
{
    uint32_t low = 0;
    uint32_t high = count; // the answer lies in [low, high)
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const int order = compareAt(middle);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

} // namespace zu::misc
