// The text layout walker without drawing: refused arguments with their log
// lines, wrapping, alignment, justification, kerning, measuring, character
// positions and hit tests, on a generated font whose letters are 10 pixels
// wide.
#include "support/FontBlobFixtures.h"
#include "support/LogCapture.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/TextRender.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::misc::Rect;
using zu::misc::Vector;
using zu::test::TestFontBlob;

constexpr int kPixHeight = 10;
constexpr int kLineGap = 2;
constexpr int kLineStep = kPixHeight + kLineGap;
constexpr uint16_t kLetter = 10;
constexpr uint16_t kSpace = 5;

// Letters a to z advance 10 (V 12 with -3 after A), the space 5; no symbol
// gap, no padding; newline as the font manager adds it.
TestFontBlob LayoutFont()
{
    TestFontBlob font;
    font.metrics[FontPixHeight] = kPixHeight;
    font.metrics[FontLineGap] = kLineGap;
    font.metrics[FontSpaceWidth] = kSpace;
    font.metrics[FontBaseline] = 8;
    font.glyphs = {{L'\n', 0}, {L' ', kSpace}, {L'A', kLetter}, {L'V', 12, {{L'A', -3}}}};
    for (wchar_t letter = L'a'; letter <= L'z'; ++letter)
        font.glyphs.push_back({letter, kLetter, {}, 0, 0, 8, kPixHeight});
    return font;
}

class TextRenderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Font.SetBlob(m_Blob.data(), m_Blob.size())); }

    // Where the character lies, relative to the rectangle, laid out with the flags.
    Vector<int> Position(const wchar_t* text, unsigned flags, int index, const Rect<int>& area = Rect<int>(0, 0, 100, 100))
    {
        Rect<int> result;
        EXPECT_TRUE(m_Walker.CalculateCharacterPos(&m_Font, text, area, flags, 0, index, result))
            << "index " << index;
        return Vector<int>(result.x - area.x, result.y - area.y);
    }

    const std::string m_Blob = zu::test::BuildFontBlob(LayoutFont());
    CFont m_Font;
    CTextRender m_Walker;
    const Rect<int> m_Area{0, 0, 100, 100};
};

TEST_F(TextRenderTest, RefusedArgumentsAreLoggedAndRunNoModule)
{
    struct Case
    {
        const wchar_t* text;
        unsigned flags;
        const char* line; // null: accepted
    };
    const std::vector<Case> cases = {
        {L"a", 0x60, "Invalid horizontal text alignment"},
        {L"a", 0x820, "Invalid horizontal text alignment"},
        {L"a", 0x300, "Invalid vertical text alignment"},
        {L"a", 0x0A, "Invalid text wrapping flags"},
        {L"a", 0x0C, "Invalid text wrapping flags"},
        {L"a", 0x0B, "Invalid text wrapping flags"}, // checked before measuring drops the wrapping
        {nullptr, 0, "CTextRender::RenderText - invalid string pointer"},
        {L"a", 0x1 | 0x60 | 0x300, nullptr}, // measuring clears the alignment first
        {L"a", 0x8 | 0x40 | 0x400 | 0x1000 | 0x2000, nullptr},
        {L"a", 0x2 | 0x4, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.flags);
        zu::test::LogCapture log;
        int index = 7;
        bool left = true;
        bool upper = true;
        const bool accepted =
            m_Walker.HitTest(&m_Font, row.text, m_Area, row.flags, 0, Vector<int>(1, 1), true, index, left, upper);
        Rect<int> result(-1, -1, -1, -1);
        m_Walker.CalculateCharacterPos(&m_Font, row.text, m_Area, row.flags, 0, 0, result);
        if (row.line == nullptr) {
            EXPECT_TRUE(accepted);
            EXPECT_NE(result.x, -1);
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(result.x, -1) << "no module ran";
        EXPECT_TRUE(log.Contains(row.line)) << log.Text();
    }
    // Measuring adds flag 1, which clears conflicting alignments.
    Vector<int> size;
    EXPECT_TRUE(m_Walker.CalculateTextSize(&m_Font, L"a", m_Area, 0x60 | 0x300, 0, size));
    zu::test::LogCapture log;
    EXPECT_FALSE(m_Walker.CalculateTextSize(nullptr, L"a", m_Area, 0, 0, size)) << "a null font is refused, not read";
    EXPECT_TRUE(log.Contains("invalid font pointer"));
}

// A character the font lacks takes no room and is drawn as nothing; the log
// says so once per font and character, however often the text is laid out:
// the font, the character's code and, when it is a visible one, the
// character itself.
TEST_F(TextRenderTest, ACharacterTheFontLacksIsLoggedOncePerFontAndCharacter)
{
    const struct
    {
        const char* font;
        const wchar_t* text;
        std::vector<std::string> lines;
    } rows[] = {
        {"lacks_dash", L"a \u2014 b",
         {"[font][2]: Font 'lacks_dash' has no glyph for U+2014 \"\xe2\x80\x94\"; the character is drawn as nothing"}},
        {"lacks_dash", L"a \u2014\u2014 b", {}},
        {"lacks_dash_too", L"\u2014", {"[font][2]: Font 'lacks_dash_too' has no glyph for U+2014 \"\xe2\x80\x94\"; "
                                       "the character is drawn as nothing"}},
        {"lacks_dash", L"Zo\u00eb",
         {"[font][2]: Font 'lacks_dash' has no glyph for U+005A \"Z\"; the character is drawn as nothing",
          "[font][2]: Font 'lacks_dash' has no glyph for U+00EB \"\xc3\xab\"; the character is drawn as nothing"}},
        {"lacks_dash", L"a\tb", {"[font][2]: Font 'lacks_dash' has no glyph for U+0009; the character is drawn as nothing"}},
        {"lacks_dash", L"\U0001F600", {"[font][2]: Font 'lacks_dash' has no glyph for U+1F600 \"\xf0\x9f\x98\x80\"; "
                                       "the character is drawn as nothing"}},
        {"lacks_dash", L"a b\nAV", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.font) + ", " + std::to_string(std::wstring(row.text).size()) + " characters");
        m_Font.SetId(row.font);
        const zu::test::LogCapture log;
        Vector<int> size;
        ASSERT_TRUE(m_Walker.CalculateTextSize(&m_Font, row.text, m_Area, 0, 0, size));
        std::vector<std::string> lines;
        std::istringstream in(log.Text());
        for (std::string line; std::getline(in, line);)
            if (line.find("][font][") != std::string::npos)
                lines.push_back(line.substr(line.find("][font][") + 1));
        EXPECT_EQ(lines, row.lines);
    }
    // The same lack met drawing (the walk is one) adds nothing.
    const zu::test::LogCapture log;
    Vector<int> size;
    m_Font.SetId("lacks_dash");
    ASSERT_TRUE(m_Walker.CalculateTextSize(&m_Font, L"\u2014 \u00eb Z", m_Area, 0, 0, size));
    EXPECT_FALSE(log.Contains("no glyph")) << log.Text();
}

TEST_F(TextRenderTest, LinesBreakAtNewlinesAndAtTheWidth)
{
    struct Case
    {
        std::string name;
        const wchar_t* text;
        unsigned flags;
        std::vector<std::pair<int, Vector<int>>> positions; // index, position
    };
    const std::vector<Case> cases = {
        {"two lines at a newline", L"a\nb", 0, {{0, {0, 0}}, {1, {10, 0}}, {2, {0, kLineStep}}}},
        // aaaa bbbb is 85 wide; the first c reaches 100: the line breaks
        // before cccc, and the space stays on the first line.
        {"the third word wraps", L"aaaa bbbb cccc", 8, {{8, {75, 0}}, {9, {85, 0}}, {10, {0, kLineStep}}, {13, {30, kLineStep}}}},
        {"without wrapping one line", L"aaaa bbbb cccc", 0, {{10, {90, 0}}}},
        // The tenth letter reaches the width: the line ends after it.
        {"a word wider than the rectangle", L"aaaaaaaaaaaa", 8, {{9, {90, 0}}, {10, {0, kLineStep}}, {11, {10, kLineStep}}}},
        // The second space reaches the width itself: the line ends before it.
        {"a space at the width", L"aaaaaaaaa  b", 8, {{9, {90, 0}}, {11, {0, kLineStep}}}},
        {"wrapped lines and newlines", L"aaaa bbbb cccc\nd", 8, {{10, {0, kLineStep}}, {15, {0, 2 * kLineStep}}}},
        {"kerning moves the next letter", L"AV", 0, {{1, {7, 0}}}},
        {"a character without glyph takes no room", L"a\x00C4" L"b", 0, {{2, {10, 0}}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        for (const auto& [index, expected] : row.positions) {
            const Vector<int> position = Position(row.text, row.flags, index);
            EXPECT_EQ(position.x, expected.x) << "index " << index;
            EXPECT_EQ(position.y, expected.y) << "index " << index;
        }
    }
}

TEST_F(TextRenderTest, AlignmentAndJustification)
{
    struct Case
    {
        std::string name;
        const wchar_t* text;
        unsigned flags;
        int index;
        Vector<int> position;
    };
    const std::vector<Case> cases = {
        {"left by default", L"aa", 0, 0, {0, 0}},
        {"centred", L"aa", 0x40, 0, {40, 0}},
        {"right", L"aa", 0x80, 1, {90, 0}},
        {"a centred line wider than the rectangle starts at 0", L"aaaaaaaaaaaa", 0x40, 0, {0, 0}},
        {"a right line wider than the rectangle starts at 0", L"aaaaaaaaaaaa", 0x80, 0, {0, 0}},
        // Three words 60 wide with two spaces in 100: a gap of 20 after each space.
        {"justified: gap after the first space", L"aa a aa", 0x800, 3, {45, 0}},
        {"justified: gap after the second space", L"aa a aa", 0x800, 5, {80, 0}},
        {"justified with one space: no gap", L"aa aa", 0x800, 3, {25, 0}},
        {"justified and wider than the rectangle: no gap", L"aaaaaaaaaa a a", 0x800, 11, {105, 0}},
        {"middle", L"a", 0x200, 0, {0, (100 - kLineStep) / 2}},
        {"bottom", L"a", 0x400, 0, {0, 100 - kLineStep}},
        // A closing newline lays out no line but counts one when centring.
        {"middle with a closing newline", L"a\n", 0x200, 0, {0, (100 - 2 * kLineStep) / 2}},
        {"middle of a block taller than the rectangle", L"a\na\na\na\na\na\na\na\na\na", 0x200, 0, {0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Vector<int> position = Position(row.text, row.flags, row.index);
        EXPECT_EQ(position.x, row.position.x);
        EXPECT_EQ(position.y, row.position.y);
    }
    // The rectangle's origin is added to every position.
    Rect<int> result;
    ASSERT_TRUE(m_Walker.CalculateCharacterPos(&m_Font, L"ab", Rect<int>(7, 9, 100, 100), 0x40, 0, 1, result));
    EXPECT_EQ(result.x, 7 + 40 + 10);
    EXPECT_EQ(result.y, 9);
    EXPECT_EQ(result.width, kLetter);
    EXPECT_EQ(result.height, kPixHeight);
}

TEST_F(TextRenderTest, TextSize)
{
    struct Case
    {
        const wchar_t* text;
        unsigned flags;
        Vector<int> size;
    };
    const std::vector<Case> cases = {
        {L"", 0, {0, 0}},
        {L"aaaaa\naaaaaaaa", 0, {80, kPixHeight + kLineStep}},
        {L"a\n", 0, {10, kPixHeight}},
        // Measuring ignores the alignment and the wrapping.
        {L"aaaa bbbb cccc", 0x8 | 0x40 | 0x400, {130, kPixHeight}},
    };
    for (const Case& row : cases) {
        Vector<int> size(-1, -1);
        EXPECT_TRUE(m_Walker.CalculateTextSize(&m_Font, row.text, m_Area, row.flags, 0, size));
        EXPECT_EQ(size.x, row.size.x) << (row.text[0] ? "text" : "empty");
        EXPECT_EQ(size.y, row.size.y);
    }
    // A length lays out only the start of the text; a length past the end stops at it.
    Vector<int> size;
    EXPECT_TRUE(m_Walker.CalculateTextSize(&m_Font, L"aaaa", m_Area, 0, 2, size));
    EXPECT_EQ(size.x, 20);
    EXPECT_TRUE(m_Walker.CalculateTextSize(&m_Font, L"aa", m_Area, 0, 1000, size));
    EXPECT_EQ(size.x, 20);
}

TEST_F(TextRenderTest, CharacterPositionLimits)
{
    Rect<int> result(1, 1, 1, 1);
    EXPECT_TRUE(m_Walker.CalculateCharacterPos(&m_Font, L"", Rect<int>(5, 6, 100, 100), 0, 0, 3, result));
    EXPECT_EQ(result.x, 5);
    EXPECT_EQ(result.y, 6);
    EXPECT_EQ(result.width, 0);
    EXPECT_EQ(result.height, 0);
    EXPECT_FALSE(m_Walker.CalculateCharacterPos(&m_Font, L"ab", m_Area, 0, 0, 2, result)) << "index = length";
    // Characters without glyph are not laid out: the next one is answered.
    ASSERT_TRUE(m_Walker.CalculateCharacterPos(&m_Font, L"a\x00C4" L"b", m_Area, 0, 0, 1, result));
    EXPECT_EQ(result.x, 10);
    // None laid out at all: an all-zero rectangle, false.
    EXPECT_FALSE(m_Walker.CalculateCharacterPos(&m_Font, L"\x00C4\x00C4", m_Area, 0, 0, 0, result));
}

TEST_F(TextRenderTest, HitTests)
{
    struct Case
    {
        std::string name;
        const wchar_t* text;
        Vector<int> point;
        bool exact;
        int index;
        bool left;
        bool upper;
    };
    const std::vector<Case> cases = {
        {"inside the first letter, left and upper half", L"ab\ncd", {2, 2}, true, 0, true, true},
        {"inside the second letter, right half", L"ab\ncd", {18, 2}, true, 1, false, true},
        {"second line, lower half", L"ab\ncd", {12, kLineStep + 8}, true, 4, true, false},
        {"ends count as inside", L"ab", {10, 0}, true, 0, false, true},
        {"exact: nothing right of the text", L"ab\ncd", {60, 2}, true, -1, false, false},
        {"nearest: right of the last line's last letter", L"ab\ncd", {60, kLineStep + 2}, false, 4, false, true},
        // The newline is laid out at the line's end with no width.
        {"nearest: right of the first line", L"ab\ncd", {60, 2}, false, 2, false, true},
        {"nearest: below every line", L"ab\ncd", {5, 90}, false, -1, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        int index = 99;
        bool left = !row.left;
        bool upper = !row.upper;
        EXPECT_TRUE(m_Walker.HitTest(&m_Font, row.text, m_Area, 0, 0, row.point, row.exact, index, left, upper));
        EXPECT_EQ(index, row.index);
        if (row.index >= 0) {
            EXPECT_EQ(left, row.left);
            EXPECT_EQ(upper, row.upper);
        }
    }
}

} // namespace
} // namespace zu::graphics
