#include "zu/misc/ChunkBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using zu::misc::ChunkBufferAllocateSpace;
using zu::misc::ChunkBufferReleaseAllMemory;
using zu::misc::kChunkBufferBlockAlignment;
using zu::misc::kChunkBufferHeaderBytes;

constexpr unsigned long kChunk = 1024;
constexpr unsigned long kRoom = kChunk - kChunkBufferHeaderBytes;

uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

class ChunkBuffer : public ::testing::Test
{
protected:
    ~ChunkBuffer() override { ChunkBufferReleaseAllMemory(&m_Head); }
    void* Allocate(unsigned long bytes) { return ChunkBufferAllocateSpace(&m_Head, kChunk, bytes); }

    void* m_Head = nullptr;
};

TEST_F(ChunkBuffer, WholeRoomFitsAFreshChunkOneByteMoreDoesNot)
{
    EXPECT_EQ(nullptr, Allocate(kRoom + 1));
    EXPECT_EQ(nullptr, m_Head); // a refused request adds no chunk
    void* block = Allocate(kRoom);
    ASSERT_NE(nullptr, block);
    std::memset(block, 0xAB, kRoom); // the whole room is usable (ASan checks)
    EXPECT_NE(nullptr, m_Head);
}

TEST_F(ChunkBuffer, BlocksAreAlignedAndDoNotOverlap)
{
    // An interned copy of a 4-character text takes 13 bytes; the next block
    // still starts aligned.
    char* first = static_cast<char*>(Allocate(13));
    char* second = static_cast<char*>(Allocate(13));
    char* third = static_cast<char*>(Allocate(1));
    for (const char* block : {first, second, third}) {
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, Address(block) % kChunkBufferBlockAlignment);
    }
    EXPECT_EQ(Address(first) + 16, Address(second));
    EXPECT_EQ(Address(second) + 16, Address(third));
    std::memset(first, 1, 13);
    std::memset(second, 2, 13);
    EXPECT_EQ(1, first[12]);
}

TEST_F(ChunkBuffer, FirstFitGoesBackToEarlierChunks)
{
    void* small = Allocate(100);
    void* head = m_Head;
    void* big = Allocate(kRoom - 50); // does not fit the first chunk's rest: a second chunk
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(head, m_Head); // new chunks go at the end
    void* again = Allocate(100);
    EXPECT_EQ(Address(small) + 112, Address(again)); // back in the first chunk
}

TEST_F(ChunkBuffer, ReleaseEmptiesTheBuffer)
{
    for (int i = 0; i < 50; ++i)
        ASSERT_NE(nullptr, Allocate(300));
    ChunkBufferReleaseAllMemory(&m_Head);
    EXPECT_EQ(nullptr, m_Head);
    EXPECT_NE(nullptr, Allocate(10)); // usable again afterwards
}

TEST_F(ChunkBuffer, ChunksTooSmallForTheirHeaderGiveNothing)
{
    EXPECT_EQ(nullptr, ChunkBufferAllocateSpace(&m_Head, kChunkBufferHeaderBytes, 0));
    EXPECT_EQ(nullptr, ChunkBufferAllocateSpace(&m_Head, 0, 0));
    EXPECT_EQ(nullptr, m_Head);
}

} // namespace
