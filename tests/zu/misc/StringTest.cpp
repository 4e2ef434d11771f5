/*
 * Checks a string type with fixed capacity whose header (length, capacity, cached 16-bit hash)
 * sits directly before its characters, so that an object can also be read in place from stored
 * bytes. The cached hash links most of the tests: 0 means not computed, Hash and equality fill it
 * in, and an operation that writes text sets it back to 0. Hash and the members starting with Raw
 * take the character size in bytes as their first argument, 1 for char and 4 for wchar_t. Apart
 * from the library's empty constants, each test builds its own strings.
 */
#include "zu/misc/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Id = zu::String<char, 88>;
using WideName = zu::String<wchar_t, 28>;
using WideText = zu::String<wchar_t, 60>;
using EntryName = zu::String<char, 112>;

// The expected values follow from reading the text as little-endian 16-bit words and rotating the
// running value right by one bit before adding each word. For "abc" the words are 0x6261 and
// 0x0063: the first rotates to 0xB130, and adding the second gives 0xB193. For "AA`_" 0x4141
// rotates to 0xA0A0, and adding 0x5F60 wraps to 0, which is stored as 1 because 0 is kept for a
// hash not yet computed.
TEST(StringHash, MatchesTheTableOfKnownTexts)
{
    struct Row
    {
        std::string text;
        uint16_t expected;
    };
    const std::vector<Row> rows = {
        {"abc", 0xB193},
        {"", 1},      // nothing to hash still stores a non-zero hash
        {"AA`_", 1},  // words 0x4141, 0x5F60 sum to 0 under the rule
        {"a", 0x0061}, // odd length: the terminator is the last word's high byte
        {"ab", 0x6261},
    };
    for (const Row& row : rows) {
        Id id(row.text.c_str());
        EXPECT_EQ(row.expected, id.Hash(1)) << '"' << row.text << '"';
        EXPECT_EQ(row.expected, id.m_Hash) << '"' << row.text << '"';
    }
}

TEST(StringHash, WideTextsHashTwoWordsPerCharacter)
{
    WideName name(L"a");
    // Rotating 0x0061 gives 0x8030 and the zero upper word adds nothing; leaving that word out
    // would give 0x0061.
    EXPECT_EQ(0x8030, name.Hash(4)); // words 0x0061 then 0x0000
}

// The header takes 8 bytes, so each size is 8 plus the capacity: 24 gives 32, 88 gives 96 and 112
// gives 120.
TEST(StringLayout, TextStartsAtByteEightAndSizesAreFixed)
{
    Id id("x");
    zu::String<char, 112> entry("y");
    WideName wide(L"z");
    const auto base = [](const void* s) { return static_cast<const char*>(s); };
    EXPECT_EQ(8, base(id.c_str()) - base(&id));
    EXPECT_EQ(8, base(entry.c_str()) - base(&entry));
    EXPECT_EQ(8, base(wide.c_str()) - base(&wide));
    EXPECT_EQ(32u, sizeof(zu::String<char, 24>));
    EXPECT_EQ(96u, sizeof(Id));
    EXPECT_EQ(120u, sizeof(zu::String<char, 112>));
}

TEST(StringLayout, RecordBytesReadInPlace)
{
    // A record as the pack stores it: length 3, capacity 112, hash of "abc", text.
    alignas(zu::String<char, 112>) unsigned char record[sizeof(zu::String<char, 112>)] = {};
    // The fields are little-endian, and two zero bytes after the hash bring the text to offset 8.
    // The hash must be the right one, 0xB193: being non-zero, it counts as already computed when
    // the record is compared below.
    const unsigned char header[] = {3, 0, 112, 0, 0x93, 0xB1, 0, 0, 'a', 'b', 'c', 0};
    std::memcpy(record, header, sizeof header);
    const auto& entry = *reinterpret_cast<const zu::String<char, 112>*>(record);
    EXPECT_STREQ("abc", entry.c_str());
    EXPECT_EQ(112, entry.m_Capacity);
    EXPECT_TRUE(entry == EntryName("abc"));
}

// Each row damages one part of a hashed "abc". Passing true to IsValidImage excuses a hash of 0
// but not a wrong one: flipping the lowest bit of 0xB193 gives 0xB192, refused both ways. A valid
// length is below the capacity, with the first terminator exactly at that index.
TEST(StringLayout, ImagesReadFromFilesAreChecked)
{
    struct Row
    {
        const char* name;
        void (*damage)(Id& image);
        bool valid;
        bool validWithoutHash;
    };
    const std::vector<Row> rows = {
        {"as written", [](Id&) {}, true, true},
        {"hash not computed", [](Id& s) { s.m_Hash = 0; }, false, true},
        {"hash of another text", [](Id& s) { s.m_Hash = static_cast<uint16_t>(s.m_Hash ^ 1); }, false, false},
        {"another capacity", [](Id& s) { s.m_Capacity = 87; }, false, false},
        {"length past the text", [](Id& s) { s.m_Length = 4; }, false, false},
        {"terminator inside the length", [](Id& s) { const_cast<char*>(s.c_str())[1] = '\0'; }, false, false},
        {"length at the capacity", [](Id& s) { s.m_Length = 88; }, false, false},
        {"no terminator at all",
         [](Id& s) {
             // Index 87, where the length expects the terminator, now holds an x. The length
             // itself is still below the capacity, so a range check alone would accept this image.
             std::memset(const_cast<char*>(s.c_str()), 'x', 88);
             s.m_Length = 87;
         },
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Id image("abc");
        // A fresh string holds hash 0, with which even the undamaged row would fail the strict
        // check.
        image.Hash(Id::kCharSize);
        row.damage(image);
        EXPECT_EQ(row.valid, image.IsValidImage(false));
        EXPECT_EQ(row.validWithoutHash, image.IsValidImage(true));
    }
    WideName wide(L"\u00e9t\u00e9");
    wide.Hash(WideName::kCharSize);
    EXPECT_TRUE(wide.IsValidImage(false));
    wide.m_Length = 2;
    EXPECT_FALSE(wide.IsValidImage(true));
}

TEST(StringTyped, DefaultIsEmptyWithItsCapacity)
{
    const zu::String<char, 24> name;
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(24, name.m_Capacity);
    EXPECT_EQ(0, name.m_Hash);
    EXPECT_STREQ("", name.c_str());
}

// The capacity counts the terminator, so 24 leaves room for 23 characters and the wide 28 for 27.
TEST(StringTyped, TextsLongerThanTheCapacityAreCut)
{
    const std::string longText(200, 'q');
    const std::string fits(23, 'q');

    zu::String<char, 24> fromPointer(longText.c_str());
    zu::String<char, 24> fromStd(longText);
    zu::String<char, 24> assigned;
    assigned = longText.c_str();
    zu::String<char, 24> assignedStd;
    assignedStd = longText;

    for (const auto* s : {&fromPointer, &fromStd, &assigned, &assignedStd}) {
        EXPECT_EQ(23, s->m_Length);
        EXPECT_EQ(fits, s->c_str());
        EXPECT_EQ(24, s->m_Capacity);
    }

    WideName wide(std::wstring(100, L'w').c_str());
    EXPECT_EQ(std::wstring(27, L'w'), wide.c_str());
}

TEST(StringTyped, StandardStringsEndAtTheirFirstNul)
{
    struct Row
    {
        std::string text;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"", ""},
        {"timer", "timer"},
        {std::string("ab\0cd", 5), "ab"}, // the length agrees with the terminator
        {std::string("\0x", 2), ""},
        {std::string(30, 'q') + std::string(1, '\0') + "r", std::string(23, 'q')},
    };
    for (const Row& row : rows) {
        const zu::String<char, 24> constructed(row.text);
        zu::String<char, 24> assigned("old text");
        assigned = row.text;
        const zu::String<char, 24> expected(row.expected.c_str());
        for (const zu::String<char, 24>* s : {&constructed, static_cast<const zu::String<char, 24>*>(&assigned)}) {
            EXPECT_EQ(row.expected.size(), s->m_Length) << row.expected;
            EXPECT_EQ(row.expected, s->c_str());
            // Equality looks at the lengths first, so a length that counted characters behind the
            // NUL would fail here even though c_str() shows the right text.
            EXPECT_TRUE(*s == expected) << row.expected;
        }
    }
}

TEST(StringTyped, NullTextIsEmpty)
{
    Id id(static_cast<const char*>(nullptr));
    EXPECT_TRUE(id.empty());
    id = "x";
    id = static_cast<const char*>(nullptr);
    EXPECT_TRUE(id.empty());
}

TEST(StringTyped, AssignmentForgetsTheCachedHash)
{
    Id id("abc");
    id.Hash(1);
    // The new text is as long as the old one, so a hash left over from "abc" would make it compare
    // unequal to a real "abd".
    id = "abd";
    EXPECT_EQ(0, id.m_Hash);
    EXPECT_STREQ("abd", id.c_str());
}

TEST(StringTyped, CopyIsAPlainValue)
{
    Id original("copy me");
    original.Hash(1);
    Id copy = original;
    original = "changed";
    EXPECT_STREQ("copy me", copy.c_str());
    EXPECT_NE(0, copy.m_Hash);
}

TEST(StringTyped, OrdersAMapByText)
{
    std::map<zu::String<char, 24>, int> timers;
    timers[zu::String<char, 24>("beta")] = 2;
    timers[zu::String<char, 24>("alpha")] = 1;
    timers[zu::String<char, 24>("gamma")] = 3;
    std::vector<std::string> order;
    for (const auto& entry : timers)
        order.push_back(entry.first.c_str());
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "gamma"}), order);
    EXPECT_EQ(2, timers.at(zu::String<char, 24>("beta")));
}

TEST(StringEquality, SameTextDifferentCapacitiesAreEqual)
{
    // Both strings are const, yet comparing them fills in their hashes: m_Hash can be changed
    // through a const object.
    const zu::String<char, 24> small("texture_id");
    const Id large("texture_id");
    EXPECT_TRUE(small == large);
    EXPECT_TRUE(large == small);
    EXPECT_FALSE(small != large);
    EXPECT_NE(0, small.m_Hash); // equality caches both hashes
    EXPECT_NE(0, large.m_Hash);
}

TEST(StringEquality, DifferentLengthsAreUnequalWithoutHashing)
{
    const Id shorter("abc");
    const Id longer("abcd");
    EXPECT_FALSE(shorter == longer);
    EXPECT_EQ(0, shorter.m_Hash);
    EXPECT_EQ(0, longer.m_Hash);
}

TEST(StringEquality, SameLengthDifferentText)
{
    EXPECT_FALSE(Id("abc") == Id("abd"));
    // Equal hashes but different texts: the characters decide.
    const Id left("AA`_");
    const Id right("BB!?");
    // Computed normally the hashes differ: "AA`_" gives 1 and "BB!?" gives 0x2121 + 0x3F21 =
    // 0x6042. Copying the 1 across forces a collision, so a comparison that stopped at equal
    // hashes would answer true.
    right.m_Hash = left.Hash(1);
    EXPECT_FALSE(left == right);
}

TEST(StringEquality, WideTexts)
{
    EXPECT_TRUE(WideName(L"Straße") == WideText(L"Straße"));
    EXPECT_FALSE(WideName(L"Straße") == WideName(L"Strasse"));
}

// The result is exactly -1, 0 or 1, and a text that is a prefix of the other sorts before it.
// Bytes compare unsigned, so 0xFF counts as 255 and sorts after 'a', which is 97.
TEST(StringRaw, Compare)
{
    struct Row
    {
        const char* left;
        const char* right;
        int expected;
    };
    const std::vector<Row> rows = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1},  {"", "", 0},        {"", "a", -1},     {"\xff", "a", 1}, // bytes are unsigned
    };
    for (const Row& row : rows) {
        const Id left(row.left);
        const Id right(row.right);
        EXPECT_EQ(row.expected, left.RawCompare(1, row.right)) << row.left << " vs " << row.right;
        EXPECT_EQ(row.expected, left.RawCompare(1, &right)) << row.left << " vs " << row.right;
    }
}

TEST(StringRaw, WideCompareIsSigned)
{
    const wchar_t negative[] = {static_cast<wchar_t>(-1), 0};
    const WideName name(negative);
    EXPECT_EQ(-1, name.RawCompare(4, L"a"));
    EXPECT_EQ(1, WideName(L"b").RawCompare(4, negative));
}

// Results are indexes from the beginning of the text, not from the start position: "o" searched
// from 5 in "hello world" gives 7. In "aaab" the match for "aab" breaks at its third character,
// and the search must resume at index 1.
TEST(StringRaw, Find)
{
    struct Row
    {
        const char* text;
        const char* pattern;
        unsigned long start;
        long expected;
    };
    const std::vector<Row> rows = {
        {"hello world", "world", 0, 6},
        {"hello world", "o", 0, 4},
        {"hello world", "o", 5, 7},
        {"hello world", "xyz", 0, -1},
        {"hello", "", 0, 0},      // an empty pattern is found at the start
        {"hello", "", 3, 3},
        {"hello", "", 5, 5},
        {"hello", "o", 5, -1},    // starting at the length finds nothing else
        {"hello", "lo!", 0, -1},  // the pattern runs past the end
        {"aaab", "aab", 0, 1},
        {"", "a", 0, -1},
    };
    for (const Row& row : rows) {
        const Id text(row.text);
        EXPECT_EQ(row.expected, text.RawFind(1, row.pattern, row.start))
            << row.text << " / " << row.pattern << " @" << row.start;
        EXPECT_EQ(row.expected, text.find(row.pattern, row.start));
    }
    EXPECT_EQ(2, WideName(L"äöü").find(L"ü"));
}

// Every writing operation stores the terminator and forgets the hash.
TEST(StringRaw, WritingOperations)
{
    struct Row
    {
        const char* name;
        void (*apply)(Id&);
        const char* expected;
    };
    // Two rows read the string while writing it: assigning part of itself moves characters 2 to 4
    // down to index 0, and appending itself must know the source length before the old terminator
    // is overwritten. RawRemove takes a start and an excluded end, so 1 and 3 drop "hi" and leave
    // "trd".
    const std::vector<Row> rows = {
        {"assign text", [](Id& s) { s.RawAssign(1, "xyz"); }, "xyz"},
        {"assign count", [](Id& s) { s.RawAssign(1, "xyzw", 2ul); }, "xy"},
        {"assign part", [](Id& s) { s.RawAssign(1, "xyzw", 1ul, 2ul); }, "yz"},
        {"assign part of itself", [](Id& s) { s.RawAssign(1, s.c_str(), 2ul, 3ul); }, "ird"},
        {"append text", [](Id& s) { s.RawAppend(1, "!"); }, "third!"},
        {"append string", [](Id& s) { s.RawAppend(1, &s); }, "thirdthird"},
        {"clear", [](Id& s) { s.RawClear(1); }, ""},
        {"resize grows with zeros", [](Id& s) { s.RawResize(1, 7); }, "third"},
        {"resize grows with fill", [](Id& s) { s.RawResize(1, 7, '.'); }, "third.."},
        {"resize shrinks", [](Id& s) { s.RawResize(1, 2); }, "th"},
        {"remove middle", [](Id& s) { s.RawRemove(1, 1, 3); }, "trd"},
        {"remove tail", [](Id& s) { s.RawRemove(1, 3, 5); }, "thi"},
    };
    for (const Row& row : rows) {
        Id s("third");
        // Without a computed hash here, the check for 0 below would pass even for an operation
        // that left the hash alone.
        s.Hash(1);
        row.apply(s);
        EXPECT_EQ(0, s.m_Hash) << row.name;
        EXPECT_EQ(std::string(row.expected), std::string(s.c_str())) << row.name;
        EXPECT_EQ(0, s.c_str()[s.m_Length]) << row.name;
    }

    // The table above cannot show the zero fill, because c_str() reads as ending at the first
    // zero. Here the length is 4 with two zeros inside it, and the fifth byte compared is the
    // terminator.
    Id grown("ab");
    grown.RawResize(1, 4);
    EXPECT_EQ(4, grown.m_Length);
    EXPECT_EQ(0, std::memcmp(grown.c_str(), "ab\0\0\0", 5));
}

// Six is already the length of "steady", and removing from 2 to 2 is an empty range, so the text
// and its cached hash stay valid.
TEST(StringRaw, NoOpsKeepTheHash)
{
    Id s("steady");
    const uint16_t hash = s.Hash(1);
    s.RawResize(1, 6);
    EXPECT_EQ(hash, s.m_Hash);
    s.RawRemove(1, 2, 2);
    EXPECT_EQ(hash, s.m_Hash);
    EXPECT_STREQ("steady", s.c_str());
}

TEST(StringRaw, WideWritingOperations)
{
    WideName s(L"ab");
    s.RawAppend(4, L"cd");
    EXPECT_EQ(std::wstring(L"abcd"), s.c_str());
    s.RawResize(4, 6, L'-');
    EXPECT_EQ(std::wstring(L"abcd--"), s.c_str());
    s.RawRemove(4, 0, 2);
    EXPECT_EQ(std::wstring(L"cd--"), s.c_str());
    EXPECT_EQ(4, s.m_Length);
}

TEST(StringGlobals, EmptyValues)
{
    EXPECT_TRUE(zu::EmptyIdString.empty());
    EXPECT_EQ(88, zu::EmptyIdString.m_Capacity);
    EXPECT_TRUE(zu::EmptyIdString == Id(""));
    EXPECT_TRUE(zu::EmptyStdString.empty());
}

} // namespace
