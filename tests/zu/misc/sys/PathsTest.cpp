/*
 * Checks the path helpers in two groups. The first works on text alone, with tables of input and
 * expected result, and needs no files. The second uses a fixture whose temporary folder is the
 * working directory, since creating folders, probing files and changing directory act on the real
 * system. Both '/' and '\\' appear as separators, and paths that do not fit must be refused whole,
 * not shortened.
 */
#include "zu/misc/sys/Paths.h"

#include "support/TempDir.h"
#include "support/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <string>

namespace {

// Cuts each character to one byte, which is good enough for failure messages; text outside ASCII
// comes out wrong.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(PathsTest, FindExtension)
{
    struct Row
    {
        std::wstring path;
        std::wstring extension;
    };
    // The search takes the last dot and does not stop at a separator, so "a/b.c/d" gives ".c/d". A
    // dot with nothing before or after it gives an empty extension.
    const Row rows[] = {
        {L"file.txt", L".txt"},       {L"a/b.c/d", L".c/d"},       {L"archive.tar.gz", L".gz"},
        {L"noext", L""},              {L".xml", L".xml"},          {L".", L""},
        {L"", L""},                   {L"properties/*.xml", L".xml"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::wstring(zu::ZUPathFindExtension(row.path.c_str())), row.extension)
            << Narrow(row.path);

    const wchar_t* none = L"abc";
    EXPECT_EQ(zu::ZUPathFindExtension(none), none + 3) << "points at the terminator";
}

TEST(PathsTest, FindFileName)
{
    struct Row
    {
        std::wstring path;
        std::wstring name;
    };
    // A separator at the very end does not split the path: "folder/" comes back whole instead of
    // as an empty name.
    const Row rows[] = {
        {L"saves/x.sav", L"x.sav"}, {L"a\\b\\c.txt", L"c.txt"}, {L"/root", L"root"},
        {L"plain", L"plain"},       {L"folder/", L"folder/"},    {L"", L""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::wstring(zu::ZUPathFindFileName(row.path.c_str())), row.name)
            << Narrow(row.path);
}

TEST(PathsTest, RemoveFileSpec)
{
    struct Row
    {
        std::wstring path;
        std::wstring after;
        bool result;
    };
    // The cut is made at the last separator, and without one the whole text goes: "file" becomes
    // empty and still returns true. A path that ends in a separator or has fewer than two
    // characters stays as it is and returns false.
    const Row rows[] = {
        {L"saves/x.sav", L"saves", true},
        {L"a/b/c", L"a/b", true},
        {L"a\\b", L"a", true},
        {L"file", L"", true},
        {L"/abc", L"", true}, // the first character is never looked at
        {L"saves/", L"saves/", false},
        {L"a", L"a", false},
        {L"", L"", false},
    };
    for (const Row& row : rows) {
        wchar_t buffer[zu::ZUMaxPath];
        // The function cuts the text in place, so it needs a writable copy of the row's path.
        std::wcscpy(buffer, row.path.c_str());
        EXPECT_EQ(zu::ZUPathRemoveFileSpec(buffer), row.result) << Narrow(row.path);
        EXPECT_EQ(std::wstring(buffer), row.after) << Narrow(row.path);
    }
}

TEST(PathsTest, Append)
{
    struct Row
    {
        std::wstring path;
        std::wstring more;
        std::wstring joined;
    };
    // A '/' is added when the path has at least two characters and does not already end in either
    // separator, so "ab" and "c" give "ab/c" but "a" and "b" give "ab".
    const Row rows[] = {
        {L"a/", L"b", L"a/b"},
        {L"ab", L"c", L"ab/c"},
        {L"a", L"b", L"ab"}, // a one-character path gets no separator
        {L"", L"b", L"b"},
        {L"a\\", L"b", L"a\\b"},
        {L"saves", L"x.sav", L"saves/x.sav"},
    };
    for (const Row& row : rows) {
        wchar_t buffer[zu::ZUMaxPath];
        std::wcscpy(buffer, row.path.c_str());
        EXPECT_TRUE(zu::ZUPathAppend(buffer, row.more.c_str()));
        EXPECT_EQ(std::wstring(buffer), row.joined) << Narrow(row.path);
    }
}

TEST(PathsTest, AppendThatWouldOverflowTheBufferFailsAndKeepsThePath)
{
    wchar_t buffer[zu::ZUMaxPath];
    const std::wstring path(500, L'p');
    std::wcscpy(buffer, path.c_str());

    // 500 characters, the added '/' and 11 more make 512, which is refused.
    EXPECT_FALSE(zu::ZUPathAppend(buffer, std::wstring(11, L'm').c_str())); // 512 characters
    EXPECT_EQ(std::wstring(buffer), path);
    // 500 + 1 + 10 = 511 fits. This call starts from the path that the refused one had to leave
    // alone.
    EXPECT_TRUE(zu::ZUPathAppend(buffer, std::wstring(10, L'm').c_str())); // 511 fit
    EXPECT_EQ(std::wcslen(buffer), 511u);
}

TEST(PathsTest, IsRelativeAndCombine)
{
    EXPECT_TRUE(zu::ZUPathIsRelative(L"a/b"));
    // Empty text counts as relative, while null does not.
    EXPECT_TRUE(zu::ZUPathIsRelative(L""));
    EXPECT_FALSE(zu::ZUPathIsRelative(L"/a"));
    EXPECT_FALSE(zu::ZUPathIsRelative(nullptr));

    wchar_t out[zu::ZUMaxPath] = L"keep";
    EXPECT_EQ(zu::ZUPathCombine(out, L"a", L"b"), nullptr);
    EXPECT_EQ(std::wstring(out), L"keep");
}

// m_Dir has to be declared before m_Cwd, which takes its path from it; destruction runs the other
// way round.
class PathsOnDiskTest : public testing::Test
{
protected:
    zu::test::TempDir m_Dir;
    zu::test::WorkingDirectory m_Cwd{m_Dir.Path()};
};

TEST_F(PathsOnDiskTest, CreateDirectoryMakesEveryLevelAndReportsTheResult)
{
    EXPECT_TRUE(zu::ZUPathCreateDirectory(L"saves/profile/deep"));
    EXPECT_TRUE(std::filesystem::is_directory("saves/profile/deep"));
    EXPECT_TRUE(zu::ZUPathCreateDirectory(L"saves/profile/deep")) << "existing folders are fine";
    EXPECT_TRUE(zu::ZUPathCreateDirectory(L"back\\slash\\")) << "'\\' separates as '/' does";
    EXPECT_TRUE(std::filesystem::is_directory("back/slash"));
    EXPECT_TRUE(zu::ZUPathCreateDirectory(L"\u00fcber/\u4e2d"));
    EXPECT_TRUE(std::filesystem::is_directory(u8"\u00fcber/\u4e2d"));

    m_Dir.Write("file", "x");
    EXPECT_FALSE(zu::ZUPathCreateDirectory(L"file/below")) << "a file blocks the way";
    // The name exists already, but finding it is not enough: what exists must be a folder.
    EXPECT_FALSE(zu::ZUPathCreateDirectory(L"file")) << "a file is not a folder";
    EXPECT_FALSE(zu::ZUPathCreateDirectory(L""));
    EXPECT_FALSE(zu::ZUPathCreateDirectory(nullptr));
}

TEST_F(PathsOnDiskTest, CreateDirectoryRefusesPathsLongerThanItsBuffer)
{
    // 256 bytes of UTF-8 do not fit the 255 the system call is given.
    const std::wstring tooLong = L"d/" + std::wstring(254, L'x');
    EXPECT_FALSE(zu::ZUPathCreateDirectory(tooLong.c_str()));
    // Not even the short first level may be made, so the length has to be checked before any
    // folder is created.
    EXPECT_FALSE(std::filesystem::exists("d"));
}

TEST_F(PathsOnDiskTest, FileExists)
{
    m_Dir.Write("present.txt", "x");
    EXPECT_TRUE(zu::ZUPathFileExists(L"present.txt"));
    EXPECT_FALSE(zu::ZUPathFileExists(L"absent.txt"));
    EXPECT_FALSE(zu::ZUPathFileExists(nullptr));
}

TEST_F(PathsOnDiskTest, SetAndGetCurrentDirectory)
{
    zu::ZUPathCreateDirectory(L"inner/most");
    // Read back from the system instead of taken from m_Dir, so that a symbolic link in the
    // temporary path cannot make the comparisons differ.
    const std::string start = std::filesystem::current_path().string();

    EXPECT_EQ(zu::ZUSetCurrentDirectory(L"inner\\most"), 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(start) / "inner/most");

    wchar_t out[zu::ZUCurrentDirectorySize];
    ASSERT_TRUE(zu::ZUGetCurrentDirectory(out));
    const std::string expected = std::filesystem::current_path().string();
    // Widening byte by byte holds as long as the temporary path is ASCII.
    EXPECT_EQ(std::wstring(out), std::wstring(expected.begin(), expected.end()));

    EXPECT_NE(zu::ZUSetCurrentDirectory(L"missing"), 0);
    EXPECT_NE(zu::ZUSetCurrentDirectory(std::wstring(256, L'y').c_str()), 0);
    EXPECT_NE(zu::ZUSetCurrentDirectory(nullptr), 0);
    // The three failed changes must leave the working directory where the first one put it.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(start) / "inner/most");
}

TEST_F(PathsOnDiskTest, CurrentDirectoryLongerThanTheBufferIsNotCut)
{
    // Three names of 100 characters and two separators are 302 characters even before the
    // temporary path. Each name stays below the usual limit of 255 bytes, so the folder itself can
    // exist.
    const std::string deep = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" +
                             std::string(100, 'c');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);

    wchar_t out[zu::ZUCurrentDirectorySize];
    EXPECT_FALSE(zu::ZUGetCurrentDirectory(out));
    // On failure the output is an empty string, not the beginning of the path.
    EXPECT_EQ(out[0], L'\0');
}

} // namespace
