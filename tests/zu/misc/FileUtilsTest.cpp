/*
 * Checks the file helpers: checksums, gzip packing and unpacking, path joining, the test for paths
 * that leave a folder, and listing by pattern. Tests that touch the disk use a fixture that makes
 * a temporary folder the working directory, so files written through m_Dir are found by their
 * relative names.
 */
#include "zu/misc/FileUtils.h"

#include "support/OpenDescriptors.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class FileUtilsTest : public testing::Test
{
protected:
    zu::test::TempDir m_Dir;
    // Initialised from m_Dir, so it has to stay declared after it. Members are destroyed in
    // reverse order, which ends this one before the folder object.
    zu::test::WorkingDirectory m_Cwd{m_Dir.Path()};
};

// Entry 128 is the polynomial itself: seven shifts bring its single bit to the bottom, and the
// eighth step folds the polynomial in.
TEST(Crc32TableTest, IsTheReflectedPolynomialTable)
{
    EXPECT_EQ(zu::misc::crc32tab[0], 0x00000000u);
    EXPECT_EQ(zu::misc::crc32tab[1], 0x77073096u);
    EXPECT_EQ(zu::misc::crc32tab[128], 0xEDB88320u);
    EXPECT_EQ(zu::misc::crc32tab[255], 0x2D02EF8Du);
}

TEST_F(FileUtilsTest, FileCrcStartsAtZeroWithoutFinalInversion)
{
    struct Row
    {
        std::string name;
        std::string contents;
        uint32_t crc;
    };
    // Starting from zero, a single zero byte picks table entry 0 and leaves the checksum at 0. An
    // empty file gives the same 0xFFFFFFFF as a missing one, so that value alone does not tell
    // them apart.
    const Row rows[] = {
        {"abc", "abc", 0xCA6598D0u},
        {"digits", "123456789", 0x2DFD2D88u},
        {"zero", std::string(1, '\0'), 0x00000000u},
        {"hello", "hello world", 0x66CDA069u},
        {"empty", "", 0xFFFFFFFFu}, // cannot be mapped
    };
    for (const Row& row : rows) {
        m_Dir.Write(row.name, row.contents);
        const std::wstring name(row.name.begin(), row.name.end());
        EXPECT_EQ(zu::misc::CalcFileCRC(name.c_str()), row.crc) << row.name;
    }
    EXPECT_EQ(zu::misc::CalcFileCRC(L"missing"), 0xFFFFFFFFu);
}

TEST_F(FileUtilsTest, GzipRoundTripWithNonAsciiNames)
{
    std::string contents;
    // The bytes repeat every 251, which lets gzip shrink them; the size comparison below depends
    // on that.
    for (int i = 0; i < 100000; ++i)
        contents += static_cast<char>(i * 7 % 251);
    m_Dir.Write(u8"sp\u00e4ter.sav", contents);

    ASSERT_TRUE(zu::misc::Compress(L"sp\u00e4ter.sav", L"\u00fcber \u5b58\u6863.gz"));
    // The archive is a gzip file under its UTF-8 name.
    const std::string packed = zu::test::ReadFile(m_Dir.File(u8"\u00fcber \u5b58\u6863.gz"));
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
    EXPECT_LT(packed.size(), contents.size());

    ASSERT_TRUE(zu::misc::Uncompress(L"\u00fcber \u5b58\u6863.gz", L"zur\u00fcck.sav"));
    EXPECT_EQ(zu::test::ReadFile(m_Dir.File(u8"zur\u00fcck.sav")), contents);
}

TEST_F(FileUtilsTest, GzipFailuresCloseWhatTheyOpened)
{
    m_Dir.Write("plain.txt", "some text");
    ASSERT_TRUE(zu::misc::Compress(L"plain.txt", L"good.gz"));
    // A cut archive is damaged data, not a finished file.
    const std::string packed = zu::test::ReadFile(m_Dir.File("good.gz"));
    // A gzip file ends in eight bytes of checksum and length. Cutting six leaves the packed data
    // whole but the trailer incomplete, so just a reader that checks the end notices.
    m_Dir.Write("cut.gz", packed.substr(0, packed.size() - 6));
    // Counted after the good archive is made and before the failing calls, so a handle left open
    // by any row shows as a difference.
    const size_t descriptors = zu::test::CountOpenDescriptors();

    struct Row
    {
        // Both functions have this signature, which lets one table drive them.
        bool (*operation)(const std::wstring& source, const std::wstring& target);
        const wchar_t* source;
        const wchar_t* target;
    };
    const Row rows[] = {
        {zu::misc::Compress, L"missing.txt", L"out.gz"},
        {zu::misc::Compress, L"plain.txt", L"no/such/folder/out.gz"},
        {zu::misc::Uncompress, L"missing.gz", L"out.txt"},
        {zu::misc::Uncompress, L"good.gz", L"no/such/folder/out.txt"},
        {zu::misc::Uncompress, L"cut.gz", L"cut.txt"},
    };
    for (const Row& row : rows) {
        const std::wstring source = row.source;
        EXPECT_FALSE(row.operation(source, row.target)) << std::string(source.begin(), source.end());
    }
    // A missing source must not leave an empty archive behind.
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("out.gz")));
    EXPECT_EQ(zu::test::CountOpenDescriptors(), descriptors);
}

TEST_F(FileUtilsTest, CheckExistPath)
{
    m_Dir.Write("here.txt", "x");
    EXPECT_TRUE(zu::misc::CheckExistPath(L"here.txt"));
    EXPECT_FALSE(zu::misc::CheckExistPath(L"gone.txt"));
}

TEST(AppendPathTest, JoinsLikePathAppendAndRefusesOverlongResults)
{
    struct Row
    {
        std::wstring path;
        std::wstring more;
        std::wstring joined;
    };
    // A path of one character gets no separator, so "a" and "b" give "ab". In the fourth row 500
    // characters, a separator and 11 more make 512, which is already too long and gives an empty
    // result.
    const Row rows[] = {
        {L"saves", L"x.sav", L"saves/x.sav"},
        {L"saves/", L"x.sav", L"saves/x.sav"},
        {L"a", L"b", L"ab"},
        {std::wstring(500, L'p'), std::wstring(11, L'm'), L""},
        {std::wstring(512, L'p'), L"m", L""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(zu::misc::AppendPath(row.path, row.more), row.joined) << row.path.size();
}

TEST(IsPathInsideFolderTest, RefusesAbsolutePathsAndParentParts)
{
    // Two dots count just when they are a whole part, so "a..b/..c" passes. Backslashes separate
    // parts too, and "fonts/.." is refused although it leads no higher than the folder itself.
    const struct
    {
        const char* path;
        bool inside;
    } cases[] = {
        {"fonts/main.xml", true}, {"a..b/..c", true},     {"./x", true},       {"", false},
        {"/etc/x", false},        {"\\share\\x", false}, {"../x", false},     {"fonts/../../x", false},
        {"fonts\\..\\x", false}, {"fonts/..", false},     {"..", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(zu::misc::IsPathInsideFolder(entry.path), entry.inside) << entry.path;
}

TEST_F(FileUtilsTest, GetFileNameByExtensionForwards)
{
    m_Dir.Write("properties/a.xml", "");
    std::list<std::wstring> out;
    zu::misc::GetFileNameByExtension(out, L"properties/*.xml");
    // The names found keep the folder given in the pattern, with its forward slash.
    EXPECT_EQ(out, std::list<std::wstring>{L"properties/a.xml"});
}

} // namespace
