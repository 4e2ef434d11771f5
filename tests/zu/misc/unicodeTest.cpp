/*
 * Checks the conversions between wide text, UTF-8, an ASCII-only form with backslash escapes (ANSI
 * in the names) and UTF-8 escaped for XML. Tables pair a text with its exact counterpart, and
 * those of valid text are run in both directions, so a decoder has to undo what its encoder wrote.
 * Wide strings hold one code point per element, which needs a 32-bit wchar_t. Input that cannot be
 * converted gives an empty string as a whole, not the part before the bad character.
 */
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zu::misc;

namespace {

struct Utf8Row
{
    std::string utf8;
    std::wstring wide;
};

// Valid texts and their UTF-32 form, at the edges of each encoded length.
const std::vector<Utf8Row> kValidUtf8 = {
    {"", L""},
    {"abc", L"abc"},
    {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {"\x7F", L"\x7F"},
    {"\xC2\x80", L"\x80"},
    {"\xC3\xA9t\xC3\xA9", L"\xE9t\xE9"},
    {"\xDF\xBF", L"\x7FF"},
    {"\xE0\xA0\x80", L"\x800"},
    {"\xED\x9F\xBF", L"\xD7FF"},
    {"\xEE\x80\x80", L"\xE000"},
    {"\xEF\xBF\xBF", L"\xFFFF"},
    {"\xF0\x90\x80\x80", L"\x10000"},
    {"\xF0\x9F\x98\x80 ok", L"\x1F600 ok"},
    {"\xF4\x8F\xBF\xBF", L"\x10FFFF"},
};

// The text with a null in its middle is built with an explicit length, so the comparison also
// covers the b behind the null. Example of a row: C3 A9 carries the bits 00011 and 101001, which
// join to 0xE9.
TEST(UnicodeTest, Utf8ConvertsBothWays)
{
    for (const Utf8Row& row : kValidUtf8)
    {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(UTF8ToWString(row.utf8), row.wide);
        EXPECT_EQ(WStringToUTF8(row.wide), row.utf8);
    }
}

TEST(UnicodeTest, InvalidUtf8GivesEmptyText)
{
    // The overlong and surrogate rows have the right kinds of lead and follower bytes, so their
    // value must be checked too: C0 AF joins to 0x2F, ED A0 80 to 0xD800 and F4 90 80 80 to
    // 0x110000.
    const std::vector<std::string> invalid = {
        "\x80",                 // follower without a lead
        "a\xBF",                // follower without a lead after valid text
        "\xC3",                 // cut two-byte form
        "\xE2\x82",             // cut three-byte form
        "\xF0\x9F\x98",         // cut four-byte form
        "\xC3(",                // lead followed by a non-follower
        "\xC0\xAF",             // overlong '/'
        "\xC1\xBF",             // overlong two-byte form
        "\xE0\x9F\xBF",         // overlong three-byte form
        "\xF0\x8F\xBF\xBF",     // overlong four-byte form
        "\xED\xA0\x80",         // high surrogate
        "\xED\xBF\xBF",         // low surrogate
        "\xF4\x90\x80\x80",     // above U+10FFFF
        "\xF8\x88\x80\x80\x80", // five-byte form
        "\xFE",
        "\xFF",
    };
    for (const std::string& text : invalid)
    {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(UTF8ToWString(text), L"");
        EXPECT_EQ(UTF8ToANSI(text), "");
    }
}

TEST(UnicodeTest, WideTextWithoutValidCharactersGivesEmptyText)
{
    // Where wchar_t is signed the last value is negative, so an upper bound alone would not refuse
    // it.
    const std::vector<std::wstring> invalid = {
        std::wstring(1, wchar_t(0xD800)),
        std::wstring(L"a") + wchar_t(0xDFFF),
        std::wstring(1, wchar_t(0x110000)),
        std::wstring(1, wchar_t(-1)),
    };
    for (const std::wstring& text : invalid)
    {
        EXPECT_EQ(WStringToUTF8(text), "");
        EXPECT_EQ(WStringToANSI(text), "");
    }
}

TEST(UnicodeTest, LongTextsAreNotCut)
{
    // Each character takes 4 bytes in UTF-8 and 12 in the escaped form, so the escaped text is
    // 2,400,000 bytes long.
    const std::wstring wide(200000, L'\x1F600');
    const std::string utf8 = WStringToUTF8(wide);
    EXPECT_EQ(utf8.size(), 800000u);
    EXPECT_EQ(UTF8ToWString(utf8), wide);
    EXPECT_EQ(ANSIToWString(WStringToANSI(wide)), wide);
}

struct AnsiRow
{
    std::wstring wide;
    std::string ansi;
};

TEST(UnicodeTest, AnsiEscapesEverythingOutsideAsciiAndBackslashes)
{
    // Characters above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // ten bits 0x3D give d83d and whose lower ten bits 0x200 give de00. A backslash is doubled,
    // which keeps a text that merely looks like an escape apart from a real one.
    const std::vector<AnsiRow> rows = {
        {L"", ""},
        {L"plain text", "plain text"},
        {L"\x7F", "\x7F"},
        {L"caf\xE9", "caf\\u00e9"},
        {L"\x80", "\\u0080"},
        {L"\x4E2D\x6587", "\\u4e2d\\u6587"},
        {L"\xFFFF", "\\uffff"},
        {L"\x10000", "\\ud800\\udc00"},
        {L"\x1F600", "\\ud83d\\ude00"},
        {L"\x10FFFF", "\\udbff\\udfff"},
        {L"C:\\dir", "C:\\\\dir"},
        {L"\\", "\\\\"},
        {L"\\u00e9", "\\\\u00e9"},
    };
    for (const AnsiRow& row : rows)
    {
        SCOPED_TRACE(row.ansi);
        EXPECT_EQ(WStringToANSI(row.wide), row.ansi);
        EXPECT_EQ(ANSIToWString(row.ansi), row.wide);
        EXPECT_EQ(UTF8ToANSI(WStringToUTF8(row.wide)), row.ansi);
    }
}

TEST(UnicodeTest, AnsiRoundTripKeepsEveryText)
{
    const std::vector<std::wstring> texts = {
        L"",
        L"\\",
        L"\\\\",
        L"ends with \\",
        L"\\u",
        L"\\u12",
        L"\\u0041 looks like an escape",
        L"\\ud83d\\ude00",
        L"\\\\u0041",
        L"mixed \xE9\\\x1F600\\x",
        L"\x1F600\x1F601\xD7FF\xE000",
        L"\x01\t\n",
    };
    for (const std::wstring& text : texts)
        EXPECT_EQ(ANSIToWString(WStringToANSI(text)), text);
}

TEST(UnicodeTest, AnsiDecodingAcceptsBothHexCasesAndKeepsForeignBackslashes)
{
    const std::vector<AnsiRow> rows = {
        {L"\xE9\xE9", "\\u00E9\\u00e9"},
        {L"\x1F600", "\\uD83D\\uDE00"},
        {L"\x1F600", "\\ud83d\\uDE00"},
        // Backslashes that start none of our escapes stay as written.
        {L"a\\nb", "a\\nb"},
        {L"\\", "\\"},
        {L"\\u12", "\\u12"},
        {L"\\u12g4", "\\u12g4"},
        // A lone surrogate is no character: the escape stays as text.
        {L"\\ud83dx", "\\ud83dx"},
        {L"\\ude00", "\\ude00"},
        {L"\\ud83dA", "\\ud83d\\u0041"},
    };
    for (const AnsiRow& row : rows)
    {
        SCOPED_TRACE(row.ansi);
        EXPECT_EQ(ANSIToWString(row.ansi), row.wide);
    }
}

TEST(UnicodeTest, AnsiWithByteAbove7FGivesEmptyText)
{
    EXPECT_EQ(ANSIToWString("caf\xC3\xA9"), L"");
    EXPECT_EQ(ANSIToWString("\x80"), L"");
    EXPECT_EQ(ANSIToUTF8ForXML("a\xFF<"), "");
}

struct XmlRow
{
    std::string input;
    std::string escaped;
};

TEST(UnicodeTest, XmlEscaping)
{
    // Control characters up to 0x1F become two upper-case hex digits, so 0x0A gives &#x0A;, while
    // 0x7F passes unchanged.
    const std::vector<XmlRow> rows = {
        {"", ""},
        {"a<b & c", "a&lt;b &amp; c"},
        {"\"", "&quot;"},
        {"'>", "&apos;&gt;"},
        {"\x01", "&#x01;"},
        {"\t\n", "&#x09;&#x0A;"},
        {"\x1F \x7F", "&#x1F; \x7F"},
        {std::string(1, '\0'), "&#x00;"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        // Bytes are escaped one by one, valid UTF-8 or not.
        {"\xFF<", "\xFF&lt;"},
    };
    for (const XmlRow& row : rows)
    {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(UTF8ToUTF8ForXML(row.input), row.escaped);
    }
}

TEST(UnicodeTest, XmlEscapingFromWideAndAnsi)
{
    EXPECT_EQ(WStringToUTF8ForXML(L"\xE9 & \x1F600"), "\xC3\xA9 &amp; \xF0\x9F\x98\x80");
    EXPECT_EQ(ANSIToUTF8ForXML("caf\\u00e9 <x>"), "caf\xC3\xA9 &lt;x&gt;");
    // Escapes are undone before the XML step: the doubled backslash arrives as one, which XML
    // leaves alone.
    EXPECT_EQ(ANSIToUTF8ForXML("a\\\\b"), "a\\b");
}

} // namespace
