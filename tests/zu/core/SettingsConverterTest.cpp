/*
 * Checks how texts become typed settings values, first through the converter directly and then
 * through the attributes of a parsed XML element. Tables of texts cover colours and wide strings,
 * comparing the form that reports success with the form that returns the value. The later tests
 * share a fixture that loads one element with good, malformed and empty attributes, and presets
 * each variable so that an untouched default can be told from a converted value. A log capture
 * shows which readings were reported, and whether the message names the key.
 */
#include "zu/core/Settings.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::core::CSettings;
using zu::core::CSettingsConverter;
using zu::core::CSettingsGroup;
using zu::graphics::Color;

namespace {

// Gives alpha first, the order of the components in the "#" form, so expected values can be read
// against the input text.
std::string Describe(const Color& c)
{
    return std::to_string(c.a) + " " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// Covers both notations: "#" followed by up to four components, and a single packed decimal word.
TEST(SettingsConverterTest, ColourTexts)
{
    struct Row
    {
        std::string text;
        std::string argb; // alpha red green blue
        // The expected return value of the converter. The colour is compared in either case,
        // because a malformed text still yields what was read before the fault.
        bool wellFormed;
        // Independent of wellFormed: "#511" is well formed and held to 255, while "4294967296" is
        // malformed and saturates as a word without any component being out of range.
        bool heldToRange = false; // a component outside 0..255 was read as the nearest value in it
    };
    // Components missing after "#" become 255, and their numbers may be hexadecimal or octal: 0x10
    // is 16 and 010 is 8. The packed form is decimal with alpha in the top byte: -16116706 is
    // 0xFF0A141E, so 255 10 20 30. Below the range, -2147483649 saturates to 0x80000000, which is
    // alpha 128 and the rest 0.
    const std::vector<Row> rows = {
        {"", "0 0 0 0", true},
        {"#128", "128 255 255 255", true},
        {"#255 10 20 30", "255 10 20 30", true},
        {"#0x10 010 0", "16 8 0 255", true},
        {"#1  2\t3", "1 2 3 255", true},
        {"#", "255 255 255 255", true},
        {"255", "0 0 0 255", true},
        {"-1", "255 255 255 255", true},
        {"16711680", "0 255 0 0", true},
        {"-16116706", "255 10 20 30", true},
        // Blanks before and after a number are no fault.
        {" -1", "255 255 255 255", true},
        {"-1 ", "255 255 255 255", true},
        {"# 10", "10 255 255 255", true},
        // The unsigned form of a word is the same word.
        {"4294967295", "255 255 255 255", true},
        // Malformed: the reading stops where no number can be read, and
        // what was read is the colour (0 for the packed form without digits).
        {"#ff 0 0", "255 255 255 255", false},
        {"#10 x 20", "10 255 255 255", false},
        {"#1,2,3", "1 255 255 255", false},
        {"#1 2x 3", "1 2 255 255", false},
        {"#1 2 3 4 5", "1 2 3 4", false},
        {"red", "0 0 0 0", false},
        {"0xFF000000", "0 0 0 0", false},
        {"12abc", "0 0 0 12", false},
        // Beyond the range: saturated, then held to a colour's range.
        {"#70000", "255 255 255 255", false, true},
        {"4294967296", "255 255 255 255", false},
        {"-2147483649", "128 0 0 0", false},
        // A component outside 0..255 is the nearest value in it: a colour
        // keeps that range, which its packed form (a saved state) holds.
        {"#511", "255 255 255 255", true, true},
        {"#-1 300 0 7", "0 255 0 7", true, true},
        {"#128 256", "128 255 255 255", true, true},
        {"#0 0 0 -32768", "0 0 0 0", true, true},
    };
    for (const Row& row : rows) {
        // Made anew for each row, so the counts below belong to this text alone.
        const zu::test::LogCapture log;
        // A preset that has to be overwritten completely, even by an empty or malformed text.
        Color color(1, 2, 3, 4);
        EXPECT_EQ(CSettingsConverter<Color>::ConvertFrom(row.text, color), row.wellFormed) << row.text;
        EXPECT_EQ(Describe(color), row.argb) << row.text;
        // The form without an output argument must give the same colour. It reads the text a
        // second time, which is why a held component is logged twice per row.
        EXPECT_EQ(Describe(CSettingsConverter<Color>::ConvertFrom(row.text)), row.argb) << row.text;
        // Each reading of a component held to the range says so once.
        EXPECT_EQ(log.Count("[core][2]: Colour \"" + row.text +
                            "\" has a component outside 0..255; it is read as the nearest value in that range\n"),
                  row.heldToRange ? 2u : 0u)
            << row.text << "\n"
            << log.Text();
        // Counting the bare prefix as well proves that no other message of this level was written.
        EXPECT_EQ(log.Count("[core][2]: "), row.heldToRange ? 2u : 0u) << log.Text();
    }
}

TEST(SettingsConverterTest, TextsAndIdentifiers)
{
    EXPECT_EQ(CSettingsConverter<std::string>::ConvertFrom("a b"), "a b");
    const std::string longText(100, 'x');
    // The capacity of 88 includes the terminator, so a text of 100 characters is cut to 87.
    EXPECT_EQ(std::string(CSettingsConverter<zu::String<char, 88>>::ConvertFrom(longText).c_str()),
              std::string(87, 'x'));
}

TEST(SettingsConverterTest, WideTexts)
{
    struct Row
    {
        std::string text;
        std::wstring wide;
        bool wellFormed;
    };
    const std::vector<Row> rows = {
        {"plain", L"plain", true},
        {"", L"", true},
        // ASCII keeps its escapes, as the engine's own ANSI form writes them.
        {"caf\\u00e9 \\\\", L"caf\u00e9 \\", true},
        // A byte above 127 means UTF-8.
        {"caf\xC3\xA9", L"caf\u00e9", true},
        {"\xE4\xB8\xAD\\u00e9", L"\u4e2d\\u00e9", true},
        {"bad \xC3", L"", false},
    };
    for (const Row& row : rows) {
        // The preset shows that a failed conversion empties the string and does not leave the old
        // text.
        std::wstring out = L"preset";
        EXPECT_EQ(CSettingsConverter<std::wstring>::ConvertFrom(row.text, out), row.wellFormed) << row.text;
        EXPECT_EQ(out, row.wide) << row.text;
        EXPECT_EQ(CSettingsConverter<std::wstring>::ConvertFrom(row.text), row.wide) << row.text;
    }
}

class SettingsTypedValueTest : public testing::Test
{
protected:
    // The bad values sit beside the good ones in one element, so each test picks its cases by key.
    // The load is asserted, since no test means anything without it.
    void SetUp() override
    {
        ASSERT_TRUE(m_Settings.LoadXmlString("<?xml version=\"1.0\"?>"
                                             "<v int='-12' uint='4000000000' float='2.5' bool='true' "
                                             "text='hello' wide='\xC3\xA9t\xC3\xA9' id='button_ok' "
                                             "color='#255 1 2 3' "
                                             "badint='12px' badfloat='1,5' badbool='yes' badcolor='#1 two' "
                                             "empty='' />"));
    }

    const CSettingsGroup& Values() const { return m_Settings.GetChild("v"); }

    // Declared before the settings, so that it already captures while they are constructed and
    // loaded.
    zu::test::LogCapture m_Log;
    CSettings m_Settings;
};

// Each variable starts with a value other than the expected one, so a read that does nothing is
// noticed.
TEST_F(SettingsTypedValueTest, PresentValuesConvert)
{
    int i = 0;
    unsigned int u = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    std::wstring w;
    zu::String<char, 88> id;
    Color c;
    Values().GetValue("int", i);
    // 4000000000 does not fit a signed 32-bit int, so it shows that unsigned values are not read
    // through one.
    Values().GetValue("uint", u);
    Values().GetValue("uint", ul);
    Values().GetValue("float", f);
    Values().GetValue("float", d);
    Values().GetValue("bool", b);
    Values().GetValue("text", s);
    Values().GetValue("wide", w);
    Values().GetValue("id", id);
    Values().GetValue("color", c);
    EXPECT_EQ(i, -12);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(ul, 4000000000ul);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(w, L"\u00e9t\u00e9");
    EXPECT_STREQ(id.c_str(), "button_ok");
    EXPECT_EQ(Describe(c), "255 1 2 3");
    // Successful conversions must not leave a complaint in the log.
    EXPECT_EQ(m_Log.Text().find("Malformed"), std::string::npos);
}

// An absent key is no fault of the text: most types leave the variable as it was, which is how
// callers supply defaults.
TEST_F(SettingsTypedValueTest, MissingValuesFollowTheirTypesRule)
{
    int i = 5;
    float f = 1.5f;
    bool b = true;
    std::string s = "keep";
    std::wstring w = L"keep";
    zu::String<char, 88> id("old");
    Values().GetValue("none", i);
    Values().GetValue("none", f);
    Values().GetValue("none", b);
    Values().GetValue("none", s);
    Values().GetValue("none", w);
    Values().GetValue("none", id);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(w, L"keep");
    // Identifiers become empty.
    EXPECT_TRUE(id.empty());
}

// Numbers must be used up to their end, so "12px" is refused and not read as 12.
TEST_F(SettingsTypedValueTest, MalformedNumbersAreLoggedWithTheirKeyAndKeepTheDefault)
{
    int i = 5;
    float f = 1.5f;
    bool b = false;
    unsigned int u = 9;
    int fromEmpty = 3;
    Color c(9, 9, 9, 9);
    Values().GetValue("badint", i);
    Values().GetValue("badfloat", f);
    Values().GetValue("badbool", b);
    // The key holds -12, which is good for an int but refused for an unsigned value instead of
    // wrapping round.
    Values().GetValue("int", u);
    // A key that is present but empty counts as malformed for a number, unlike an absent key, and
    // is logged.
    Values().GetValue("empty", fromEmpty);
    Values().GetValue("badcolor", c);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 1.5f);
    EXPECT_FALSE(b);
    EXPECT_EQ(u, 9u);
    EXPECT_EQ(fromEmpty, 3);
    // Colours differ from numbers here: the text is reported, yet the alpha read before "two" is
    // kept and the other components become 255, so the preset 9s are gone.
    EXPECT_EQ(Describe(c), "1 255 255 255");
    const std::string log = m_Log.Text();
    for (const char* line : {"[core][3]: Malformed value \"12px\" of \"badint\" ignored",
                             "[core][3]: Malformed value \"1,5\" of \"badfloat\" ignored",
                             "[core][3]: Malformed value \"yes\" of \"badbool\" ignored",
                             "[core][3]: Malformed value \"-12\" of \"int\" ignored",
                             "[core][3]: Malformed value \"\" of \"empty\" ignored",
                             "[core][3]: Malformed value \"#1 two\" of \"badcolor\" ignored"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(SettingsTypedValueTest, ConversionWithoutKeyLogsTheText)
{
    // There is no preset to fall back on in this form, so a malformed number gives 0, and the
    // message has no key to name.
    EXPECT_EQ(CSettingsConverter<int>::ConvertFrom("nope"), 0);
    EXPECT_EQ(CSettingsConverter<float>::ConvertFrom("2.25"), 2.25f);
    EXPECT_TRUE(m_Log.Contains("[core][3]: Malformed value \"nope\" ignored")) << m_Log.Text();
}

} // namespace
