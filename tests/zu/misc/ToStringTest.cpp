#include "zu/misc/ToString.h"

#include "zu/graphics/Color.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zu::misc;

namespace {

TEST(ToStringTest, FloatHasThreeDecimalsOnlyWithAFraction)
{
    struct Row
    {
        float value;
        const char* text;
    };
    const std::vector<Row> rows = {
        {1.5f, "1.500"},   {2.0f, "2"},      {0.25f, "0.250"}, {-3.0f, "-3"},  {0.0f, "0"},
        {-0.75f, "-0.750"}, {1234567.0f, "1234567"}, {2.0006f, "2.001"},
        {16777216.0f, "16777216"},
        // A fraction that does not show at three decimals gives the whole
        // number it rounds to, which reads back as itself.
        {0.0001f, "0"}, {2.9999f, "3"}, {-1.9996f, "-2"}, {-0.0004f, "-0"}, {0.0005f, "0.001"},
        {2.9994f, "2.999"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(ToString(row.value), row.text) << row.value;
}

// A file that stores a value and is read and saved again stores the same
// text: the text of a value read from a float's text is that text.
TEST(ToStringTest, AFloatsTextReadBackGivesTheSameText)
{
    const float values[] = {0.0001f, 2.9999f, -0.0004f, 0.0005f, 1.0625f, 8191.9995f, 16383.999f,
                            16384.123f, 123456.78f, 3.0e38f, -2.5e-7f, 0.9995f, 1.0e-40f};
    for (const float value : values) {
        const std::string text = ToString(value);
        EXPECT_EQ(ToString(std::strtof(text.c_str(), nullptr)), text) << value;
    }
}

TEST(ToStringTest, IntegersAndBooleans)
{
    EXPECT_STREQ(ToString(true), "true");
    EXPECT_STREQ(ToString(false), "false");
    EXPECT_STREQ(ToString(-42), "-42");
    EXPECT_STREQ(ToString(0), "0");
    EXPECT_STREQ(ToString(7u), "7");
    // Unsigned values are stored as signed numbers.
    EXPECT_STREQ(ToString(4294967295u), "-1");
    EXPECT_STREQ(ToString(2147483648u), "-2147483648");
}

TEST(ToStringTest, MathTypes)
{
    EXPECT_STREQ(ToString(Vector<int>(-3, 12)), "-3 12");
    EXPECT_STREQ(ToString(Vector<short>(short(-32768), short(5))), "-32768 5");
    EXPECT_STREQ(ToString(Vector<float>(1.5f, 2.0f)), "1.500 2");
    EXPECT_STREQ(ToString(Rect<float>(0.0f, -1.25f, 100.0f, 0.5f)), "0 -1.250 100 0.500");
    const Poly<4> quad = Poly4FromPoints(Vector<float>(0, 0), Vector<float>(1.5f, 0),
                                         Vector<float>(1.5f, 2), Vector<float>(-0.125f, 2));
    EXPECT_STREQ(ToString(quad), "0 0 1.500 0 1.500 2 -0.125 2");
}

TEST(ToStringTest, ColorIsThePackedArgbValue)
{
    using zu::graphics::Color;
    struct Row
    {
        Color color;
        const char* text;
    };
    const std::vector<Row> rows = {
        {Color(0, 0, 255, 0), "255"},
        {Color(255, 0, 0, 0), "16711680"},
        {Color(255, 255, 255, 255), "-1"},
        {Color(10, 20, 30, 255), "-16116706"},
        {Color(0, 0, 0, 0), "0"},
        // Held to 0..255 as a draw holds them, none spilling into another.
        {Color(511, -3, 40, 300), "-65496"},
        {Color(0, 0, 256, 0), "255"},
        {Color(-1, -1, -1, -1), "0"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(ToString(row.color), row.text) << row.text;
}

TEST(ToStringTest, ResultIsTheSharedBuffer)
{
    const char* first = ToString(1);
    const char* second = ToString(2.5f);
    EXPECT_EQ(first, g_Buff);
    EXPECT_EQ(second, g_Buff);
    EXPECT_STREQ(first, "2.500");
    // The boolean texts are constants and leave the buffer alone.
    EXPECT_NE(ToString(true), g_Buff);
    EXPECT_STREQ(g_Buff, "2.500");
}

TEST(ToStringTest, TooLongTextIsCutNotOverflowed)
{
    const Vector<float> huge(-FLT_MAX, -FLT_MAX);
    const Poly<4> quad = Poly4FromPoints(huge, huge, huge, huge);
    // Eight 40-character numbers and seven blanks need 327 characters.
    const std::string expectedStart = std::string(ToString(-FLT_MAX)) + " ";
    const char* text = ToString(quad);
    EXPECT_EQ(std::strlen(text), size_t(kToStringBufferSize - 1));
    EXPECT_EQ(std::string(text).substr(0, expectedStart.size()), expectedStart);
}

} // namespace
