/*
 * Runs the file helpers against real files in a temporary folder that is also the working
 * directory, which lets the tests use short relative paths. Files are made with the test support
 * or the standard library, then opened, probed, deleted or listed through the helpers. Listings
 * arrive by callback or in a list, and small adapters turn both into sorted vectors for
 * comparison.
 */
#include "zu/misc/sys/Files.h"

#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// The order of the members matters: m_Cwd is built from m_Dir's path, and as the later member it
// is destroyed first, before the folder object goes.
class FilesTest : public testing::Test
{
protected:
    zu::test::TempDir m_Dir;
    zu::test::WorkingDirectory m_Cwd{m_Dir.Path()};
};

// Takes over the file: it is closed here, so the caller must not use or close it again. The file
// must not be null.
std::string ReadAll(FILE* file)
{
    std::string text;
    char buffer[256];
    size_t read;
    // Appends by the count read, so null bytes and a short last block are kept as they are.
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    return text;
}

TEST_F(FilesTest, OpenNormalisesSeparators)
{
    m_Dir.Write("data/file.txt", "narrow");
    m_Dir.Write(u8"d\u00e4ta/\u6587.txt", "wide");

    FILE* narrow = zu::ZUfopen("data\\file.txt", "rb");
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(ReadAll(narrow), "narrow");

    FILE* wide = zu::ZUfopen(L"d\u00e4ta\\\u6587.txt", L"rb");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(ReadAll(wide), "wide");

    EXPECT_EQ(zu::ZUfopen("missing.txt", "rb"), nullptr);
    // The file exists, so the refusal comes from the non-ASCII mode and not from the path.
    EXPECT_EQ(zu::ZUfopen(L"data/file.txt", L"r\u00fc"), nullptr) << "modes are ASCII";
    EXPECT_EQ(zu::ZUfopen(static_cast<const wchar_t*>(nullptr), L"rb"), nullptr);
}

// count characters: c repeated, with a '/' after the first 100 (names longer
// than 255 bytes cannot exist, so a fitting path needs a folder).
std::wstring LongPath(wchar_t c, size_t count)
{
    // count must be above 100, or the write at index 100 falls outside the text. For 255 the
    // result is 100 characters, the '/' and 154 more.
    std::wstring path(count, c);
    path[100] = L'/';
    return path;
}

TEST_F(FilesTest, PathsLongerThanTheirBuffersFailWithoutTouchingTheSystem)
{
    struct Row
    {
        std::wstring path;
        bool fits;
    };
    // The limit counts bytes, not characters: 129 characters of U+00E9 with the '/' are 128 * 2 +
    // 1 = 257 bytes and are refused, though 255 plain ASCII characters pass.
    const Row rows[] = {
        {LongPath(L'w', 255), true},
        {LongPath(L'w', 256), false},
        // Two bytes of UTF-8 each: 128 characters with the '/' are 255 bytes.
        {LongPath(L'\u00e9', 128), true},
        {LongPath(L'\u00e9', 129), false},
    };
    for (const Row& row : rows) {
        const std::string utf8 = zu::misc::WStringToUTF8(row.path);
        // The folder is made for the refused rows too, so a missing folder cannot be the reason
        // they fail.
        std::filesystem::create_directories(utf8.substr(0, utf8.rfind('/')));
        FILE* file = zu::ZUfopen(row.path.c_str(), L"wb");
        EXPECT_EQ(file != nullptr, row.fits) << row.path.size();
        if (file)
            std::fclose(file);
        // Probing comes before deleting, since a successful delete removes the file that the probe
        // looks for.
        EXPECT_EQ(zu::ZUaccess(row.path.c_str(), F_OK) == 0, row.fits);
        EXPECT_EQ(zu::ZUdelete(row.path.c_str()) == 0, row.fits);
    }

    // Narrow paths take up to 511 bytes.
    m_Dir.Write("short", "x");
    // 2 + 504 + 5 = 511 bytes. Repeated slashes count as one to the system, so both paths name the
    // same existing file and differ in nothing but length.
    const std::string fits = "./" + std::string(504, '/') + "short";    // 511 bytes
    const std::string tooLong = "./" + std::string(505, '/') + "short"; // 512 bytes
    FILE* file = zu::ZUfopen(fits.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file)
        std::fclose(file);
    EXPECT_EQ(zu::ZUfopen(tooLong.c_str(), "rb"), nullptr);
    EXPECT_EQ(zu::ZUaccess(fits.c_str(), R_OK), 0);
    EXPECT_EQ(zu::ZUaccess(tooLong.c_str(), R_OK), -1);
}

TEST_F(FilesTest, AccessAndDelete)
{
    m_Dir.Write("sub/gone.txt", "x");
    EXPECT_EQ(zu::ZUaccess("sub\\gone.txt", R_OK), 0);
    EXPECT_EQ(zu::ZUaccess(L"sub\\gone.txt", R_OK), 0);
    EXPECT_EQ(zu::ZUdelete(L"sub\\gone.txt"), 0);
    EXPECT_NE(zu::ZUaccess(L"sub/gone.txt", F_OK), 0);
    // A second delete finds nothing and must report failure.
    EXPECT_NE(zu::ZUdelete(L"sub/gone.txt"), 0);
}

// Callback for the listing: user is the vector handed in by the caller, and each path is copied
// into it, so the pointer need not outlive the call.
void Collect(void* user, const char* path)
{
    static_cast<std::vector<std::string>*>(user)->push_back(path);
}

std::vector<std::string> ListFolder(const char* folder)
{
    std::vector<std::string> paths;
    zu::ZUGetFilesBeginWithPrefix(folder, Collect, &paths);
    // A folder is read in no particular order, so the paths are sorted before they are compared.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(FilesTest, ListingAFolderGivesItsFilesOnly)
{
    m_Dir.Write("scripts/a.lua", "");
    m_Dir.Write("scripts/b.txt", "");
    m_Dir.Write("scripts/sub/c.lua", "");
    // The link's target does not exist, so it does not count as a file and is missing from the
    // expected lists.
    std::filesystem::create_symlink("nowhere", "scripts/dangling");

    struct Row
    {
        const char* folder;
        std::vector<std::string> paths;
    };
    // The three spellings of "scripts" must give the same paths, with one '/' between folder and
    // name whether or not the input ends in a separator. Files of "scripts/sub" appear when that
    // folder itself is asked for.
    const Row rows[] = {
        {"scripts", {"scripts/a.lua", "scripts/b.txt"}},
        {"scripts/", {"scripts/a.lua", "scripts/b.txt"}},
        {"scripts\\", {"scripts/a.lua", "scripts/b.txt"}},
        {"scripts/sub", {"scripts/sub/c.lua"}},
        {"scripts/a", {}}, // a folder name, not a prefix of file names
        {"missing", {}},
        {"", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ListFolder(row.folder), row.paths) << row.folder;

    std::vector<std::string> untouched;
    // A null folder must leave the callback uncalled.
    zu::ZUGetFilesBeginWithPrefix(nullptr, Collect, &untouched);
    EXPECT_TRUE(untouched.empty());
}

// Wide counterpart of ListFolder: it copies the list into a vector because std::sort needs random
// access.
std::vector<std::wstring> ListByExtension(const wchar_t* mask)
{
    std::list<std::wstring> out;
    zu::ZUGetFileNameByExtension(out, mask);
    std::vector<std::wstring> sorted(out.begin(), out.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TEST_F(FilesTest, ListingByExtensionMatchesTheExtensionAnywhereInTheName)
{
    // Here "b.xml.bak" matches because ".xml" occurs inside it, while "sub.xml" matches by name
    // but is a folder and is left out along with its content.
    m_Dir.Write("properties/a.xml", "");
    m_Dir.Write("properties/b.xml.bak", "");
    m_Dir.Write("properties/c.txt", "");
    m_Dir.Write("properties/sub.xml/inner.xml", "");
    m_Dir.Write("properties/clips/d.xml", "");
    m_Dir.Write("top.xml", "");

    struct Row
    {
        const wchar_t* mask;
        std::vector<std::wstring> paths;
    };
    const Row rows[] = {
        {L"properties/*.xml", {L"properties/a.xml", L"properties/b.xml.bak"}},
        {L"properties\\*.xml", {L"properties/a.xml", L"properties/b.xml.bak"}},
        {L"properties/clips/*.xml", {L"properties/clips/d.xml"}},
        {L"properties/*", {L"properties/a.xml", L"properties/b.xml.bak", L"properties/c.txt"}},
        {L"*.xml", {}}, // no folder part: the folder is the empty text
        {L"missing/*.xml", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ListByExtension(row.mask), row.paths);
}

} // namespace
