/*
 * Builds packs from temporary folders and checks the resulting bytes field by field against the
 * file layout. Most tests go through BuildPackFile, which expects success; those about refused
 * input or the output's location call BuildGamePack directly to see its result and error text.
 * Field positions come from the shared test constants, while the first test ties the C++ record
 * struct to the same numbers.
 */
#include "zu/misc/GamePackBuilder.h"

#include "support/PackFiles.h"
#include "support/TempDir.h"
#include "zu/misc/GamePack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using zu::test::Get16;
using zu::test::Get32;
using zu::test::RecordAt;

// Reads up to the first zero byte, so it also relies on the builder ending the name with one. The
// index must be below the pack's record count.
std::string NameOf(const std::string& pack, size_t index)
{
    return std::string(pack.c_str() + RecordAt(index) + zu::test::kRecordNameAt);
}

TEST(GamePackBuilderTest, RecordFieldsSitWhereTheFileHasThem)
{
    const zu::CGamePack::RecordHeader record{};
    const char* base = reinterpret_cast<const char*>(&record);
    // The name starts at 8 and takes 112 bytes, which puts the size at 120 and the offset at 124;
    // four more bytes complete the 128-byte record.
    EXPECT_EQ(reinterpret_cast<const char*>(&record.size) - base, 120);
    EXPECT_EQ(reinterpret_cast<const char*>(&record.offset) - base, 124);
    EXPECT_EQ(record.name.c_str() - base, 8);
}

TEST(GamePackBuilderTest, WritesSortedHashedAlignedRecords)
{
    zu::test::TempDir dir;
    // A byte above 0x7F sorts after ASCII, as in the engine's unsigned compare.
    const std::vector<zu::test::PackFile> files = {
        {"\xC3\xA9t\xC3\xA9.txt", "summer"}, {"b.txt", "bb"}, {"a/x.bin", std::string("x\0y", 3)}, {"empty", ""}};
    // The files go in unsorted, and one holds a zero byte to show that contents are copied by
    // length and not as C strings.
    const std::string pack = zu::test::BuildPackFile(dir, files, dir.File("game.pack"));

    ASSERT_GE(pack.size(), zu::test::kPackHeaderSize);
    EXPECT_EQ(Get32(pack, 0), zu::CGamePack::kMagic);
    EXPECT_EQ(pack.substr(0, 4), "ZUP\x01");
    ASSERT_EQ(Get32(pack, 4), 4u);
    // The header's third field is the length of the whole pack, header included.
    EXPECT_EQ(Get32(pack, 8), pack.size());
    EXPECT_TRUE(zu::IsValidGamePack(pack.data(), pack.size()));

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a/x.bin", std::string("x\0y", 3)}, {"b.txt", "bb"}, {"empty", ""}, {"\xC3\xA9t\xC3\xA9.txt", "summer"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const size_t at = RecordAt(i);
        EXPECT_EQ(NameOf(pack, i), expected[i].first);
        EXPECT_EQ(Get16(pack, at), expected[i].first.size());
        EXPECT_EQ(Get16(pack, at + 2), 112u);
        const zu::String<char, 112> key(expected[i].first.c_str());
        // The expected hash comes from the string class itself, so the builder has to agree with
        // it and no hash value is fixed here.
        EXPECT_EQ(Get16(pack, at + zu::test::kRecordHashAt), key.Hash(key.kCharSize));
        // The rest of the 112-byte name field must be zero: for "b.txt" that is 107 bytes.
        const std::string tail = pack.substr(at + zu::test::kRecordNameAt + expected[i].first.size(),
                                             112 - expected[i].first.size());
        EXPECT_EQ(tail, std::string(tail.size(), '\0'));

        const uint32_t size = Get32(pack, at + zu::test::kRecordSizeAt);
        const uint32_t offset = Get32(pack, at + zu::test::kRecordOffsetAt);
        EXPECT_EQ(size, expected[i].second.size());
        EXPECT_EQ(offset % 16, 0u);
        // A copy of the size sits in the four bytes before the data. With four records the
        // directory ends at 12 + 4 * 128 = 524, so no data can start before 528.
        EXPECT_GE(offset, RecordAt(expected.size()) + 4);
        EXPECT_EQ(Get32(pack, offset - 4), size);
        EXPECT_EQ(pack.substr(offset, size), expected[i].second);
    }
}

TEST(GamePackBuilderTest, EmptyFolderGivesAnEmptyPack)
{
    zu::test::TempDir dir;
    const std::string pack = zu::test::BuildPackFile(dir, {}, dir.File("game.pack"));
    // Magic, a count of 0 and a total length of 12. The explicit length keeps the zero bytes in
    // the string.
    EXPECT_EQ(pack, std::string("ZUP\x01\0\0\0\0\x0C\0\0\0", 12));
    EXPECT_TRUE(zu::IsValidGamePack(pack.data(), pack.size()));
}

TEST(GamePackBuilderTest, NamesUpTo111BytesArePacked)
{
    zu::test::TempDir dir;
    // 2 + 109 = 111 bytes, which leaves one byte of the 112-byte field for the terminator.
    const std::string name = "d/" + std::string(109, 'x');
    const std::string pack = zu::test::BuildPackFile(dir, {{name, "long"}}, dir.File("game.pack"));
    EXPECT_EQ(NameOf(pack, 0), name);
    EXPECT_TRUE(zu::IsValidGamePack(pack.data(), pack.size()));
}

TEST(GamePackBuilderTest, LongerNamesAreRefusedWithoutOutput)
{
    zu::test::TempDir dir;
    // One byte more than fits: 2 + 110 = 112.
    const std::string name = "d/" + std::string(110, 'x');
    dir.Write("content/" + name, "too long");
    std::string error;
    EXPECT_FALSE(zu::BuildGamePack(dir.File("content"), dir.File("game.pack"), error));
    EXPECT_NE(error.find("longer than 111 bytes"), std::string::npos) << error;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.File("game.pack")));
}

TEST(GamePackBuilderTest, MissingFolderIsAnError)
{
    zu::test::TempDir dir;
    std::string error;
    EXPECT_FALSE(zu::BuildGamePack(dir.File("missing"), dir.File("game.pack"), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.File("game.pack")));
}

TEST(GamePackBuilderTest, PackInsideTheFolderIsNotPackedIntoItself)
{
    zu::test::TempDir dir;
    dir.Write("game/a.txt", "a");
    std::string error;
    // The second run finds the first run's pack in the folder; the count must still be 1.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(zu::BuildGamePack(dir.File("game"), dir.File("game/game.pack"), error)) << error;
        const std::string pack = zu::test::ReadFile(dir.File("game/game.pack"));
        EXPECT_EQ(Get32(pack, 4), 1u);
        EXPECT_EQ(NameOf(pack, 0), "a.txt");
    }
}

} // namespace
