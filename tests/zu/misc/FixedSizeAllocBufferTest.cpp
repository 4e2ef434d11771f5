/*
 * Drives the fixed-size pool through its public calls and compares the pointers it returns. The
 * tests build small pools, fill them until Allocate gives null, then free elements and watch which
 * ones come back and what Size() reports. Because elements lie in one block in index order,
 * pointer arithmetic from the first element is enough to predict the others. Validity checks,
 * walking and the used flags are tested on the same pools.
 */
#include "zu/misc/FixedSizeAllocBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using zu::misc::CFixedSizeAllocBuffer;

char* At(void* element, std::ptrdiff_t bytes)
{
    return static_cast<char*>(element) + bytes;
}

TEST(FixedSizeAllocBuffer, HandsOutInOrderAndReusesTheLastFreed)
{
    CFixedSizeAllocBuffer pool(24, 3);
    void* e0 = pool.Allocate();
    void* e1 = pool.Allocate();
    void* e2 = pool.Allocate();
    ASSERT_NE(nullptr, e0);
    EXPECT_LT(e0, e1);
    EXPECT_LT(e1, e2);
    EXPECT_EQ(3u, pool.Size());

    // With the pool full, the middle element is the only one that can be handed out again.
    pool.Free(e1);
    EXPECT_EQ(2u, pool.Size());
    EXPECT_EQ(e1, pool.Allocate());
    EXPECT_EQ(nullptr, pool.Allocate()); // full
    EXPECT_EQ(3u, pool.Size());
}

TEST(FixedSizeAllocBuffer, LowestFreeElementWhenTheLastFreedIsTaken)
{
    CFixedSizeAllocBuffer pool(8, 4);
    std::vector<void*> elements;
    for (int i = 0; i < 4; ++i)
        elements.push_back(pool.Allocate());
    // Freed as 3, then 1, so the most recent one comes back first. After that the pool has to
    // search for a free element and finds 3.
    pool.Free(elements[3]);
    pool.Free(elements[1]);
    EXPECT_EQ(elements[1], pool.Allocate()); // the most recently freed
    EXPECT_EQ(elements[3], pool.Allocate()); // then the lowest free
}

TEST(FixedSizeAllocBuffer, ElementsLieTheirSizeApart)
{
    // Element i starts i * size bytes into the block, whatever the size.
    for (const unsigned long size : {1ul, 5ul, 12ul, 24ul}) {
        CFixedSizeAllocBuffer pool(size, 10);
        void* first = pool.Allocate();
        ASSERT_NE(nullptr, first) << size;
        for (int i = 1; i < 10; ++i) {
            void* element = pool.Allocate();
            // For size 5, element 3 must start 15 bytes after the first, with no padding for
            // alignment. The assertion stops the test before memset could write to a wrong place.
            ASSERT_EQ(At(first, i * static_cast<std::ptrdiff_t>(size)), element) << size << " #" << i;
            EXPECT_TRUE(pool.IsValidPointer(element));
            std::memset(element, i, size); // usable to its last byte (ASan checks)
        }
        // Element 1 was filled with ones before elements 2 to 9 were written, so a changed first
        // byte would mean that elements overlap.
        EXPECT_EQ(1, *At(first, static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(pool.IsValidPointer(At(first, 10 * static_cast<std::ptrdiff_t>(size))));
        if (size > 1) {
            EXPECT_FALSE(pool.IsValidPointer(At(first, 1)));
        }
    }
}

TEST(FixedSizeAllocBuffer, IsValidPointer)
{
    // The block is 4 * 32 = 128 bytes: element 0 stays in use, 1 is freed, 2 and 3 are never
    // handed out. Offset 96 is therefore the start of a real but unused element, and 128 is one
    // past the block.
    CFixedSizeAllocBuffer pool(32, 4);
    void* used = pool.Allocate();
    void* freed = pool.Allocate();
    pool.Free(freed);
    int outside = 0;
    struct Row
    {
        const char* name;
        const void* pointer;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"element in use", used, true},
        {"one byte into an element", At(used, 1), false},
        {"freed element", freed, false},
        {"never allocated element", At(used, 3 * 32), false},
        {"past the block", At(used, 4 * 32), false},
        {"outside the block", &outside, false},
        {"null", nullptr, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, pool.IsValidPointer(row.pointer)) << row.name;
}

TEST(FixedSizeAllocBuffer, FreeingWhatIsNotInUseChangesNothing)
{
    CFixedSizeAllocBuffer pool(16, 2);
    void* element = pool.Allocate();
    pool.Free(element);
    pool.Free(element); // twice
    int outside = 0;
    pool.Free(&outside);
    // A second decrement for the repeated Free would show here.
    EXPECT_EQ(0u, pool.Size());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(nullptr, pool.Allocate());
}

TEST(FixedSizeAllocBuffer, WalksTheElementsInUse)
{
    CFixedSizeAllocBuffer pool(16, 3);
    EXPECT_EQ(nullptr, pool.GetFirstElement());
    void* e0 = pool.Allocate();
    void* e1 = pool.Allocate();
    void* e2 = pool.Allocate();
    // Leaves a gap at index 1, which the walk has to skip.
    pool.Free(e1);
    EXPECT_EQ(e0, pool.GetFirstElement());
    EXPECT_EQ(e2, pool.GetNextElement(e0));
    EXPECT_EQ(nullptr, pool.GetNextElement(e2));
    int outside = 0;
    EXPECT_EQ(nullptr, pool.GetNextElement(&outside));
}

TEST(FixedSizeAllocBuffer, SetUsedFlagTouchesOnlyTheBitmap)
{
    CFixedSizeAllocBuffer pool(16, 3);
    pool.SetUsedFlag(0, true);
    EXPECT_EQ(0u, pool.Size());
    EXPECT_NE(nullptr, pool.GetFirstElement());
    EXPECT_TRUE(pool.IsValidPointer(pool.GetFirstElement()));
    void* taken = pool.Allocate(); // element 0 is marked, so element 1
    // Walking on from the marked element 0 reaches element 1, so the walk follows the flags and
    // not the count.
    EXPECT_EQ(pool.GetNextElement(pool.GetFirstElement()), taken);
    pool.SetUsedFlag(99, true); // out of range: ignored
    EXPECT_EQ(nullptr, pool.GetNextElement(taken));
    EXPECT_EQ(1u, pool.Size());
}

TEST(FixedSizeAllocBuffer, ManyGroupsFillInOrder)
{
    // More than two groups of 255 elements.
    constexpr int kCount = 600;
    // 600 elements make groups of 255, 255 and 90, so indexes 10, 300 and 520 used below lie in
    // three different groups.
    CFixedSizeAllocBuffer pool(16, kCount);
    std::vector<void*> elements;
    for (int i = 0; i < kCount; ++i)
        elements.push_back(pool.Allocate());
    EXPECT_EQ(nullptr, pool.Allocate());
    for (int i = 1; i < kCount; ++i)
        ASSERT_EQ(static_cast<char*>(elements[i - 1]) + 16, elements[i]);

    pool.Free(elements[300]);
    pool.Free(elements[520]);
    pool.Free(elements[10]);
    EXPECT_EQ(elements[10], pool.Allocate());
    // Element 520 was freed after 300, yet 300 comes first: only the last freed element is
    // remembered, and the rest are found from the lowest index up.
    EXPECT_EQ(elements[300], pool.Allocate());
    EXPECT_EQ(elements[520], pool.Allocate());
    EXPECT_EQ(nullptr, pool.Allocate());
    EXPECT_EQ(static_cast<unsigned long>(kCount), pool.Size());
}

TEST(FixedSizeAllocBuffer, ZeroSizeOrCountGivesAnEmptyPool)
{
    for (const auto& [size, count] : std::vector<std::pair<unsigned long, unsigned long>>{{0, 4}, {4, 0}, {0, 0}}) {
        CFixedSizeAllocBuffer pool(size, count);
        EXPECT_EQ(nullptr, pool.Allocate()) << size << "x" << count;
        EXPECT_EQ(nullptr, pool.GetFirstElement());
        // Null must not pass for the start of a pool without elements.
        EXPECT_FALSE(pool.IsValidPointer(nullptr));
        EXPECT_EQ(0u, pool.Size());
    }
}

} // namespace
