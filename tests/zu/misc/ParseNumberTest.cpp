#include "zu/misc/ParseNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using zu::misc::ParseCInteger;
using zu::misc::ParseNumber;

namespace {

// Parses into a preset value, so a failure can be seen to leave it alone.
template <typename T>
std::string Parsed(const std::string& text)
{
    T value = T(77);
    const bool ok = ParseNumber(text, value);
    if (!ok)
        return value == T(77) ? "malformed" : "malformed but changed";
    return std::to_string(value);
}

TEST(ParseNumberTest, SignedIntegers)
{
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

TEST(ParseNumberTest, UnsignedIntegersRefuseSigns)
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"0", "0"}, {"4294967295", "4294967295"}, {"+3", "3"},
        {"4294967296", "malformed"}, {"-1", "malformed"}, {"-0", "malformed"}, {"1e3", "malformed"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Parsed<unsigned int>(text), expected) << '"' << text << '"';
    EXPECT_EQ(Parsed<unsigned long>("18446744073709551615"), "18446744073709551615");
    EXPECT_EQ(Parsed<unsigned long>("-1"), "malformed");
}

TEST(ParseNumberTest, RealNumbers)
{
    struct Row
    {
        std::string text;
        bool ok;
        double value;
    };
    const std::vector<Row> rows = {
        {"1.5", true, 1.5}, {"-0.25", true, -0.25}, {"+2", true, 2}, {"3", true, 3}, {".5", true, 0.5},
        {"5.", true, 5}, {"1e3", true, 1000}, {"-1.5E-2", true, -0.015},
        {"", false, 0}, {"1.5f", false, 0}, {"0x1p3", false, 0}, {" 1", false, 0}, {"1,5", false, 0},
        {"1e", false, 0}, {".", false, 0}, {"1e999", false, 0},
    };
    for (const Row& row : rows) {
        float single = 77.0f;
        double dual = 77.0;
        EXPECT_EQ(ParseNumber(row.text, single), row.ok) << row.text;
        EXPECT_EQ(ParseNumber(row.text, dual), row.ok) << row.text;
        EXPECT_FLOAT_EQ(single, row.ok ? float(row.value) : 77.0f) << row.text;
        EXPECT_DOUBLE_EQ(dual, row.ok ? row.value : 77.0) << row.text;
    }
    float infinite = 0;
    EXPECT_TRUE(ParseNumber("inf", infinite));
    EXPECT_TRUE(std::isinf(infinite));
}

TEST(ParseNumberTest, Booleans)
{
    const std::vector<std::pair<std::string, int>> rows = {
        {"true", 1}, {"false", 0}, {"1", 1}, {"0", 0},
        {"True", -1}, {"yes", -1}, {"", -1}, {"2", -1}, {"true ", -1},
    };
    for (const auto& [text, expected] : rows) {
        bool value = true;
        const bool ok = ParseNumber(text, value);
        EXPECT_EQ(ok ? int(value) : -1, expected) << '"' << text << '"';
    }
}

TEST(ParseNumberTest, CIntegerLiterals)
{
    struct Row
    {
        std::string text;
        bool ok;
        long value;
    };
    const std::vector<Row> rows = {
        {"10", true, 10}, {"0x10", true, 16}, {"0XfF", true, 255}, {"010", true, 8}, {"0", true, 0},
        {"-0x10", true, -16}, {"+12", true, 12}, {"-9223372036854775808", true, LONG_MIN},
        {"9223372036854775808", false, 0}, {"08", false, 0}, {"0x", false, 0}, {"0xg", false, 0},
        {"", false, 0}, {"-", false, 0}, {"--1", false, 0}, {"0x-1", false, 0}, {"12a", false, 0},
    };
    for (const Row& row : rows) {
        long value = 77;
        EXPECT_EQ(ParseCInteger(row.text, value), row.ok) << row.text;
        EXPECT_EQ(value, row.ok ? row.value : 77) << row.text;
    }
}

} // namespace
