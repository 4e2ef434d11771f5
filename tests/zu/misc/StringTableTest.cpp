/*
 * Exercises the string table from its sources to its users: loading from XML, from binary dumps
 * and from a pack, looking texts up by id, expanding $id references, and writing the dumps back.
 * Each test runs inside its own temporary directory, where the relative names used by the table
 * resolve. Block builds the expected or deliberately damaged dump bytes independently of the
 * engine's writer. Log lines and message boxes are captured, because they are how the table
 * reports missing or refused data.
 */
#include "zu/misc/StringTable.h"

#include "support/PackFiles.h"
#include "support/LogCapture.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/GamePackBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using zu::misc::CLocalString;
using zu::misc::CStringTable;

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

using zu::test::Get32;

// Grows the string first and then writes in place, so appended values share their byte order with
// the fields that tests patch through Put32.
void Append32(std::string& bytes, uint32_t value)
{
    bytes.append(4, '\0');
    zu::test::Put32(bytes, bytes.size() - 4, value);
}

// A block as the dumps hold it: header, entries in the given order, texts in entry order.
std::string Block(uint32_t magic, const std::vector<std::pair<int32_t, std::wstring>>& texts)
{
    std::string bytes;
    Append32(bytes, magic);
    Append32(bytes, static_cast<uint32_t>(texts.size()));
    // Offsets count bytes from the start of the block, so the first text follows the 8-byte header
    // and 8 bytes per entry. With two entries it starts at 24.
    uint32_t offset = static_cast<uint32_t>(8 + 8 * texts.size());
    for (const auto& [id, text] : texts) {
        Append32(bytes, static_cast<uint32_t>(id));
        Append32(bytes, offset);
        // Four bytes per character plus the terminator: "one" at 24 moves the next text to 24 + 16
        // = 40. This takes one wchar_t per code point, so a character such as U+1F600 needs a
        // 32-bit wchar_t.
        offset += static_cast<uint32_t>((text.size() + 1) * 4);
    }
    for (const auto& entry : texts) {
        for (const wchar_t c : entry.second)
            Append32(bytes, static_cast<uint32_t>(c));
        Append32(bytes, 0);
    }
    return bytes;
}

std::string StringsXml(const std::string& body)
{
    return kHead + "<strings>" + body + "</strings>";
}

class StringTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Loose files serve when no pack is mapped; a pack mapped by an
        // earlier test of this process would not hold these names anyway.
        m_Cwd.reset(new zu::test::WorkingDirectory(m_Dir.Path()));
    }
    // Lets go of the working directory while m_Dir still exists.
    void TearDown() override { m_Cwd.reset(); }

    void WriteXml(const std::string& body) { m_Dir.Write("properties/strings.xml", StringsXml(body)); }

    // The two recorders are declared ahead of m_Table, so they are in place before the table
    // exists and outlive it.
    zu::test::LogCapture m_Log;
    zu::test::MessageRecorder m_Boxes;
    zu::test::TempDir m_Dir;
    std::unique_ptr<zu::test::WorkingDirectory> m_Cwd;
    CStringTable m_Table;
};

TEST_F(StringTableTest, TextsFromXml)
{
    // An id waits for the next text, even one in another element: 6 has no text of its own and
    // takes "Bye", and 18 takes the text of the following <s>. A text with no id waiting is
    // dropped. The attribute name matches in either case and also as a bare i, but not as idx.
    // Values are read as atoi does, so " 13abc" gives 13 and "abc" gives 0.
    WriteXml("<s id='5'>Hello</s>"
             "<s id='6'/><other><t>Bye</t></other>"
             "<s>dropped</s>"
             "<s id='-3'>minus three</s>"
             "<s ID='10'>upper</s><s Id='11'>mixed</s><s i='12'>one letter</s><s idx='99'>not an id</s>"
             "<s id=' 13abc'>atoi</s><s id='abc'>zero</s>"
             "<s id='14'>  blanks\n and lines </s>"
             "<s id='15'>a &lt;b&gt; &amp; &#x41;</s>"
             "<s id='16'>\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80</s>"
             "<s id='17'></s>"
             "<s id='18'><child/></s><s>child carries</s>"
             "<s id='19' id='20'>second id wins</s>");
    m_Table.Load();
    struct Row
    {
        int id;
        std::wstring text;
    };
    const std::vector<Row> rows = {
        {5, L"Hello"},           {6, L"Bye"},        {-3, L"minus three"}, {10, L"upper"},
        {11, L"mixed"},          {12, L"one letter"}, {13, L"atoi"},       {0, L"zero"},
        {14, L"  blanks\n and lines "},            {15, L"a <b> & A"},
        {16, L"\u00e9t\u00e9 \u4e2d \U0001F600"}, {17, L""},              {18, L"child carries"},
        {20, L"second id wins"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::wstring(m_Table.GetString(row.id)), row.text) << row.id;
    // 99 stood under idx, which is not an id, and 19 was replaced by the second id of the same
    // element. Id 17, by contrast, is found with an empty text and is no miss.
    EXPECT_EQ(std::wstring(m_Table.GetString(99)), L"String \"$99\" has not found!");
    EXPECT_EQ(std::wstring(m_Table.GetString(19)), L"String \"$19\" has not found!");
}

TEST_F(StringTableTest, MissesShareOneBuffer)
{
    // The text of a miss lasts only until the next miss overwrites it, so it is compared before
    // the second lookup. A caller that wants to keep it has to copy it.
    const wchar_t* first = m_Table.GetString(7);
    EXPECT_EQ(std::wstring(first), L"String \"$7\" has not found!");
    // Spelled as a subtraction because 2147483648 does not fit in an int literal.
    const wchar_t* second = m_Table.GetString(-2147483647 - 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::wstring(second), L"String \"$-2147483648\" has not found!");
}

TEST_F(StringTableTest, Expansion)
{
    WriteXml("<s id='0'>zero</s><s id='5'>five</s><s id='12'>twelve</s><s id='3'>$5 stays</s>");
    m_Table.Load();
    struct Row
    {
        std::wstring text;
        std::wstring expanded;
    };
    // Scanning runs left to right: $$ gives one dollar sign, and $ takes all digits after it, so
    // "$$$5" becomes a dollar sign followed by text 5. A $ without digits means id 0. Inserted
    // text is not scanned again, which is why "$3" keeps its "$5". The long digit run is 10^20 -
    // 1, and modulo 2^32 that is 1661992959.
    const std::vector<Row> rows = {
        {L"Price $$5", L"Price $5"},
        {L"$12!", L"twelve!"},
        {L"$", L"zero"},
        {L"a$ b", L"azero b"},
        {L"$5$12", L"fivetwelve"},
        {L"$$$5", L"$five"},
        {L"$3", L"$5 stays"},
        {L"$0012", L"twelve"},
        {L"no refs", L"no refs"},
        {L"", L""},
        {L"$9", L"String \"$9\" has not found!"},
        // A digit run too long for an id wraps around instead of overflowing.
        {L"$99999999999999999999x", L"String \"$1661992959\" has not found!x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(m_Table.FormatByStringsID(row.text), row.expanded) << row.text;
    EXPECT_EQ(m_Table.FormatByStringsID(std::string("\\u00e9 $5")), L"\u00e9 five");
    // A narrow text of a script or of the data (a window title) may be UTF-8.
    EXPECT_EQ(m_Table.FormatByStringsID(std::string("Caf\xc3\xa9 $5")), L"Caf\u00e9 five");
    EXPECT_EQ(m_Table.FormatByStringsID("Caf\xc3\xa9 $5"), L"Caf\u00e9 five");
    EXPECT_EQ(m_Table.FormatByStringsID("$12"), L"twelve");
    EXPECT_EQ(m_Table.FormatByStringsID(static_cast<const char*>(nullptr)), L"");
}

TEST_F(StringTableTest, MissingDataIsLoggedAndEveryLookupMisses)
{
    m_Table.Load();
    EXPECT_EQ(std::wstring(m_Table.GetString(1)), L"String \"$1\" has not found!");
    EXPECT_TRUE(m_Log.Contains("[StringTable][3]: Failed to load StringTable data")) << m_Log.Text();
    // Missing data goes to the log only; a message box is kept for a dump that exists but is
    // refused.
    EXPECT_TRUE(m_Boxes.Boxes().empty());
}

TEST_F(StringTableTest, DumpWrittenByTheEngineLoadsBack)
{
    // The ids are out of order on purpose: the dump must list them ascending as 1, 2, 40. Text 40
    // must be stored with its references unexpanded.
    WriteXml("<s id='2'>two \U0001F600</s><s id='1'>one</s><s id='40'>$1 and $2</s>");
    m_Table.Load();
    ASSERT_TRUE(m_Table.WriteBinaryDumps());

    const std::string utf32 = zu::test::ReadFile(m_Dir.File("strings.xml.bin_utf32le"));
    EXPECT_EQ(utf32, Block(zu::misc::kStringTableMagicUtf32, {{1, L"one"}, {2, L"two \U0001F600"}, {40, L"$1 and $2"}}));

    // The 16-bit dump: same entries, texts cut to 16-bit units.
    const std::string utf16 = zu::test::ReadFile(m_Dir.File("strings.xml.bin_utf16le"));
    // Header 8, three entries of 8 bytes, then 4, 6 and 10 units of two bytes, terminators
    // included: 72 bytes in all.
    ASSERT_EQ(utf16.size(), 8u + 24u + (4 + 6 + 10) * 2u);
    EXPECT_EQ(utf16.substr(0, 4), "S32L");
    EXPECT_EQ(Get32(utf16, 4), 3u);
    EXPECT_EQ(Get32(utf16, 8), 1u);
    // Offsets are in bytes here too: the texts start at 8 + 24 = 32, the second at 32 + 4 * 2 = 40
    // and the third at 40 + 6 * 2 = 52. The emoji follows the four units of "two ", hence byte 48
    // below.
    EXPECT_EQ(Get32(utf16, 12), 32u);
    EXPECT_EQ(Get32(utf16, 16), 2u);
    EXPECT_EQ(Get32(utf16, 20), 40u);
    EXPECT_EQ(Get32(utf16, 28), 52u);
    EXPECT_EQ(utf16.substr(32, 8), std::string("o\0n\0e\0\0\0", 8));
    EXPECT_EQ(static_cast<unsigned char>(utf16[48]), 0x00); // low 16 bits of U+1F600
    EXPECT_EQ(static_cast<unsigned char>(utf16[49]), 0xF6);

    // Moved where the loader looks, without the XML, the dump is the table.
    std::filesystem::rename(m_Dir.File("strings.xml.bin_utf32le"), m_Dir.File("properties/strings.xml.bin_utf32le"));
    // With the XML gone, the texts can come only from the dump.
    std::filesystem::remove(m_Dir.File("properties/strings.xml"));
    CStringTable fromDump;
    fromDump.Load();
    EXPECT_EQ(std::wstring(fromDump.GetString(2)), L"two \U0001F600");
    EXPECT_EQ(fromDump.FormatByStringsID(std::wstring(fromDump.GetString(40))), L"one and two \U0001F600");
    EXPECT_EQ(std::wstring(fromDump.GetString(3)), L"String \"$3\" has not found!");
    EXPECT_TRUE(m_Boxes.Boxes().empty());
}

TEST_F(StringTableTest, BindumpIsPreferredAndRewrittenWithTheLoadersMagic)
{
    // All three sources give id 8 a different text, so the result tells which one was used.
    m_Dir.Write("properties/strings.bindump", Block(zu::misc::kStringTableDumpMagic, {{-1, L"minus"}, {8, L"eight"}}));
    m_Dir.Write("properties/strings.xml.bin_utf32le", Block(zu::misc::kStringTableMagicUtf32, {{8, L"other"}}));
    WriteXml("<s id='8'>xml</s>");
    m_Table.Load();
    EXPECT_EQ(std::wstring(m_Table.GetString(8)), L"eight");
    EXPECT_EQ(std::wstring(m_Table.GetString(-1)), L"minus");

    ASSERT_TRUE(m_Table.WriteBinaryDumps());
    const std::string written = zu::test::ReadFile(m_Dir.File("strings.xml.bin_utf32le"));
    EXPECT_EQ(written, Block(zu::misc::kStringTableMagicUtf32, {{-1, L"minus"}, {8, L"eight"}}));
    // The XML stays in place, so reading "eight" again also shows that the rewritten dump goes
    // before it.
    std::filesystem::remove(m_Dir.File("properties/strings.bindump"));
    std::filesystem::rename(m_Dir.File("strings.xml.bin_utf32le"), m_Dir.File("properties/strings.xml.bin_utf32le"));
    CStringTable reloaded;
    reloaded.Load();
    EXPECT_EQ(std::wstring(reloaded.GetString(8)), L"eight");
    EXPECT_TRUE(m_Boxes.Boxes().empty());
}

TEST_F(StringTableTest, DamagedDumpsAreRefusedAndTheXmlIsUsed)
{
    // Layout patched below: count at 4, first entry's id at 8 and offset at 12, second entry's id
    // at 16 and offset at 20, texts from 24 and 60, 96 bytes in all.
    const std::string good = Block(zu::misc::kStringTableMagicUtf32, {{1, L"dump one"}, {2, L"dump two"}});
    struct Row
    {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    std::vector<Row> rows;
    rows.push_back({"wrong magic", Block(zu::misc::kStringTableDumpMagic, {{1, L"x"}}), "wrong magic"});
    rows.push_back({"too short", "S32L", "too short"});
    std::string countTooLarge = good;
    zu::test::Put32(countTooLarge, 4, 1000);
    rows.push_back({"count beyond the end", countTooLarge, "entry count beyond the end"});
    std::string hugeCount = good;
    // In 32-bit arithmetic 8 + 8 * 0xFFFFFFFF wraps to 0, which would pass a plain comparison with
    // the size.
    zu::test::Put32(hugeCount, 4, 0xFFFFFFFF);
    rows.push_back({"count that overflows 32 bits", hugeCount, "entry count beyond the end"});
    std::string offsetPastEnd = good;
    // An offset equal to the size is the smallest one past the end.
    zu::test::Put32(offsetPastEnd, 20, static_cast<uint32_t>(good.size()));
    rows.push_back({"offset past the end", offsetPastEnd, "text offset outside the texts"});
    std::string offsetIntoEntries = good;
    // 8 is aligned and inside the block, so only the lower bound, the end of the entries, can
    // catch it.
    zu::test::Put32(offsetIntoEntries, 12, 8);
    rows.push_back({"offset into the entries", offsetIntoEntries, "text offset outside the texts"});
    std::string misaligned = good;
    // Two bytes further still lies within the texts; alignment alone is at fault.
    zu::test::Put32(misaligned, 12, Get32(good, 12) + 2);
    rows.push_back({"misaligned offset", misaligned, "text offset outside the texts"});
    // The last zero left now ends the first text, and the second text's offset of 60 lies beyond
    // it, so this is reported as a bad offset.
    std::string unterminated = good.substr(0, good.size() - 4) + "abcd";
    rows.push_back({"last text unterminated", unterminated, "text offset outside the texts"});
    std::string noTerminator = Block(zu::misc::kStringTableMagicUtf32, {{1, L"x"}});
    // With a single text no zero character remains at all, which is a fault of its own.
    noTerminator = noTerminator.substr(0, noTerminator.size() - 4) + "abcd";
    rows.push_back({"no terminator at all", noTerminator, "no terminated text"});
    rows.push_back({"ids out of order", Block(zu::misc::kStringTableMagicUtf32, {{2, L"b"}, {1, L"a"}}),
                    "ids out of order"});

    WriteXml("<s id='1'>xml one</s>");
    for (const Row& row : rows) {
        // Fresh recorders for each row, so that exactly one box can be expected every time.
        zu::test::LogCapture log;
        zu::test::MessageRecorder boxes;
        m_Dir.Write("properties/strings.xml.bin_utf32le", row.bytes);
        CStringTable table;
        table.Load();
        // Most of the damaged dumps also hold an id 1; getting the XML's text shows that nothing
        // of the refused dump was kept.
        EXPECT_EQ(std::wstring(table.GetString(1)), L"xml one") << row.name;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << row.name;
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.Boxes()[0].text, "strings.bindump is corrupted or contains wrong encoding.");
        EXPECT_TRUE(log.Contains(std::string("[StringTable][3]: properties/strings.xml.bin_utf32le refused: ") +
                                 row.fault))
            << row.name << "\n"
            << log.Text();
    }
}

TEST_F(StringTableTest, BlockCheckAcceptsWhatTheEngineWrites)
{
    const std::string empty = Block(zu::misc::kStringTableMagicUtf32, {});
    // Ids may repeat but not descend, and a text may be empty.
    const std::string equalIds = Block(zu::misc::kStringTableMagicUtf32, {{1, L"a"}, {1, L"b"}, {3, L""}});
    // Keep the blocks 4-byte aligned, as mappings are.
    std::vector<uint32_t> aligned((equalIds.size() + 3) / 4);
    std::memcpy(aligned.data(), empty.data(), empty.size());
    EXPECT_TRUE(zu::misc::IsValidStringBlock(aligned.data(), empty.size(), zu::misc::kStringTableMagicUtf32));
    // The block is sound, but the caller's magic has to match as well.
    EXPECT_FALSE(zu::misc::IsValidStringBlock(aligned.data(), empty.size(), zu::misc::kStringTableDumpMagic));
    std::memcpy(aligned.data(), equalIds.data(), equalIds.size());
    EXPECT_TRUE(zu::misc::IsValidStringBlock(aligned.data(), equalIds.size(), zu::misc::kStringTableMagicUtf32));
    EXPECT_FALSE(zu::misc::IsValidStringBlock(nullptr, 100, zu::misc::kStringTableMagicUtf32));
}

TEST_F(StringTableTest, DumpFromThePackIsReadInPlace)
{
    // The pack is built from content, so the name inside it is properties/strings.bindump. No
    // loose file has that path here, and only the pack can supply the text.
    m_Dir.Write("content/properties/strings.bindump", Block(zu::misc::kStringTableDumpMagic, {{4, L"packed"}}));
    std::string error;
    ASSERT_TRUE(zu::BuildGamePack(m_Dir.File("content"), m_Dir.File("game.pack"), error)) << error;
    // The pack is mapped once per process, by whoever asks first.
    if (!zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "the game pack was opened by an earlier test of this process";
    m_Table.Load();
    EXPECT_EQ(std::wstring(m_Table.GetString(4)), L"packed");
}

TEST_F(StringTableTest, DumpThatCannotBeWrittenReportsFailure)
{
    WriteXml("<s id='1'>one</s>");
    m_Table.Load();
    // A directory that is not empty takes the dump's name, so no file can be created there or
    // moved over it.
    std::filesystem::create_directories(m_Dir.File("strings.xml.bin_utf32le/occupied"));
    EXPECT_FALSE(m_Table.WriteBinaryDumps());
    EXPECT_TRUE(m_Log.Contains("[StringTable][3]: Cannot write strings.xml.bin_utf32le")) << m_Log.Text();
    // The other file is still written.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Dir.File("strings.xml.bin_utf16le")));
}

TEST_F(StringTableTest, EmptyTableWritesNoDump)
{
    // Having nothing to write counts as success.
    EXPECT_TRUE(m_Table.WriteBinaryDumps());
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("strings.xml.bin_utf32le")));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("strings.xml.bin_utf16le")));
}

TEST_F(StringTableTest, LocalStringsExpandThroughTheGameTable)
{
    WriteXml("<s id='1'>Start</s><s id='2'>Quit</s>");
    // CLocalString has no table parameter: it expands through this shared instance, not m_Table,
    // which therefore has to be loaded before the strings below are built.
    zu::misc::g_StringTable::Instance().Load();
    EXPECT_EQ(&zu::misc::g_StringTable::Instance(), &zu::misc::g_StringTable::Instance());

    CLocalString empty;
    EXPECT_STREQ(empty.c_str(), L"");
    CLocalString start(L"[$1]");
    EXPECT_STREQ(start.c_str(), L"[Start]");
    CLocalString copy(start);
    EXPECT_TRUE(copy == start);
    // Assignment expands just as construction does.
    copy = std::wstring(L"$2");
    EXPECT_STREQ(copy.c_str(), L"Quit");
    EXPECT_FALSE(copy == start);
    EXPECT_TRUE(copy == L"Quit");
    // Both the expanded text and the reference that yields it compare equal, with the operands in
    // either order. A null pointer compares equal to an empty string.
    EXPECT_TRUE(copy == L"$2");
    EXPECT_TRUE(L"$2" == copy);
    EXPECT_FALSE(L"$1" == copy);
    EXPECT_TRUE(empty == static_cast<const wchar_t*>(nullptr));
}

TEST_F(StringTableTest, LongTextsAreKeptWhole)
{
    const std::string longText(20000, 'L');
    // The short text behind the long one shows that the long text neither cuts off nor spills into
    // its neighbour.
    WriteXml("<s id='1'>" + longText + "</s><s id='2'>short</s>");
    m_Table.Load();
    EXPECT_EQ(std::wstring(m_Table.GetString(1)), std::wstring(20000, L'L'));
    EXPECT_EQ(std::wstring(m_Table.GetString(2)), L"short");
}

} // namespace
