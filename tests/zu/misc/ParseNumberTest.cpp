/*
 * Checks the functions that turn text into numbers, which follow two contracts. ParseExactNumber
 * accepts only a complete plain number and leaves the value alone when it refuses. The other
 * number readers follow the C library: they store whatever leading number they find, clamped to
 * the type if too large, and the result tells whether the text was clean. Helpers fold result and
 * value into one string so that a table row can state both. Integer rows assume a 32-bit int and a
 * 64-bit long.
 */
#include "zu/misc/ParseNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using zu::misc::ParseCInteger;
using zu::misc::ParseExactNumber;
using zu::misc::ParseNumber;
using zu::misc::ParsePackedWord;
using zu::misc::ScanCIntegers;
using zu::misc::ScanNumbers;

namespace {

// Parses into a preset value, so a failure can be seen to leave it alone.
template <typename T>
std::string Parsed(const std::string& text)
{
    // No row contains the number 77, so finding it after a refusal means the value was not
    // written.
    T value = T(77);
    const bool ok = ParseExactNumber(text, value);
    if (!ok)
        return value == T(77) ? "malformed" : "malformed but changed";
    // Printing the value normalises the text: both "+7" and "007" come back as "7".
    return std::to_string(value);
}

TEST(ParseExactNumberTest, SignedIntegers)
{
    // Surrounding blanks, hexadecimal and fractions are all refused, and a leading zero does not
    // mean octal. The range ends exactly at the limits of the type: one more than 2147483647 is
    // refused, not clamped.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"0", "0"}, {"42", "42"}, {"-42", "-42"}, {"+7", "7"}, {"007", "7"},
        {"2147483647", "2147483647"}, {"-2147483648", "-2147483648"},
        {"2147483648", "malformed"}, {"", "malformed"}, {" 5", "malformed"}, {"5 ", "malformed"},
        {"5x", "malformed"}, {"0x10", "malformed"}, {"1.5", "malformed"}, {"+-1", "malformed"},
        {"--1", "malformed"}, {"-", "malformed"}, {"+", "malformed"}, {"abc", "malformed"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Parsed<int>(text), expected) << '"' << text << '"';
    EXPECT_EQ(Parsed<long>("-9223372036854775808"), "-9223372036854775808");
    EXPECT_EQ(Parsed<long>("9223372036854775808"), "malformed");
}

TEST(ParseExactNumberTest, UnsignedIntegersRefuseSigns)
{
    // A plus sign is accepted but a minus never is, even for "-0", whose value would fit.
    // ParseNumber instead wraps such text round.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"0", "0"}, {"4294967295", "4294967295"}, {"+3", "3"},
        {"4294967296", "malformed"}, {"-1", "malformed"}, {"-0", "malformed"}, {"1e3", "malformed"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Parsed<unsigned int>(text), expected) << '"' << text << '"';
    EXPECT_EQ(Parsed<unsigned long>("18446744073709551615"), "18446744073709551615");
    EXPECT_EQ(Parsed<unsigned long>("-1"), "malformed");
}

TEST(ParseExactNumberTest, RealNumbers)
{
    struct Row
    {
        std::string text;
        bool ok;
        double value;
    };
    // Hexadecimal such as "0x1p3" is refused here although ParseNumber reads it. An exponent
    // without digits and a value beyond the range are refused as well.
    const std::vector<Row> rows = {
        {"1.5", true, 1.5}, {"-0.25", true, -0.25}, {"+2", true, 2}, {"3", true, 3}, {".5", true, 0.5},
        {"5.", true, 5}, {"1e3", true, 1000}, {"-1.5E-2", true, -0.015},
        {"", false, 0}, {"1.5f", false, 0}, {"0x1p3", false, 0}, {" 1", false, 0}, {"1,5", false, 0},
        {"1e", false, 0}, {".", false, 0}, {"1e999", false, 0},
    };
    // Each text is read as both float and double, and both must accept or refuse it alike and keep
    // their presets on refusal.
    for (const Row& row : rows) {
        float single = 77.0f;
        double dual = 77.0;
        EXPECT_EQ(ParseExactNumber(row.text, single), row.ok) << row.text;
        EXPECT_EQ(ParseExactNumber(row.text, dual), row.ok) << row.text;
        EXPECT_FLOAT_EQ(single, row.ok ? float(row.value) : 77.0f) << row.text;
        EXPECT_DOUBLE_EQ(dual, row.ok ? row.value : 77.0) << row.text;
    }
    float infinite = 0;
    // Infinity is accepted when spelled out, whereas "1e999", which would overflow to it, is
    // refused above.
    EXPECT_TRUE(ParseExactNumber("inf", infinite));
    EXPECT_TRUE(std::isinf(infinite));
}

TEST(ParseNumberTest, Booleans)
{
    // The number is the expected value, or -1 for a refused text. Case matters, and a trailing
    // blank is refused here, although the number types of ParseNumber tolerate it.
    const std::vector<std::pair<std::string, int>> rows = {
        {"true", 1}, {"false", 0}, {"1", 1}, {"0", 0},
        {"True", -1}, {"yes", -1}, {"", -1}, {"2", -1}, {"true ", -1},
    };
    for (const auto& [text, expected] : rows) {
        bool value = true;
        const bool ok = ParseNumber(text, value);
        EXPECT_EQ(ok ? int(value) : -1, expected) << '"' << text << '"';
        // For bool the two functions must agree, both in the result and in the value they leave
        // behind after a refusal.
        bool exact = true;
        EXPECT_EQ(ParseExactNumber(text, exact), ok) << '"' << text << '"';
        EXPECT_EQ(exact, value) << '"' << text << '"';
    }
}

// The C library's readings: the value is always written, the result tells
// whether the text was one clean number.
template <typename T>
std::string Read(const std::string& text)
{
    // No row expects 77, so a reader that failed to store anything would show up in the returned
    // string.
    T value = T(77);
    const bool clean = ParseNumber(text, value);
    std::ostringstream out;
    out << value << (clean ? "" : " (unclean)");
    return out.str();
}

TEST(ParseNumberTest, IntegersReadAsAtoiReadsThem)
{
    // Reading stops at the first character that cannot continue the number: "12.9" gives 12 and
    // "0x10" gives 0, because only decimal digits count. Text left over after that, other than
    // blanks, makes the read unclean but does not change the value.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"42", "42"}, {"-42", "-42"}, {"+7", "7"}, {"007", "7"},
        // Blanks before the number are skipped, blanks after it are harmless.
        {" \t\n5", "5"}, {"5 ", "5"}, {" -1", "-1"}, {"-1 ", "-1"},
        // The longest leading number; the rest is ignored.
        {"4x", "4 (unclean)"}, {"640px", "640 (unclean)"}, {"12.9", "12 (unclean)"}, {"1e3", "1 (unclean)"},
        {"0x10", "0 (unclean)"}, {"10 20 30", "10 (unclean)"},
        // Nothing readable gives 0.
        {"", "0 (unclean)"}, {"fast", "0 (unclean)"}, {"-", "0 (unclean)"}, {"+-1", "0 (unclean)"},
        {"- 1", "0 (unclean)"}, {"   ", "0 (unclean)"},
        // Out of range saturates.
        {"2147483647", "2147483647"}, {"-2147483648", "-2147483648"},
        {"2147483648", "2147483647 (unclean)"}, {"-99999999999999999999", "-2147483648 (unclean)"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Read<int>(text), expected) << '"' << text << '"';
    EXPECT_EQ(Read<long>("-9223372036854775808"), "-9223372036854775808");
    EXPECT_EQ(Read<long>("9223372036854775808"), "9223372036854775807 (unclean)");
    EXPECT_EQ(Read<long>(" 12abc"), "12 (unclean)");
    // A NUL ends the number as it ends a C string; what follows is not blank.
    EXPECT_EQ(Read<int>(std::string("3\0 4", 4)), "3 (unclean)");
}

TEST(ParseNumberTest, UnsignedIntegersReadAsStrtoulReadsThem)
{
    // Wrapping adds 4294967296, so "-5" becomes 4294967291. For "-4294967297" wrapping and
    // clamping lead to the same 4294967295. "-0" shows that the minus sign alone makes a read
    // unclean, whatever the value.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"0", "0"}, {" 4294967295", "4294967295"}, {"+3", "3"}, {"3 apples", "3 (unclean)"},
        {"4294967296", "4294967295 (unclean)"},
        // A minus wraps round, never a clean read.
        {"-1", "4294967295 (unclean)"}, {"-5", "4294967291 (unclean)"}, {"-0", "0 (unclean)"},
        {"-4294967297", "4294967295 (unclean)"}, {"x", "0 (unclean)"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Read<unsigned int>(text), expected) << '"' << text << '"';
    EXPECT_EQ(Read<unsigned long>("18446744073709551615"), "18446744073709551615");
    EXPECT_EQ(Read<unsigned long>("18446744073709551616"), "18446744073709551615 (unclean)");
    EXPECT_EQ(Read<unsigned long>("-1"), "18446744073709551615 (unclean)");
}

TEST(ParseNumberTest, RealsReadAsAtofReadsThem)
{
    struct Row
    {
        std::string text;
        double value;
        bool clean;
    };
    // Hexadecimal is accepted here: "0x1.8p1" is 1.5 · 2 = 3. In "1e" the exponent has no digits,
    // so the number ends before the e and the read is unclean.
    const std::vector<Row> rows = {
        {"1.5", 1.5, true}, {" -0.25", -0.25, true}, {"+2", 2, true}, {".5", 0.5, true}, {"5.", 5, true},
        {"1e3", 1000, true}, {"-1.5E-2 ", -0.015, true}, {"0x1.8p1", 3, true}, {"0x10", 16, true},
        {"1.5f", 1.5, false}, {"12.9px", 12.9, false}, {"1e", 1, false}, {"1,5", 1, false},
        {"10 20 30", 10, false}, {"", 0, false}, {".", 0, false}, {"fast", 0, false}, {"e5", 0, false},
    };
    for (const Row& row : rows) {
        float single = 77.0f;
        double dual = 77.0;
        EXPECT_EQ(ParseNumber(row.text, single), row.clean) << row.text;
        EXPECT_EQ(ParseNumber(row.text, dual), row.clean) << row.text;
        // Checked for unclean rows as well, since the value is stored either way. Unreadable text
        // must replace the preset with 0.
        EXPECT_FLOAT_EQ(single, float(row.value)) << row.text;
        EXPECT_DOUBLE_EQ(dual, row.value) << row.text;
    }
    float value = 0;
    EXPECT_TRUE(ParseNumber("-infinity", value));
    EXPECT_TRUE(std::isinf(value) && value < 0);
    EXPECT_TRUE(ParseNumber(" nan", value));
    // NaN compares unequal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(value));
    // Beyond the range: an infinity, as strtof gives, and not clean.
    EXPECT_FALSE(ParseNumber("1e39", value));
    EXPECT_TRUE(std::isinf(value));
    double tiny = 77;
    // Too small is treated differently from too large: 1e-400 is below the smallest double and
    // becomes 0, yet the read counts as clean.
    EXPECT_TRUE(ParseNumber("1e-400", tiny));
    EXPECT_EQ(tiny, 0.0);
}

TEST(ParseNumberTest, CIntegerLiterals)
{
    struct Row
    {
        std::string text;
        bool clean;
        long value;
    };
    // The prefix picks the base as in C source: "0x10" is 16, "010" is octal 8 and "10" is ten. In
    // "08" the octal number ends before the 8, leaving 0 and an unclean read. A prefix without
    // digits after it also gives 0.
    const std::vector<Row> rows = {
        {"10", true, 10}, {"0x10", true, 16}, {"0XfF", true, 255}, {"010", true, 8}, {"0", true, 0},
        {"-0x10", true, -16}, {"+12", true, 12}, {" 7 ", true, 7}, {"-9223372036854775808", true, LONG_MIN},
        {"9223372036854775808", false, LONG_MAX}, {"08", false, 0}, {"0x", false, 0}, {"0xg", false, 0},
        {"", false, 0}, {"-", false, 0}, {"--1", false, 0}, {"0x-1", false, 0}, {"12a", false, 12},
    };
    for (const Row& row : rows) {
        // The preset must be replaced in each row, because the value is stored even when the read
        // is not clean.
        long value = 77;
        EXPECT_EQ(ParseCInteger(row.text, value), row.clean) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

TEST(ParseNumberTest, PackedWords)
{
    struct Row
    {
        std::string text;
        uint32_t word;
        bool clean;
    };
    // A word may be written as a signed or an unsigned decimal, so the clean range runs from
    // -2147483648 to 4294967295 and values outside it are clamped to the nearer end. A negative
    // number keeps its two's complement bits: 4294967296 - 16116706 = 4278850590, which is
    // 0xFF0A141E. Hexadecimal text is not understood, so "0xFF000000" stops after the first 0.
    const std::vector<Row> rows = {
        {"-1", 0xFFFFFFFFu, true}, {" -1", 0xFFFFFFFFu, true}, {"-1 ", 0xFFFFFFFFu, true},
        {"255", 0xFFu, true}, {"-16116706", 0xFF0A141Eu, true},
        // The unsigned form of a word gives the same bits.
        {"4278190335", 0xFF0000FFu, true}, {"4294967295", 0xFFFFFFFFu, true},
        {"4294967296", 0xFFFFFFFFu, false}, {"-2147483649", 0x80000000u, false},
        {"12abc", 12u, false}, {"red", 0u, false}, {"0xFF000000", 0u, false}, {"", 0u, false},
    };
    for (const Row& row : rows) {
        uint32_t word = 77;
        EXPECT_EQ(ParsePackedWord(row.text, word), row.clean) << row.text;
        EXPECT_EQ(word, row.word) << row.text;
    }
}

TEST(ParseNumberTest, ScansReadAsSscanfReadsThem)
{
    struct Row
    {
        std::string text;
        size_t read;
        std::vector<float> values; // 0 .. 2, preset to 9
        bool clean;
    };
    // Numbers need no blank between them if a sign separates them: "1-2 3" holds 1, -2 and 3. In
    // "1 2x 3" the 2 is still stored and counted, but the x ends the scan. Clean means that
    // nothing but blanks is left over, so an empty text is clean with a count of 0.
    const std::vector<Row> rows = {
        {"10 20 30", 3, {10, 20, 30}, true},
        {" 1\t2\n3 ", 3, {1, 2, 3}, true},
        // Fewer numbers than asked for is the caller's rule.
        {"10 20", 2, {10, 20, 9}, true},
        {"10 20 30 40", 3, {10, 20, 30}, false},
        {"1,2 3", 1, {1, 9, 9}, false},
        {"1 2x 3", 2, {1, 2, 9}, false},
        {"1-2 3", 3, {1, -2, 3}, true},
        {"x 1", 0, {9, 9, 9}, false},
        {"", 0, {9, 9, 9}, true},
    };
    for (const Row& row : rows) {
        float values[3] = {9, 9, 9};
        // Starts as the opposite of the expected flag, so a scan that never sets it fails the row.
        bool clean = !row.clean;
        EXPECT_EQ(ScanNumbers(row.text, values, 3, &clean), row.read) << row.text;
        EXPECT_EQ(clean, row.clean) << row.text;
        // Elements beyond the returned count must still hold their preset of 9.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(values[i], row.values[i]) << row.text << " #" << i;
    }
    int16_t components[4] = {1, 1, 1, 1};
    bool clean = true;
    // 70000 does not fit into 16 bits, so it is stored as 32767, and -70000 as -32768. Clamped
    // numbers still count as read, so the count is 4 and only the flag reveals the loss.
    EXPECT_EQ(ScanCIntegers(" 0x10 010 70000 -70000", components, 4, &clean), 4u);
    EXPECT_FALSE(clean);
    EXPECT_EQ(components[0], 16);
    EXPECT_EQ(components[1], 8);
    EXPECT_EQ(components[2], INT16_MAX);
    EXPECT_EQ(components[3], INT16_MIN);
    // The count read is enough without asking for cleanness.
    EXPECT_EQ(ScanCIntegers("5", components, 4), 1u);
    EXPECT_EQ(components[0], 5);
}

} // namespace
