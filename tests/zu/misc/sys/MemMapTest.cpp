/*
 * Maps temporary files read-only and checks the three things a mapping holds: the memory, an open
 * descriptor and an entry in the table g_Info. Size lookups go through that table by address, and
 * unmapping gives back both entry and descriptor. Several tests expect the whole table to be empty
 * at their end, so each test has to unmap what it mapped.
 */
#include "zu/misc/sys/MemMap.h"

#include "support/OpenDescriptors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Widens byte by byte, which is right for ASCII alone; a UTF-8 sequence would become several wrong
// characters.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(MemMapTest, MapsWholeFileAndRecordsItsSize)
{
    zu::test::TempDir dir;
    const std::string path = dir.Write("data.bin", "0123456789");

    unsigned long size = 0;
    const void* mapped = zu::ReadOnlyMemMap(path.c_str(), &size);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::memcmp(mapped, "0123456789", 10), 0);
    EXPECT_EQ(zu::ReadOnlyMemMapSize(mapped), 10u);
    // The lookup wants the exact start of a mapping. An address one byte inside it is unknown and
    // gives 0.
    EXPECT_EQ(zu::ReadOnlyMemMapSize(static_cast<const char*>(mapped) + 1), 0u);

    zu::ReadOnlyMemUnmap(mapped);
    // After the unmapping the address serves as a lookup key and is not read through.
    EXPECT_EQ(zu::ReadOnlyMemMapSize(mapped), 0u);
    for (const zu::MemMapInfo& entry : zu::g_Info)
        EXPECT_EQ(entry.address, nullptr);
}

TEST(MemMapTest, WidePathIsNormalisedAndSizeIsOptional)
{
    zu::test::TempDir dir;
    dir.Write(u8"sub/\u00fc.bin", "abc");
    // Joined with backslashes, while the file was written with '/', so the mapping works only if
    // separators are converted.
    const std::wstring path = Wide(dir.Path()) + L"\\sub\\\u00fc.bin";

    const void* mapped = zu::ReadOnlyMemMap(path.c_str(), nullptr);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(zu::ReadOnlyMemMapSize(mapped), 3u);
    zu::ReadOnlyMemUnmap(mapped);
}

TEST(MemMapTest, FilesThatCannotBeMappedGiveNullAndKeepNoDescriptor)
{
    zu::test::TempDir dir;
    struct Row
    {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"empty file", dir.Write("empty.bin", "")},
        {"missing file", dir.File("missing.bin")},
        // Opens, but cannot be mapped.
        {"folder", dir.Path()},
    };
    // A first round lets the C library open whatever it keeps open for good.
    for (const Row& row : rows)
        zu::ReadOnlyMemMap(row.path.c_str(), nullptr);
    // Counted after the first round, so descriptors that the library keeps are already part of the
    // number.
    const size_t descriptors = zu::test::CountOpenDescriptors();

    for (const Row& row : rows) {
        // 77 is a marker that no row would produce, so any write to size on failure shows.
        unsigned long size = 77;
        EXPECT_EQ(zu::ReadOnlyMemMap(row.path.c_str(), &size), nullptr) << row.what;
        EXPECT_EQ(size, 77u) << row.what << ": size is written only on success";
    }
    EXPECT_EQ(zu::ReadOnlyMemMap(static_cast<const char*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(zu::test::CountOpenDescriptors(), descriptors) << "failures close what they opened";
    for (const zu::MemMapInfo& entry : zu::g_Info)
        EXPECT_EQ(entry.address, nullptr) << "failures leave every entry free";

    zu::ReadOnlyMemUnmap(nullptr);
    int unrelated = 0;
    // An address that was never mapped must be ignored, just as null is.
    zu::ReadOnlyMemUnmap(&unrelated);
}

TEST(MemMapTest, UnmapClosesTheDescriptor)
{
    zu::test::TempDir dir;
    const std::string path = dir.Write("data.bin", "abc");
    const size_t descriptors = zu::test::CountOpenDescriptors();
    const void* mapped = zu::ReadOnlyMemMap(path.c_str(), nullptr);
    ASSERT_NE(mapped, nullptr);
    // The descriptor stays open as long as the mapping does, hence one more than before.
    EXPECT_EQ(zu::test::CountOpenDescriptors(), descriptors + 1);
    zu::ReadOnlyMemUnmap(mapped);
    EXPECT_EQ(zu::test::CountOpenDescriptors(), descriptors);
}

TEST(MemMapTest, FileOf4GiBOrMoreIsRefusedRatherThanCut)
{
    zu::test::TempDir dir;
    const std::string path = dir.File("huge.bin");
    const int file = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    // 0x100000000 is 2^32, one more than 32 bits can hold; cut to 32 bits the size would read 0.
    ASSERT_GE(file, 0);
    // Sparse: takes no disk space.
    const bool sized = ftruncate(file, 0x100000000LL) == 0;
    // Closed before the skip is decided, so neither way out leaves the descriptor open, and the
    // count taken below does not include it.
    close(file);
    if (!sized)
        GTEST_SKIP() << "the file system cannot hold a sparse 4 GiB file";

    const size_t descriptors = zu::test::CountOpenDescriptors();
    unsigned long size = 0;
    EXPECT_EQ(zu::ReadOnlyMemMap(path.c_str(), &size), nullptr);
    EXPECT_EQ(zu::test::CountOpenDescriptors(), descriptors);
    for (const zu::MemMapInfo& entry : zu::g_Info)
        EXPECT_EQ(entry.address, nullptr);
}

TEST(MemMapTest, The257thMappingFailsWhile256AreHeld)
{
    zu::test::TempDir dir;
    const std::string path = dir.Write("shared.bin", "x");

    std::vector<const void*> held;
    // Each mapping of the same file takes an entry of its own, so one small file is enough to fill
    // the table.
    for (size_t i = 0; i < zu::kMemMapEntries; ++i) {
        const void* mapped = zu::ReadOnlyMemMap(path.c_str(), nullptr);
        ASSERT_NE(mapped, nullptr) << i;
        held.push_back(mapped);
    }
    EXPECT_EQ(zu::ReadOnlyMemMap(path.c_str(), nullptr), nullptr);

    // Releasing one entry shows that the failure came from the full table and was not lasting.
    zu::ReadOnlyMemUnmap(held.back());
    held.pop_back();
    const void* again = zu::ReadOnlyMemMap(path.c_str(), nullptr);
    EXPECT_NE(again, nullptr) << "a released entry is used again";
    held.push_back(again);

    // Empties the table again for the tests that expect each entry to be free.
    for (const void* mapped : held)
        zu::ReadOnlyMemUnmap(mapped);
}

} // namespace
