// Profile names, and the rectangle a laid-out text reaches down to, on a
// generated font whose letters are 10 wide and whose lines are 12 apart.
#include "game/misc/TextHelpers.h"
#include "support/FontBlobFixtures.h"
#include "support/LogCapture.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/TextRender.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

using zu::misc::Rect;

TEST(ProfileNameTest, ANameNeedsACharacterOtherThanASpace)
{
    const struct
    {
        const wchar_t* name;
        // Only L' ' counts as blank: a tab alone makes a name valid, and so does a newline
        // followed by a space.
        bool valid;
    } cases[] = {{L"", false}, {L"   ", false}, {L" a", true}, {L"\t", true}, {L"\n ", true}, {L"Ann Lee", true}};
    for (const auto& row : cases)
        EXPECT_EQ(game::misc::IsValidProfileName(row.name), row.valid) << "length " << std::wcslen(row.name);
}

class TextRectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        zu::test::TestFontBlob blob;
        blob.metrics[zu::graphics::FontPixHeight] = 10;
        blob.metrics[zu::graphics::FontLineGap] = 2;
        blob.metrics[zu::graphics::FontSpaceWidth] = 5;
        blob.metrics[zu::graphics::FontBaseline] = 8;
        blob.glyphs = {{L'\n', 0}, {L' ', 5}};
        for (wchar_t letter = L'a'; letter <= L'z'; ++letter)
            blob.glyphs.push_back({letter, 10, {}, 0, 0, 8, 10});
        // The bytes are kept in a member declared before the font, so they outlive the font that
        // is set from them.
        m_Blob = zu::test::BuildFontBlob(blob);
        ASSERT_TRUE(m_Font.SetBlob(m_Blob.data(), m_Blob.size()));
    }

    // The height the rectangle (0.7, 5.5, width, 0) gets.
    float HeightFor(const wchar_t* text, float width, unsigned flags, unsigned count = 0)
    {
        // The corner has fractions on purpose, to show that the call changes only the height and
        // leaves x, y and width exactly as given, even though the layout works from a truncated
        // position.
        Rect<float> rectangle(0.7f, 5.5f, width, 0);
        game::misc::CalcTextDrawRect(&m_Renderer, &m_Font, text, rectangle, flags, count);
        EXPECT_EQ(rectangle.x, 0.7f);
        EXPECT_EQ(rectangle.y, 5.5f);
        EXPECT_EQ(rectangle.width, width);
        return rectangle.height;
    }

    static constexpr unsigned kTopLeft = zu::graphics::TextAlignLeft | zu::graphics::TextAlignTop;

    std::string m_Blob;
    zu::graphics::CFont m_Font;
    zu::graphics::CRenderer m_Renderer;
};

// One line spans y 5 to 15, and 15 - 5.5 = 9.5. With wrapping, "ab cd" would need 20 + 5 + 20 = 45
// of the 30 allowed, so "cd" moves to the second line, whose bottom is 5 + 12 + 10 = 27, giving
// 21.5. An empty text ends at its top, 5 - 5.5 = -0.5.
TEST_F(TextRectTest, TheRectangleReachesTheBottomOfTheLastCharacter)
{
    // The box's top is on the truncated rectangle (y 5), the height measured from 5.5.
    EXPECT_FLOAT_EQ(HeightFor(L"ab", 100, kTopLeft), 9.5f);
    EXPECT_FLOAT_EQ(HeightFor(L"ab cd", 30, kTopLeft | zu::graphics::TextWrap), 21.5f) << "on the second line";
    EXPECT_FLOAT_EQ(HeightFor(L"", 100, kTopLeft), -0.5f) << "an empty text: the corner";
}

// When no box is found for the last character, its bottom counts as 0, so the height becomes 0 -
// 5.5 = -5.5. A count of 1 leaves out the "b" of "ab", and left and right alignment together are
// refused with a log entry.
TEST_F(TextRectTest, WithoutABoxTheRectangleGetsTheHeightOfAZeroBox)
{
    zu::test::LogCapture log;
    EXPECT_FLOAT_EQ(HeightFor(L"ab", 100, kTopLeft, 1), -5.5f) << "the last character is not counted";
    EXPECT_FLOAT_EQ(HeightFor(L"ab", 100, zu::graphics::TextAlignLeft | zu::graphics::TextAlignRight), -5.5f);
    EXPECT_TRUE(log.Contains("graphics")) << log.Text();

    // A null text is different: it is logged and the rectangle keeps its old height.
    Rect<float> untouched(1, 2, 3, 4);
    game::misc::CalcTextDrawRect(&m_Renderer, &m_Font, nullptr, untouched, kTopLeft, 0);
    EXPECT_EQ(untouched.height, 4.0f);
    EXPECT_TRUE(log.Contains("CalcTextDrawRect: no text")) << log.Text();
}

} // namespace
