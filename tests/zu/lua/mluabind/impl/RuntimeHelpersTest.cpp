// Conversions, interned strings and the texts of error reports.
#include "zu/lua/mluabind/impl/Conversions.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/RefCountedConstString.h"
#include "zu/lua/mluabind/impl/SimpleString.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cwchar>
#include <string>

namespace {

using namespace mluabind::i;

// Script text is UTF-8: what is not gives "" (and a log line, see
// StdLibrary.ATextThatIsNotUTF8IsLoggedWhereItCameFrom).
TEST(Conversions, NarrowToWideReadsUTF8UpTo511Characters)
{
    std::string longAccents;
    // Each é takes two bytes, so this is 1200 bytes for 600 characters. The expected 511
    // characters show that the cut counts characters, not bytes, and splits no sequence.
    for (int i = 0; i < 600; ++i)
        longAccents += "\xc3\xa9";
    const struct
    {
        const char* name;
        std::string narrow;
        std::wstring wide;
    } rows[] = {
        {"ASCII", "plain", L"plain"},
        {"ASCII cut", std::string(600, 'a'), std::wstring(511, L'a')},
        {"beyond ASCII", "3 left, \xc3\xa8", L"3 left, \u00e8"},
        {"three and four bytes", "\xe2\x82\xac \xf0\x9f\x8e\xb2", L"\u20ac \U0001f3b2"},
        {"beyond ASCII cut", longAccents, std::wstring(511, L'\u00e9')},
        {"Latin-1", "caf\xe9", L""},
        {"a sequence cut off", "caf\xc3", L""},
        {"an overlong form", "\xc0\xaf", L""},
        {"a surrogate", "\xed\xa0\x80", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.wide, ConvertToUnicode(row.narrow.c_str())) << row.name;
    // Null stays null, which keeps it apart from the "" that malformed text gives.
    EXPECT_EQ(nullptr, ConvertToUnicode(nullptr));
}

TEST(Conversions, WideToNarrowWritesUTF8AndRefusesWhatDoesNotFit)
{
    // Unlike the other direction, text that is too long is not cut: 511 characters convert, 512
    // give "". The rows need a 32-bit wchar_t, since 0x110000 and U+1F3B2 do not fit in 16 bits.
    const struct
    {
        const char* name;
        std::wstring wide;
        std::string narrow;
    } rows[] = {
        {"ASCII", L"plain", "plain"},
        {"511 characters", std::wstring(511, L'a'), std::string(511, 'a')},
        {"512 characters", std::wstring(512, L'a'), ""},
        {"beyond ASCII", L"caf\u00e9 \u20ac \U0001f3b2", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"511 characters of four bytes", std::wstring(511, L'\U0001f3b2'), [] {
             // 511 characters of four bytes make 2044 bytes, so this limit counts characters too.
             std::string text;
             for (int i = 0; i < 511; ++i)
                 text += "\xf0\x9f\x8e\xb2";
             return text;
         }()},
        {"a surrogate", std::wstring(1, wchar_t(0xD800)), ""},
        {"beyond U+10FFFF", std::wstring(1, wchar_t(0x110000)), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.narrow, ConvertFromUnicode(row.wide.c_str())) << row.name;
    EXPECT_EQ(nullptr, ConvertFromUnicode(nullptr));
}

TEST(Conversions, TheNinthConversionReusesTheFirstSlot)
{
    // The result points into a shared slot, so it holds its text only until the slots have gone
    // round. The loop takes the remaining kConversionSlots - 1 slots, and the next conversion
    // overwrites what first points at.
    const wchar_t* first = ConvertToUnicode("one");
    for (int i = 0; i < kConversionSlots - 1; ++i)
        EXPECT_NE(first, ConvertToUnicode("other"));
    EXPECT_EQ(first, ConvertToUnicode("ninth"));
    EXPECT_EQ(0, std::wcscmp(L"ninth", first));
}

TEST(RefCountedConstString, EqualTextsShareOneEntry)
{
    // The counters are global and other strings may already be counted, so the checks compare
    // against these starting values.
    const unsigned long total = g_CharsAllocatedTotal;
    const unsigned long used = g_CharsUsedNow;
    {
        CRefCountedConstString a("shared text");
        CRefCountedConstString b(std::string("shared text"));
        CRefCountedConstString c(a);
        EXPECT_EQ(a.c_str(), b.c_str());
        EXPECT_TRUE(a == b && a == "shared text" && a == std::string("shared text"));
        // 11 characters and the terminator make 12, counted once although three objects hold the
        // text.
        EXPECT_EQ(total + 12, g_CharsAllocatedTotal);
        EXPECT_EQ(used + 12, g_CharsUsedNow);
        c = "other";
        EXPECT_TRUE(c < a && a < "z" && !(a < std::string("a")));
        c = c; // keeps its own text alive
        EXPECT_EQ(std::string("other"), static_cast<std::string>(c));
    }
    // Only the used count must fall back once the last holder is gone; the total may still include
    // entries that wait for a sweep.
    EXPECT_EQ(used, g_CharsUsedNow);
    CRefCountedConstString empty;
    EXPECT_STREQ("", empty.c_str());
}

TEST(RefCountedConstString, UnreferencedEntriesAreSweptWhenTheyPassATenth)
{
    // Each temporary dies at the end of its statement, leaving an unreferenced entry of 52 or 53
    // characters with its terminator. Without a sweep the hundred would add 5290, above the limit
    // checked below.
    for (int i = 0; i < 100; ++i)
        CRefCountedConstString(std::string(50, 'a') + std::to_string(i));
    EXPECT_LT(g_CharsAllocatedTotal, 4096u + 200u);
}

TEST(SimpleString, ShortAndLongTextsAppendAndOrderByLengthFirst)
{
    SimpleString text("thirteen char");
    EXPECT_EQ(13u, text.size());
    text += "s, and then more";
    EXPECT_STREQ("thirteen chars, and then more", text.c_str());
    SimpleString copy(text);
    // Appending a text to itself must still read the old characters while the string grows, here
    // from 29 to 58.
    text += text;
    EXPECT_EQ(copy.size() * 2, text.size());
    EXPECT_TRUE(SimpleString("zz") < SimpleString("aaa"));
    EXPECT_TRUE(SimpleString("ab") < SimpleString("b\xff"));
    // Equal lengths are ordered by bytes taken as unsigned; as a signed char, \xff would be -1 and
    // come before \x01.
    EXPECT_TRUE(SimpleString("a\x01") < SimpleString("a\xff"));
    EXPECT_EQ(SimpleString("same"), SimpleString(std::string_view("same")));
}

TEST(ErrorTexts, EachArgumentIsDescribedOnALine)
{
    lua_State* L = luaL_newstate();
    lua_pushnumber(L, 5);
    lua_pushstring(L, "s");
    lua_pushnil(L);
    lua_newtable(L);
    lua_pushboolean(L, 0);
    lua_pushlightuserdata(L, L);
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    lua_newuserdata(L, 8);
    EXPECT_STREQ("* number\n* string\n* lua type: nil\n* table\n* boolean\n* raw pointer\n* unknown\n* unknown\n",
                 GetParametersInfo(L, 1).c_str());
    // A negative index counts from the top: with eight values, -3 is the sixth, so the last three
    // are described.
    EXPECT_STREQ("* raw pointer\n* unknown\n* unknown\n", GetParametersInfo(L, -3).c_str());
    EXPECT_STREQ("* table", GetParameterInfo(L, 4).c_str());
    // With the stack emptied, index 1 lies past the top, which gives "None" instead of an empty
    // text.
    lua_settop(L, 0);
    EXPECT_STREQ("None\n", GetParametersInfo(L, 1).c_str());
    lua_close(L);
}

TEST(ErrorTexts, NamePieces)
{
    EXPECT_STREQ("a", ConCatTwoParameterStrings("a", "").c_str());
    EXPECT_STREQ("a, b", ConCatTwoParameterStrings("a", "b").c_str());
    EXPECT_EQ("CWidget", GetClassNameFromDistinguishedName("zu.gui.CWidget"));
    EXPECT_EQ("Plain", GetClassNameFromDistinguishedName("Plain"));
    // The name is what follows the last dot, so a trailing dot leaves nothing.
    EXPECT_EQ("", GetClassNameFromDistinguishedName("zu.gui."));
}

} // namespace
