// The file and path functions of zu.misc: they act on the files scripts
// name, and refuse paths that are not one text or do not fit.
#include "support/LuaHarness.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using zu::test::ReadFile;

// Lets scripts work on real files in a temporary folder and checks both the values they get and
// what is left on disk. The fixture hands the folder's path to Lua as the global `dir`, from which
// the scripts build their paths. Results are stored in Lua globals, because locals end with their
// chunk, and are read back as text through Eval. Refused calls are expected to add an error and
// leave nil in the result.
class FileApi : public zu::test::ScriptApiTest
{
protected:
    FileApi()
    {
        // lua_setglobal pops the pushed string, so the Lua stack is left as it was.
        lua_pushstring(m_Lua.GetLuaState(), m_Dir.Path().c_str());
        lua_setglobal(m_Lua.GetLuaState(), "dir");
    }

    zu::test::TempDir m_Dir;
};

TEST_F(FileApi, FilesAreCompressedCheckedAndSummed)
{
    m_Dir.Write("abc.txt", "abc");
    // The steps depend on each other: Compress makes the abc.gz that Uncompress reads, and
    // back.txt exists only after that. CalcFileCRC is given a plain Lua string, while the
    // functions after it get a std.wstring from p.
    ASSERT_TRUE(Run("local p = function(name) return std.wstring(dir .. '/' .. name) end\n"
                    "crc = zu.misc.CalcFileCRC(dir .. '/abc.txt')\n"
                    "missing = zu.misc.CalcFileCRC(dir .. '/none.txt')\n"
                    "packed = zu.misc.Compress(p('abc.txt'), p('abc.gz'))\n"
                    "unpacked = zu.misc.Uncompress(p('abc.gz'), p('back.txt'))\n"
                    "exists = zu.misc.CheckExistPath(p('back.txt'))\n"
                    "absent = zu.misc.CheckExistPath(p('none.txt'))\n"
                    "zu.misc.SetNamedFullAccess(p('back.txt'), true)"));
    // The checksum has its top bit set, so it reaches the script as a negative int: 0xCA6598D0
    // reads as -899311408.
    EXPECT_EQ(std::to_string(static_cast<int>(0xCA6598D0u)), Eval("crc"));
    EXPECT_EQ("-1", Eval("missing"));
    EXPECT_EQ("true true true false", Eval("tostring(packed) .. ' ' .. tostring(unpacked) .. ' ' .. "
                                           "tostring(exists) .. ' ' .. tostring(absent)"));
    EXPECT_EQ("abc", ReadFile(m_Dir.File("back.txt")));
    EXPECT_TRUE(m_Lua.Errors().empty());
}

TEST_F(FileApi, PathsWithANulInsideAreRefused)
{
    m_Dir.Write("a", "x");
    // Builds a path that ends in "a", a NUL and "b". Code that treated it as a C string would stop
    // at the NUL and see the existing file "a", so CheckExistPath would wrongly find it.
    const std::vector<std::string> errors = ErrorsOf("local cut = std.wstring(dir .. '/a')\n"
                                                     "cut.push_back('\\0') cut.append('b')\n"
                                                     "exists = zu.misc.CheckExistPath(cut)\n"
                                                     "packed = zu.misc.Compress(std.wstring(dir .. '/a'), cut)\n"
                                                     "joined = zu.misc.AppendPath(cut, std.wstring('c'))");
    ASSERT_EQ(3u, errors.size());
    // Compress is refused for its target alone; its source is a good path.
    for (const std::string& error : errors)
        EXPECT_NE(std::string::npos, error.find("the path holds a NUL character")) << error;
    EXPECT_EQ("nil nil nil", Eval("tostring(exists) .. ' ' .. tostring(packed) .. ' ' .. tostring(joined)"));
    // Had the target been cut at the NUL, Compress would have written over the file it was
    // reading.
    EXPECT_EQ("x", ReadFile(m_Dir.File("a"))) << "the part before the NUL names the source itself";
}

TEST_F(FileApi, AppendPathJoinsWhatFits)
{
    EXPECT_EQ("dir/file", Eval("zu.misc.AppendPath(std.wstring('dir'), std.wstring('file')).c_str()"));
    // A separator already at the end of the first part is not doubled.
    EXPECT_EQ("dir/file", Eval("zu.misc.AppendPath(std.wstring('dir/'), std.wstring('file')).c_str()"));
    EXPECT_EQ("", Eval("zu.misc.AppendPath(std.wstring(''), std.wstring('')).c_str()"));
    // Each part of 300 characters is below the limit by itself; only the joined 601, with the
    // separator, go over 511.
    const std::vector<std::string> errors =
        ErrorsOf("long = zu.misc.AppendPath(std.wstring(string.rep('d', 300)), std.wstring(string.rep('e', 300)))");
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("the joined path is longer than 511 characters")) << errors[0];
    EXPECT_EQ("nil", Eval("long"));
}

TEST_F(FileApi, TheWorkingDirectoryIsReadAndChanged)
{
    zu::test::WorkingDirectory inside(m_Dir.Path());
    EXPECT_EQ(m_Dir.Path(), Eval("zu.misc.GetCurrentDirectory().c_str()"));
    // Writing sub/file also brings the folder sub into being, which the script then changes into.
    m_Dir.Write("sub/file", "");
    ASSERT_TRUE(Run("zu.misc.SetCurrentDirectory(dir .. '/sub')"));
    EXPECT_EQ(m_Dir.Path() + "/sub", Eval("zu.misc.GetCurrentDirectory().c_str()"));

    // A folder deeper than the 255 characters scripts can be given.
    std::string deep = m_Dir.Path();
    // Each round adds 51 characters, a slash and a name of 50, until the path has at least 300.
    // From 20 characters that takes six rounds and ends at 326. The folders are made one by one
    // because mkdir does not create missing parents.
    while (deep.size() < 300) {
        deep += "/" + std::string(50, 'f');
        ASSERT_EQ(0, mkdir(deep.c_str(), 0755));
    }
    ASSERT_EQ(0, chdir(deep.c_str()));
    // The first call fails on the length and the second on nil, in one chunk, so the errors arrive
    // in that order.
    const std::vector<std::string> errors = ErrorsOf("cwd = zu.misc.GetCurrentDirectory()\n"
                                                     "zu.misc.SetCurrentDirectory(nil)");
    ASSERT_EQ(2u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("the working directory is longer than 256 characters")) << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("the text is nil")) << errors[1];
    EXPECT_EQ("nil", Eval("cwd"));
}

} // namespace
