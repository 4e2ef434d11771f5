/*
 * Pins down the printf-like dialect of StringFormatW: which flags, widths and precisions it
 * honours, what it does with directives it does not know, and how it cuts output to the capacity.
 * Most cases go through Format, which supplies a large buffer; the capacity test calls the
 * function directly to inspect the buffer's untouched part.
 */
#include "zu/misc/StringFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using zu::misc::StringFormatW;

namespace {

// Formats into a roomy buffer and checks the returned count against the text.
template <typename... Arguments>
std::wstring Format(const wchar_t* format, Arguments... arguments)
{
    wchar_t out[256];
    // The returned count leaves out the terminator, so it must equal wcslen even when the output
    // was cut.
    const unsigned long written = StringFormatW(out, 256, format, arguments...);
    EXPECT_EQ(written, std::wcslen(out));
    return out;
}

TEST(StringFormatTest, Integers)
{
    EXPECT_EQ(Format(L"%05d", 42), L"00042");
    EXPECT_EQ(Format(L"%3d", -5), L" -5");
    EXPECT_EQ(Format(L"%d|%i", 0, 123), L"0|123");
    EXPECT_EQ(Format(L"%2d", 12345), L"12345");
    EXPECT_EQ(Format(L"%ld", -7), L"-7");
    EXPECT_EQ(Format(L"%d", INT_MIN), L"-2147483648");
    EXPECT_EQ(Format(L"%d", INT_MAX), L"2147483647");
    // The sign stays in front of zero padding.
    EXPECT_EQ(Format(L"%05d", -42), L"-0042");
    // Precision is accepted but adds no zeros to an integer, unlike C's printf, which would give
    // 007.
    EXPECT_EQ(Format(L"%.3d", 7), L"7");
}

TEST(StringFormatTest, UnsignedIsDecimal)
{
    EXPECT_EQ(Format(L"%u", 4294967295u), L"4294967295");
    EXPECT_EQ(Format(L"%04u", 7u), L"0007");
}

TEST(StringFormatTest, Texts)
{
    EXPECT_EQ(Format(L"%4s", L"ab"), L"  ab");
    EXPECT_EQ(Format(L"[%s]", L"\x4E2D\x6587"), L"[\x4E2D\x6587]");
    EXPECT_EQ(Format(L"%1s", L"long"), L"long");
    EXPECT_EQ(Format(L"%s%s", L"", L"x"), L"x");
}

TEST(StringFormatTest, Floats)
{
    EXPECT_EQ(Format(L"%f", 1.5), L"1.500000");
    EXPECT_EQ(Format(L"%.2f", 3.14159), L"3.14");
    EXPECT_EQ(Format(L"%8.3f", -2.5), L"  -2.500");
    EXPECT_EQ(Format(L"%08.1f", -2.5), L"-00002.5");
    // 2.5 is an exact tie in binary, and it rounds to the even digit.
    EXPECT_EQ(Format(L"%.0lf", 2.5), L"2");
    // One directive yields at most 30 characters.
    EXPECT_EQ(Format(L"%f", 1e40).size(), 30u);
    // The width pads on the left, so the 30 characters that survive are all blanks and the number
    // itself is cut off.
    EXPECT_EQ(Format(L"%50f", 1.0), std::wstring(30, L' '));
}

TEST(StringFormatTest, PercentAndUnknownDirectives)
{
    EXPECT_EQ(Format(L"100%%"), L"100%");
    // An unknown directive loses its percent sign, keeps its letter and consumes no argument,
    // which is why the 3 below reaches %d.
    EXPECT_EQ(Format(L"a%cb"), L"acb");
    EXPECT_EQ(Format(L"%x%d", 3), L"x3");
    EXPECT_EQ(Format(L"%-5d", 3), L"-5d");
    // A format ending inside a directive ends there.
    EXPECT_EQ(Format(L"abc%"), L"abc");
    EXPECT_EQ(Format(L"abc%05"), L"abc");
    EXPECT_EQ(Format(L"abc%.2l"), L"abc");
    // Absurd widths neither overflow nor run away.
    EXPECT_EQ(Format(L"%99999999999999d", 1).size(), 255u);
}

TEST(StringFormatTest, CapacityBoundsTheOutput)
{
    wchar_t out[8];
    for (wchar_t& c : out)
        c = L'#';
    // With capacity 0 there is no room even for a terminator, so the buffer stays untouched.
    EXPECT_EQ(StringFormatW(out, 0, L"abc"), 0u);
    EXPECT_EQ(out[0], L'#');

    EXPECT_EQ(StringFormatW(out, 1, L"abc"), 0u);
    EXPECT_EQ(out[0], L'\0');
    EXPECT_EQ(out[1], L'#');

    EXPECT_EQ(StringFormatW(out, 4, L"abcdef"), 3u);
    EXPECT_EQ(std::wstring(out), L"abc");

    // Capacity includes the terminator: 5 leaves room for four of the eight digits.
    EXPECT_EQ(StringFormatW(out, 5, L"%05d", 12345678), 4u);
    EXPECT_EQ(std::wstring(out), L"1234");

    // The directive alone yields eight blanks and "ab"; after the x, only four of those blanks
    // fit.
    EXPECT_EQ(StringFormatW(out, 6, L"x%10s", L"ab"), 5u);
    EXPECT_EQ(std::wstring(out), L"x    ");

    for (wchar_t& c : out)
        c = L'#';
    EXPECT_EQ(StringFormatW(out, 4, L"%f", 2.0), 3u);
    EXPECT_EQ(std::wstring(out), L"2.0");
    // The terminator sits in out[3]; nothing may be written past the capacity of 4.
    EXPECT_EQ(out[4], L'#');
}

} // namespace
